#include "platform/ui/text_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/base/utf8.h"
#include "platform/scene/world.h"

namespace ps::text {
namespace {

constexpr const char* kCjkPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kDejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Faces we use, found in the collection by family name rather than by index.
enum FaceId { kCjkJp, kCjkKr, kCjkSc, kCjkTc, kCjkHk, kDejaVu, kFaceCount };
constexpr std::array<const char*, kFaceCount> kFamilies = {"Noto Sans CJK JP", "Noto Sans CJK KR",
                                                           "Noto Sans CJK SC", "Noto Sans CJK TC",
                                                           "Noto Sans CJK HK", "DejaVu Sans"};

CjkFace g_cjk = CjkFace::Japanese;

struct Glyph {
  bool present = false;
  float advance = 0;      // pixels
  int left = 0, top = 0;  // bitmap offset from the pen on the baseline
  int w = 0, h = 0;
  int ax = 0, ay = 0;  // place in the atlas
  // The epoch in which the pixels were packed; once it differs from the current one, ax and ay no
  // longer hold.
  std::uint64_t atlas_epoch = 0;
};

struct SizeMetrics {
  float ascender = 0, descender = 0, height = 0;  // pixels; descender negative
};

class Fonts {
 public:
  Fonts() {
    if (FT_Init_FreeType(&lib_) != 0) {
      LogError("text: FreeType did not start");
      lib_ = nullptr;
    }
    atlas_ = std::make_shared<Texture>();
    atlas_->name = "glyph atlas";
    ResetAtlas(1024);
  }
  // Faces go before the library, because FT_Done_FreeType destroys the faces still open and they
  // could not be closed after it.
  ~Fonts() {
    for (FT_Face f : faces_)
      if (f) FT_Done_Face(f);
    if (lib_) FT_Done_FreeType(lib_);
  }

  FT_Face Face(int id) {
    if (!opened_) Open();
    return faces_[static_cast<size_t>(id)];
  }

  // Gives the faces to try, in order. An empty name or one containing "Arial" puts the CJK face
  // first: with SimplifiedChinese that is SC, JP, TC, KR, HK, DejaVu. Another name moves DejaVu to
  // the front. Faces that did not open are removed, so the list can be empty and callers must
  // check before taking its front.
  std::vector<int> Chain(std::string_view font, std::optional<CjkFace> face) {
    const CjkFace f = face.value_or(g_cjk);
    int cjk = f == CjkFace::SimplifiedChinese    ? kCjkSc
              : f == CjkFace::TraditionalChinese ? kCjkTc
                                                 : kCjkJp;
    std::vector<int> order;
    bool arial = font.empty() || font.find("Arial") != std::string_view::npos ||
                 font.find("arial") != std::string_view::npos;
    if (!arial) order.push_back(kDejaVu);
    order.push_back(cjk);
    for (int f : {kCjkJp, kCjkSc, kCjkTc, kCjkKr, kCjkHk})
      if (f != cjk) order.push_back(f);
    if (arial) order.push_back(kDejaVu);
    std::erase_if(order, [this](int f) { return Face(f) == nullptr; });
    return order;
  }

  // The glyph of a character at a pixel size from the first face that has it; with a
  // stroke (in 1/64 pixel), its shape grown by that much on every side instead.
  const Glyph& Get(const std::vector<int>& chain, char32_t cp, int px, int stroke = 0) {
    const std::uint64_t key = static_cast<std::uint64_t>(cp) |
                              static_cast<std::uint64_t>(px & 0x7FF) << 21 |
                              static_cast<std::uint64_t>(chain.empty() ? 15 : chain.front()) << 32 |
                              static_cast<std::uint64_t>(stroke & 0xFFFF) << 36;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end() && (!it->second.present || it->second.atlas_epoch == epoch_))
      return it->second;
    Glyph g;
    for (int f : chain) {
      FT_Face face = Face(f);
      FT_UInt index = FT_Get_Char_Index(face, cp);
      if (index == 0) continue;
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      if (stroke > 0) {
        if (LoadGrown(face, index, stroke, g)) break;
        continue;
      }
      if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) continue;
      FT_GlyphSlot slot = face->glyph;
      g.present = true;
      g.advance = static_cast<float>(slot->advance.x) / 64.0f;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.w = static_cast<int>(slot->bitmap.width);
      g.h = static_cast<int>(slot->bitmap.rows);
      Pack(g, slot->bitmap.buffer, slot->bitmap.pitch);
      break;
    }
    return glyphs_[key] = g;
  }

  SizeMetrics Metrics(int face_id, int px) {
    std::uint64_t key = static_cast<std::uint64_t>(face_id) << 32 | static_cast<std::uint64_t>(px);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    SizeMetrics m;
    if (FT_Face face = Face(face_id)) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      m.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
      m.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
      m.height = static_cast<float>(face->size->metrics.height) / 64.0f;
    } else {
      m = {0.8f * static_cast<float>(px), -0.2f * static_cast<float>(px),
           1.15f * static_cast<float>(px)};
    }
    return metrics_[key] = m;
  }

  void NoteMissing(char32_t cp) {
    if (logged_.insert(cp).second) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
      LogWarning(std::string("text: no font has the character ") + buf + "; drawn as a box");
    }
  }

  const TexturePtr& Atlas() const { return atlas_; }
  std::uint64_t Epoch() const { return epoch_; }
  std::string Family(int id) { return Face(id) ? kFamilies[static_cast<size_t>(id)] : ""; }

 private:
  void Open() {
    // Set before the work, so a failed open is not tried and logged again on each call.
    opened_ = true;
    if (!lib_) return;
    FT_Face probe = nullptr;
    if (FT_New_Face(lib_, kCjkPath, -1, &probe) == 0) {
      long count = probe->num_faces;
      FT_Done_Face(probe);
      for (long i = 0; i < count; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(lib_, kCjkPath, i, &f) != 0) continue;
        bool used = false;
        for (int id = kCjkJp; id <= kCjkHk; ++id)
          if (!faces_[static_cast<size_t>(id)] && f->family_name &&
              std::string_view(f->family_name) == kFamilies[static_cast<size_t>(id)]) {
            faces_[static_cast<size_t>(id)] = f;
            used = true;
          }
        if (!used) FT_Done_Face(f);
      }
    } else {
      LogError(std::string("text: cannot open ") + kCjkPath);
    }
    if (FT_New_Face(lib_, kDejaVuPath, 0, &faces_[kDejaVu]) != 0) {
      faces_[kDejaVu] = nullptr;
      LogError(std::string("text: cannot open ") + kDejaVuPath);
    }
  }

  // The rendered glyph grown by `stroke` (1/64 pixel) on every side: each pixel takes the
  // most ink within that distance, its edge smoothed, so that the ring is as wide around a
  // hairline as around a thick stroke and fills the small counters of dense characters.
  bool LoadGrown(FT_Face face, FT_UInt index, int stroke, Glyph& g) {
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const float r = static_cast<float>(stroke) / 64.0f;
    const int pad = static_cast<int>(std::ceil(r));
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    g.present = true;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left - pad;
    g.top = slot->bitmap_top + pad;
    g.w = w > 0 ? w + 2 * pad : 0;
    g.h = h > 0 ? h + 2 * pad : 0;
    if (g.w == 0 || g.h == 0) return true;
    struct Reach {
      int dx, dy;
      float weight;
    };
    std::vector<Reach> disc;
    for (int dy = -pad; dy <= pad; ++dy)
      for (int dx = -pad; dx <= pad; ++dx) {
        const float weight =
            std::clamp(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
        if (weight > 0) disc.push_back({dx, dy, weight});
      }
    grown_.assign(static_cast<size_t>(g.w * g.h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float v = bm.buffer[y * bm.pitch + x];
        if (v == 0) continue;
        for (const Reach& d : disc) {
          std::uint8_t& out = grown_[static_cast<size_t>((y + pad + d.dy) * g.w + x + pad + d.dx)];
          out = std::max(out, static_cast<std::uint8_t>(v * d.weight));
        }
      }
    Pack(g, grown_.data(), g.w);
    return true;
  }

  // Wipes the atlas to the given side and starts a new epoch, which makes Get reject each glyph
  // packed before. RGB is white throughout and only alpha varies, so smoothing at a glyph's edge
  // does not pull in a dark colour.
  void ResetAtlas(int side) {
    atlas_->width = atlas_->height = side;
    atlas_->rgba.assign(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
    for (size_t i = 0; i < atlas_->rgba.size(); i += 4)
      atlas_->rgba[i] = atlas_->rgba[i + 1] = atlas_->rgba[i + 2] = 255;
    // A solid corner for boxes and plain quads drawn from the atlas.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        atlas_->rgba[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) *
                         4 +
                     3] = 255;
    shelf_x_ = 3;
    shelf_y_ = 0;
    shelf_h_ = 3;
    ++epoch_;
    atlas_->Touch();
  }

  void Pack(Glyph& g, const unsigned char* pixels, int pitch) {
    g.atlas_epoch = epoch_;
    if (g.w == 0 || g.h == 0) return;
    const int pad = 1, side = atlas_->width;
    if (shelf_x_ + g.w + pad > side) {
      shelf_x_ = 0;
      shelf_y_ += shelf_h_ + pad;
      shelf_h_ = 0;
    }
    if (shelf_y_ + g.h + pad > side) {
      // Full: grow once, then start again (glyphs re-rasterise on their next use).
      ResetAtlas(side < 4096 ? side * 2 : side);
      g.atlas_epoch = epoch_;
    }
    g.ax = shelf_x_;
    g.ay = shelf_y_;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        std::uint8_t v = pixels[y * pitch + x];
        atlas_->rgba[(static_cast<size_t>(g.ay + y) * static_cast<size_t>(atlas_->width) +
                      static_cast<size_t>(g.ax + x)) *
                         4 +
                     3] = v;
      }
    shelf_x_ += g.w + pad;
    shelf_h_ = std::max(shelf_h_, g.h);
    atlas_->Touch();
  }

  FT_Library lib_ = nullptr;
  std::vector<std::uint8_t> grown_;  // scratch of LoadGrown
  bool opened_ = false;
  std::array<FT_Face, kFaceCount> faces_{};
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, SizeMetrics> metrics_;
  std::set<char32_t> logged_;
  TexturePtr atlas_;
  int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
  std::uint64_t epoch_ = 0;
};

Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}

// One character with the size markup applied.
struct Char {
  char32_t cp;
  float size;
};

// A malformed byte is a replacement character.
char32_t NextCodepoint(std::string_view s, size_t& i) {
  char32_t cp = 0;
  return NextUtf8(s, i, cp) ? cp : 0xFFFD;
}

// Reads "<size=N>" or "</size>" at i; returns its length, 0 when there is no tag.
size_t ReadTag(std::string_view s, size_t i, bool& open, float& value) {
  if (s.compare(i, 7, "</size>") == 0) {
    open = false;
    return 7;
  }
  if (s.compare(i, 6, "<size=") != 0) return 0;
  size_t end = s.find('>', i);
  if (end == std::string_view::npos) return 0;
  std::string num(s.substr(i + 6, end - i - 6));
  char* stop = nullptr;
  float v = std::strtof(num.c_str(), &stop);
  // The whole of N must be a number above 0 and up to 1000; "<size=abc>" or "<size=0>" is no tag
  // and stays in the text as written. !(v > 0) also turns away NaN.
  if (num.empty() || *stop != '\0' || !(v > 0) || v > 1000) return 0;
  open = true;
  value = v;
  return end - i + 1;
}

// Keeps open sizes on a stack whose bottom, the base size, is never popped, so a stray closing tag
// is dropped without effect. With base 14 and tag_scale 2, "<size=10>A</size>B" gives A at 20 and
// B at 14: the scale touches tags only.
std::vector<Char> Decode(std::string_view s, float base, bool rich, float tag_scale = 1) {
  std::vector<Char> out;
  std::vector<float> sizes{base};
  for (size_t i = 0; i < s.size();) {
    if (rich && s[i] == '<') {
      bool open = false;
      float v = 0;
      if (size_t n = ReadTag(s, i, open, v)) {
        if (open)
          sizes.push_back(v * tag_scale);
        else if (sizes.size() > 1)
          sizes.pop_back();
        i += n;
        continue;
      }
    }
    char32_t cp = NextCodepoint(s, i);
    if (cp == '\r') continue;
    out.push_back({cp, sizes.back()});
  }
  return out;
}

// Closing marks, small kana and the long-vowel mark: a line does not start with one.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kMarks =
      U"、。，．・：；？！ー）」』】〕〉》’”…‥々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ！？）"
      U"，．：；］｝";
  return kMarks.find(c) != std::u32string_view::npos;
}

// East Asian characters, in front of which a line may break without a space.
bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace

void SetCjkFace(CjkFace face) { g_cjk = face; }
CjkFace CurrentCjkFace() { return g_cjk; }

const TexturePtr& GlyphAtlas() { return TheFonts().Atlas(); }
std::uint64_t AtlasEpoch() { return TheFonts().Epoch(); }

std::string StripMarkup(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool open = false;
    float v = 0;
    if (s[i] == '<')
      if (size_t n = ReadTag(s, i, open, v)) {
        i += n;
        continue;
      }
    // Copying byte by byte keeps UTF-8 whole, because '<' never occurs inside a multi-byte
    // sequence.
    out.push_back(s[i++]);
  }
  return out;
}

std::string PrimaryFamily(std::string_view font, std::optional<CjkFace> cjk) {
  auto chain = TheFonts().Chain(font, cjk);
  return chain.empty() ? "" : TheFonts().Family(chain.front());
}

std::vector<char32_t> MissingGlyphs(std::string_view utf8, std::string_view font,
                                    std::optional<CjkFace> cjk) {
  Fonts& fonts = TheFonts();
  auto chain = fonts.Chain(font, cjk);
  std::vector<char32_t> out;
  for (const Char& c : Decode(utf8, 16, true)) {
    if (c.cp == '\n' || c.cp == '\t') continue;
    bool found = false;
    for (int f : chain)
      if (FT_Get_Char_Index(fonts.Face(f), c.cp) != 0) {
        found = true;
        break;
      }
    if (!found && std::find(out.begin(), out.end(), c.cp) == out.end()) out.push_back(c.cp);
  }
  return out;
}

namespace {
Layout LayOutOnce(std::string_view utf8, const Options& o) {
  Fonts& fonts = TheFonts();
  Layout out;
  auto chain = fonts.Chain(o.font, o.cjk);
  const int primary = chain.empty() ? kDejaVu : chain.front();
  const float scale = o.pixel_scale > 0 ? o.pixel_scale : 1;
  std::vector<Char> chars = Decode(utf8, o.size, o.rich, o.tag_scale > 0 ? o.tag_scale : 1);

  struct Item {
    char32_t cp;
    int px;
    const Glyph* g;
    float adv;  // layout units
    size_t index;  // in chars
  };
  const int stroke =
      o.outline > 0 ? std::max(64, static_cast<int>(std::lround(o.outline * 64))) : 0;
  std::vector<std::vector<Item>> lines(1);
  // The character that ends each line (its newline, or the end of the text); none for a
  // line ended by wrapping.
  std::vector<std::optional<size_t>> line_end(1);
  const float max_w = o.wrap && o.box.x > 0 ? o.box.x : 0;
  float width = 0;
  int last_break = -1;  // index in the current line where a wrapped line may start
  for (size_t ci = 0; ci < chars.size(); ++ci) {
    const Char& c = chars[ci];
    if (c.cp == '\n') {
      line_end.back() = ci;
      lines.emplace_back();
      line_end.emplace_back();
      width = 0;
      last_break = -1;
      continue;
    }
    int px = std::max(1, static_cast<int>(std::lround(c.size * scale)));
    const Glyph& g = fonts.Get(chain, c.cp, px);
    float adv = g.present ? g.advance / scale : 0.6f * c.size;
    if (!g.present) {
      fonts.NoteMissing(c.cp);
      if (std::find(out.missing.begin(), out.missing.end(), c.cp) == out.missing.end())
        out.missing.push_back(c.cp);
    }
    auto& line = lines.back();
    if (IsWide(c.cp) && !line.empty() && !NoLineStart(c.cp))
      last_break = static_cast<int>(line.size());
    if (max_w > 0 && width + adv > max_w + 1e-3f && !line.empty() && c.cp != ' ') {
      int cut = last_break > 0 ? last_break : static_cast<int>(line.size());
      std::vector<Item> rest(line.begin() + cut, line.end());
      line.resize(static_cast<size_t>(cut));
      while (!rest.empty() && rest.front().cp == ' ') rest.erase(rest.begin());
      lines.push_back(std::move(rest));
      line_end.emplace_back();
      width = 0;
      for (auto& it : lines.back()) width += it.adv;
      last_break = -1;
    }
    lines.back().push_back({c.cp, px, &g, adv, ci});
    width += adv;
    if (c.cp == ' ') last_break = static_cast<int>(lines.back().size());
  }

  // Line heights, then placement.
  struct LineBox {
    float width = 0, ascent = 0, advance = 0;
  };
  std::vector<LineBox> boxes(lines.size());
  const int base_px = std::max(1, static_cast<int>(std::lround(o.size * scale)));
  float total = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    LineBox& b = boxes[l];
    auto& line = lines[l];
    size_t visible = line.size();
    while (visible > 0 && line[visible - 1].cp == ' ') --visible;
    for (size_t i = 0; i < visible; ++i) b.width += line[i].adv;
    int px = base_px;
    for (auto& it : line) px = std::max(px, it.px);
    SizeMetrics m = fonts.Metrics(primary, px);
    b.ascent = m.ascender / scale;
    b.advance = m.height / scale * o.line_spacing;
    total += b.advance;
    out.extent.x = std::max(out.extent.x, b.width);
  }
  out.extent.y = total;
  out.lines = static_cast<int>(lines.size());

  line_end.back() = chars.size();
  out.carets.assign(chars.size() + 1, {});
  std::vector<bool> placed(chars.size() + 1, false);
  int a = static_cast<int>(o.align);
  int col = a % 3, row = a / 3;
  float y = row == 0 ? 0 : row == 1 ? (o.box.y - total) / 2 : o.box.y - total;
  const float aw = static_cast<float>(fonts.Atlas()->width),
              ah = static_cast<float>(fonts.Atlas()->height);
  for (size_t l = 0; l < lines.size(); ++l) {
    const LineBox& b = boxes[l];
    float x = col == 0 ? 0 : col == 1 ? (o.box.x - b.width) / 2 : o.box.x - b.width;
    float baseline = y + b.ascent;
    auto stop = [&](size_t index) {
      out.carets[index] = {vec2(x, y), b.advance};
      placed[index] = true;
    };
    for (const Item& it : lines[l]) {
      stop(it.index);
      if (it.g->present && it.g->w > 0) {
        PlacedGlyph p;
        p.min = vec2(x + static_cast<float>(it.g->left) / scale,
                     baseline - static_cast<float>(it.g->top) / scale);
        p.max = p.min + vec2(static_cast<float>(it.g->w), static_cast<float>(it.g->h)) / scale;
        p.uv_min = vec2(static_cast<float>(it.g->ax) / aw, static_cast<float>(it.g->ay) / ah);
        p.uv_max = vec2(static_cast<float>(it.g->ax + it.g->w) / aw,
                        static_cast<float>(it.g->ay + it.g->h) / ah);
        if (stroke > 0) {
          const Glyph& og = fonts.Get(chain, it.cp, it.px, stroke);
          if (og.present && og.w > 0) {
            p.outline_min = vec2(x + static_cast<float>(og.left) / scale,
                                 baseline - static_cast<float>(og.top) / scale);
            p.outline_max =
                p.outline_min + vec2(static_cast<float>(og.w), static_cast<float>(og.h)) / scale;
            p.outline_uv_min = vec2(static_cast<float>(og.ax) / aw, static_cast<float>(og.ay) / ah);
            p.outline_uv_max =
                vec2(static_cast<float>(og.ax + og.w) / aw, static_cast<float>(og.ay + og.h) / ah);
          }
        }
        out.glyphs.push_back(p);
      } else if (!it.g->present) {
        float s = static_cast<float>(it.px) / scale;
        PlacedGlyph p;
        p.missing = true;
        p.min = vec2(x + 0.1f * s, baseline - 0.7f * s);
        p.max = vec2(x + 0.5f * s, baseline);
        out.glyphs.push_back(p);
      }
      x += it.adv;
    }
    if (line_end[l]) stop(*line_end[l]);
    y += b.advance;
  }
  // Spaces dropped where a line wraps stand where the next character does.
  for (size_t i = chars.size(); i-- > 0;)
    if (!placed[i]) out.carets[i] = out.carets[i + 1];
  return out;
}

}  // namespace

Layout LayOut(std::string_view utf8, const Options& o) {
  // A layout that started the atlas again on the way points at stale places for the glyphs
  // placed before: once more, all of them go into the new one.
  const std::uint64_t before = TheFonts().Epoch();
  Layout l = LayOutOnce(utf8, o);
  return TheFonts().Epoch() == before ? l : LayOutOnce(utf8, o);
}

}  // namespace ps::text
