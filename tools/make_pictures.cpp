// Draws the game's own pictures: the logo in five languages, the screen transition's mask,
// the pager's icons, the promotion board's stand-in, the dialogs' and buttons' faces, and the
// settings and help pictures, the bonus offers' buttons and pictures, and the shop's item
// icons (their colours and furs read from the cat's materials), the backdrops of the eight
// room themes, and the borders of the frames among them (borders.json). The output depends
// only on this code, the installed fonts and the cat's materials (read from ASSETS_DIR, the
// folder above OUTPUT_DIR unless given).
//
//   build/debug/make_pictures assets/Textures
//   build/debug/make_pictures OUTPUT_DIR [ASSETS_DIR]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/base/format.h"
#include "platform/base/math.h"
#include "platform/render/texture.h"
#include "platform/scene/json.h"
#include "platform/ui/text_layout.h"

namespace ps {
namespace {

struct Picture {
  Texture t;
  Picture(int w, int h) {
    t.width = w;
    t.height = h;
    t.rgba.assign(static_cast<size_t>(w * h * 4), 0);
  }
  // Blends a colour over the pixel with the given coverage.
  void Over(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height || coverage <= 0) return;
    std::uint8_t* p = &t.rgba[static_cast<size_t>((y * t.width + x) * 4)];
    float sa = c.a * std::min(coverage, 1.0f), da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
      float d = p[k] / 255.0f;
      float o = oa > 0 ? (c[k] * sa + d * da * (1 - sa)) / oa : 0;
      p[k] = static_cast<std::uint8_t>(std::lround(o * 255));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
  }
  // Fills a shape given as an inside test, 4 x 4 samples a pixel.
  void Fill(const std::function<bool(float, float)>& inside, Color c) {
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        int n = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
        Over(x, y, c, n / 16.0f);
      }
  }
  bool Save(const std::string& path) const {
    std::string error;
    if (SavePng(t, path, &error)) return true;
    std::fprintf(stderr, "make_pictures: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // Saved as a frame that is sliced where drawn: its edges (left, bottom, right, top, in
  // pixels) keep their size and only its middle stretches; what it holds keeps within its
  // padding (its rim, in pixels the same way). See Slices().
  bool Save(const std::string& path, const vec4& border, const vec4& padding) const;
};

struct Slice {
  std::string path;
  vec4 border, padding;
};
// The frames saved.
std::vector<Slice>& Slices() {
  static std::vector<Slice> slices;
  return slices;
}

bool Picture::Save(const std::string& path, const vec4& border, const vec4& padding) const {
  Slices().push_back({path, border, padding});
  return Save(path);
}

// The frames' borders and paddings for the texture loader: "borders.json" in the output
// folder, each picture by its asset path ("Textures/ui_panel.png").
bool SaveSlices(const std::string& dir) {
  std::sort(Slices().begin(), Slices().end(),
            [](const Slice& a, const Slice& b) { return a.path < b.path; });
  auto four = [](const vec4& v) {
    return Format("[{0}, {1}, {2}, {3}]", static_cast<int>(v.x), static_cast<int>(v.y),
                  static_cast<int>(v.z), static_cast<int>(v.w));
  };
  std::string out = "{\n";
  for (size_t i = 0; i < Slices().size(); ++i) {
    const Slice& s = Slices()[i];
    const std::string rel = std::filesystem::relative(s.path, dir).generic_string();
    out += "  \"Textures/" + rel + "\": {\"border\": " + four(s.border) +
           ", \"padding\": " + four(s.padding) + "}";
    out += i + 1 < Slices().size() ? ",\n" : "\n";
  }
  out += "}\n";
  std::ofstream f(dir + "/borders.json", std::ios::binary);
  f << out;
  return static_cast<bool>(f);
}

Color Hex(unsigned rgb, float a = 1) {
  return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
}

using Shape = std::function<bool(float, float)>;

Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return a(x, y) || b(x, y); };
}

std::function<bool(float, float)> RoundedRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
           (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

std::function<bool(float, float)> Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
  };
}

// A stroke of half width w from (x0, y0) to (x1, y1), with round ends.
Shape Segment(float x0, float y0, float x1, float y1, float w) {
  return [=](float x, float y) {
    float vx = x1 - x0, vy = y1 - y0;
    float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - x0 - vx * t, y - y0 - vy * t) <= w;
  };
}

// A paw print: the pad and four toes, in a box of side s at (x, y).
void Paw(Picture& p, float x, float y, float s, Color c) {
  p.Fill(Ellipse(x + s * 0.5f, y + s * 0.68f, s * 0.27f, s * 0.22f), c);
  const std::array<std::array<float, 2>, 4> toes = {
      {{0.16f, 0.42f}, {0.36f, 0.22f}, {0.64f, 0.22f}, {0.84f, 0.42f}}};
  for (auto& t : toes) p.Fill(Ellipse(x + s * t[0], y + s * t[1], s * 0.11f, s * 0.13f), c);
}

// Text centred on (cx, cy) in one script, at most max_width wide, with an outline of
// `outline` pixels.
void DrawText(Picture& p, const std::string& utf8, text::CjkFace cjk, float size, float max_width,
              float cx, float cy, Color color, Color outline_color, int outline) {
  text::Options o;
  o.size = size;
  o.cjk = cjk;
  o.rich = false;
  text::Layout layout = text::LayOut(utf8, o);
  if (layout.extent.x > max_width) {
    o.size = std::floor(size * max_width / layout.extent.x);
    layout = text::LayOut(utf8, o);
  }
  const Texture& atlas = *text::GlyphAtlas();
  float ox = std::round(cx - layout.extent.x / 2), oy = std::round(cy - layout.extent.y / 2);
  auto pass = [&](int dx, int dy, Color c) {
    for (const auto& g : layout.glyphs) {
      int w = static_cast<int>(std::lround(g.max.x - g.min.x));
      int h = static_cast<int>(std::lround(g.max.y - g.min.y));
      int ax = static_cast<int>(std::lround(g.uv_min.x * atlas.width));
      int ay = static_cast<int>(std::lround(g.uv_min.y * atlas.height));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          float a =
              atlas.rgba[static_cast<size_t>(((ay + y) * atlas.width + ax + x) * 4 + 3)] / 255.0f;
          p.Over(static_cast<int>(ox + g.min.x) + x + dx, static_cast<int>(oy + g.min.y) + y + dy,
                 c, a);
        }
    }
  };
  for (int dy = -outline; dy <= outline; ++dy)
    for (int dx = -outline; dx <= outline; ++dx)
      if ((dx || dy) && dx * dx + dy * dy <= outline * outline + 1) pass(dx, dy, outline_color);
  pass(0, 0, color);
}

// The game's name in the language of each logo.
struct Logo {
  const char* suffix;
  const char* name;
  text::CjkFace cjk;
};
const std::array<Logo, 5> kLogos = {{{"jp", "パウストライク", text::CjkFace::Japanese},
                                     {"en", "Paw Strike", text::CjkFace::Japanese},
                                     {"cn", "猫爪出击", text::CjkFace::SimplifiedChinese},
                                     {"tw", "貓爪出擊", text::CjkFace::TraditionalChinese},
                                     {"sp", "Zarpazo", text::CjkFace::Japanese}}};

bool Logos(const std::string& dir) {
  bool ok = true;
  for (const Logo& logo : kLogos) {
    Picture p(600, 200);
    p.Fill(RoundedRect(4, 4, 596, 196, 40), Hex(0x7a3410));
    p.Fill(RoundedRect(12, 12, 588, 188, 32), Hex(0xff9a3c));
    Paw(p, 30, 40, 120, Hex(0xffffff));
    DrawText(p, logo.name, logo.cjk, 64, 400, 370, 88, Hex(0xffffff), Hex(0x7a3410), 4);
    DrawText(p, "Velquin", text::CjkFace::Japanese, 22, 400, 370, 158, Hex(0x7a3410), Hex(0xffffff),
             0);
    ok &= p.Save(dir + "/logo_" + logo.suffix + ".png");
  }
  return ok;
}

// See-through in a round middle, opaque towards and at every edge (the edge pixels are
// repeated outward when the transition zooms out of the picture).
bool Mask(const std::string& dir) {
  Picture p(256, 256);
  auto hole = Ellipse(128, 128, 110, 110);
  p.Fill([&](float x, float y) { return !hole(x, y); }, Hex(0x2a1a40));
  return p.Save(dir + "/transition_mask.png");
}

bool Icons(const std::string& dir) {
  bool ok = true;
  for (int right = 0; right < 2; ++right) {
    Picture p(64, 64);
    p.Fill(Ellipse(32, 32, 30, 30), Hex(0x7a3410));
    p.Fill(
        [&](float x, float y) {
          float u = right ? x : 64 - x;  // the point faces the page that lies that way
          return u >= 22 && u <= 46 && std::abs(y - 32) <= (46 - u) * 0.75f;
        },
        Hex(0xffffff));
    ok &= p.Save(dir + (right ? "/icon_arrow_right.png" : "/icon_arrow_left.png"));
  }
  Picture badge(128, 48);
  badge.Fill(RoundedRect(0, 0, 128, 48, 24), Hex(0x000000, 0.55f));
  ok &= badge.Save(dir + "/icon_page.png");
  Picture board(128, 128);
  board.Fill(RoundedRect(0, 0, 128, 128, 12), Hex(0xf2e6d8));
  Paw(board, 24, 20, 80, Hex(0xff9a3c));
  ok &= board.Save(dir + "/velquin_ad_default.png");
  return ok;
}

// A raised button face: a dark rim, a lip below, the body and a soft highlight on top. The
// corners, the lip and the highlight lie within its border.
constexpr vec4 kFaceBorder{40}, kFacePadding{5, 13, 5, 5};
void ButtonFace(Picture& p, Color body, Color rim) {
  const float w = static_cast<float>(p.t.width), h = static_cast<float>(p.t.height);
  const float r = h * 0.38f;
  p.Fill(RoundedRect(0, 0, w, h, r), rim);
  p.Fill(RoundedRect(5, 5, w - 5, h - 5, r - 5), Color(body.r * 0.72f, body.g * 0.72f, body.b * 0.72f, 1));
  p.Fill(RoundedRect(5, 5, w - 5, h - 13, r - 5), body);
  p.Fill(RoundedRect(14, 10, w - 14, h * 0.42f, h * 0.16f), Color(1, 1, 1, 0.28f));
}

bool Faces(const std::string& dir) {
  bool ok = true;
  struct Face {
    const char* name;
    unsigned body;
  };
  for (const Face& f : {Face{"green", 0x5cc94a}, Face{"red", 0xf05a4a}, Face{"orange", 0xff9a3c},
                        Face{"blue", 0x3fa7f0}, Face{"grey", 0xb8b0a8}}) {
    Picture p(256, 96);
    ButtonFace(p, Hex(f.body), Hex(0x5a2a0c));
    ok &= p.Save(dir + "/ui_button_" + f.name + ".png", kFaceBorder, kFacePadding);
  }
  // Square faces for the battle's small buttons (pause, play, cancel).
  for (const Face& f : {Face{"green", 0x5cc94a}, Face{"red", 0xf05a4a}, Face{"blue", 0x3fa7f0}}) {
    Picture p(128, 128);
    ButtonFace(p, Hex(f.body), Hex(0x5a2a0c));
    ok &= p.Save(dir + "/ui_button_square_" + f.name + ".png");
  }
  // The dialog panel: a cream card in a brown frame.
  Picture panel(512, 320);
  panel.Fill(RoundedRect(0, 0, 512, 320, 44), Hex(0x5a2a0c));
  panel.Fill(RoundedRect(8, 8, 504, 312, 36), Hex(0xfff4e0));
  panel.Fill(RoundedRect(18, 18, 494, 302, 28), Hex(0xffe9c7));
  ok &= panel.Save(dir + "/ui_panel.png", vec4(48), vec4(18));
  // The title ribbon of a dialog.
  Picture header(400, 88);
  header.Fill(RoundedRect(0, 0, 400, 88, 30), Hex(0x5a2a0c));
  header.Fill(RoundedRect(6, 6, 394, 82, 24), Hex(0xff9a3c));
  header.Fill(RoundedRect(16, 10, 384, 38, 12), Hex(0xffffff, 0.25f));
  ok &= header.Save(dir + "/ui_header.png", vec4(32), vec4(6));
  // A round close button with a cross.
  Picture close(96, 96);
  close.Fill(Ellipse(48, 48, 47, 47), Hex(0x5a2a0c));
  close.Fill(Ellipse(48, 48, 41, 41), Hex(0xf05a4a));
  auto bar = [](float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return [=](float x, float y) {
      float u = (x - 48) * c + (y - 48) * s, v = -(x - 48) * s + (y - 48) * c;
      return std::abs(u) <= 24 && std::abs(v) <= 6.5f;
    };
  };
  close.Fill(bar(0.785398f), Hex(0xffffff));
  close.Fill(bar(-0.785398f), Hex(0xffffff));
  ok &= close.Save(dir + "/ui_button_close.png");
  // The "new" badge.
  Picture badge(96, 56);
  badge.Fill(RoundedRect(0, 0, 96, 56, 26), Hex(0xffffff));
  badge.Fill(RoundedRect(4, 4, 92, 52, 22), Hex(0xe8302a));
  DrawText(badge, "NEW", text::CjkFace::Japanese, 30, 80, 48, 28, Hex(0xffffff), Hex(0x000000, 0), 0);
  ok &= badge.Save(dir + "/ui_new.png");
  // A stage button's tile, white so that its image colour tints it.
  Picture tile(128, 120);
  tile.Fill(RoundedRect(0, 0, 128, 120, 26), Hex(0x8a7a70));
  tile.Fill(RoundedRect(5, 5, 123, 115, 21), Hex(0xd8d2cc));
  tile.Fill(RoundedRect(5, 5, 123, 106, 21), Hex(0xffffff));
  tile.Fill(RoundedRect(14, 10, 114, 40, 12), Hex(0xffffff, 0.5f));
  ok &= tile.Save(dir + "/ui_stage_tile.png", vec4(28, 28, 28, 42), vec4(5, 14, 5, 5));
  return ok;
}

// White icons for buttons, 96 x 96.
bool ButtonIcons(const std::string& dir) {
  bool ok = true;
  const Color white = Hex(0xffffff), shade = Hex(0x000000, 0.25f);
  auto both = [](Picture& p, const std::function<bool(float, float)>& shape, Color c, Color s) {
    p.Fill([&](float x, float y) { return shape(x - 3, y - 3); }, s);
    p.Fill(shape, c);
  };
  {  // start: a play triangle
    Picture p(96, 96);
    both(p, [](float x, float y) { return x >= 28 && x <= 76 && std::abs(y - 48) <= (76 - x) * 0.62f; },
         white, shade);
    ok &= p.Save(dir + "/ui_icon_play.png");
  }
  {  // pause: two bars
    Picture p(96, 96);
    both(p, Union(RoundedRect(24, 20, 42, 76, 5), RoundedRect(54, 20, 72, 76, 5)), white, shade);
    ok &= p.Save(dir + "/ui_icon_pause.png");
  }
  {  // cancel: a cross
    Picture p(96, 96);
    auto cross = [](float x, float y) {
      float u = (x - 48 + y - 48) * 0.7071f, v = (x - 48 - (y - 48)) * 0.7071f;
      return (std::abs(u) <= 30 && std::abs(v) <= 8) || (std::abs(v) <= 30 && std::abs(u) <= 8);
    };
    both(p, cross, white, shade);
    ok &= p.Save(dir + "/ui_icon_cross.png");
  }
  {  // settings: a gear
    Picture p(96, 96);
    auto gear = [](float x, float y) {
      float dx = x - 48, dy = y - 48, r = std::sqrt(dx * dx + dy * dy);
      float a = std::atan2(dy, dx);
      float tooth = std::cos(a * 8) > 0.2f ? 38.0f : 30.0f;
      return r <= tooth && r >= 12;
    };
    both(p, gear, white, shade);
    ok &= p.Save(dir + "/ui_icon_setting.png");
  }
  {  // shop: a bag with a paw
    Picture p(96, 96);
    both(p, RoundedRect(18, 34, 78, 86, 10), white, shade);
    auto handle = [](float x, float y) {
      float dx = (x - 48) / 18, dy = (y - 34) / 20;
      float r = dx * dx + dy * dy;
      return y <= 34 && r <= 1 && r >= 0.55f;
    };
    both(p, handle, white, shade);
    Paw(p, 32, 46, 32, Hex(0x3f8a30));
    ok &= p.Save(dir + "/ui_icon_shop.png");
  }
  {  // daily: a calendar page
    Picture p(96, 96);
    both(p, RoundedRect(16, 20, 80, 84, 10), white, shade);
    p.Fill(RoundedRect(16, 20, 80, 38, 8), Hex(0xe8302a));
    p.Fill(RoundedRect(28, 12, 36, 28, 3), Hex(0x5a2a0c));
    p.Fill(RoundedRect(60, 12, 68, 28, 3), Hex(0x5a2a0c));
    Paw(p, 34, 44, 30, Hex(0x3fa7f0));
    ok &= p.Save(dir + "/ui_icon_daily.png");
  }
  return ok;
}

// A shape of a 256 x 256 picture given around its centre (u outwards, v across), turned by
// k quarter turns.
std::function<bool(float, float)> QuarterTurned(int k, std::function<bool(float, float)> shape) {
  const float a = static_cast<float>(k) * kPi / 2;
  const float c = std::cos(a), sn = std::sin(a);
  return [=](float x, float y) {
    return shape((x - 128) * c + (y - 128) * sn, -(x - 128) * sn + (y - 128) * c);
  };
}

// A star of five points around (cx, cy), outer radius r, one point up.
std::function<bool(float, float)> Star(float cx, float cy, float r) {
  std::array<std::array<float, 2>, 10> corner{};
  for (int k = 0; k < 10; ++k) {
    const float a = static_cast<float>(k) * kPi / 5, d = k % 2 ? r * 0.45f : r;
    corner[static_cast<size_t>(k)] = {cx + d * std::sin(a), cy - d * std::cos(a)};
  }
  return [corner](float x, float y) {
    // Even-odd crossings of a ray to the right.
    bool in = false;
    for (size_t i = 0, j = corner.size() - 1; i < corner.size(); j = i++) {
      const auto& a = corner[i];
      const auto& b = corner[j];
      if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
        in = !in;
    }
    return in;
  };
}

// The knob the thumb drags, of radius r around (cx, cy).
void StickKnob(Picture& p, float cx, float cy, float r) {
  const float k = r / 64;
  p.Fill(Ellipse(cx, cy, 63 * k, 63 * k), Hex(0x5a2a0c));
  p.Fill(Ellipse(cx, cy + 4 * k, 56 * k, 56 * k), Hex(0xb8561c));
  p.Fill(Ellipse(cx, cy - 2 * k, 56 * k, 56 * k), Hex(0xff9a3c));
  p.Fill(Ellipse(cx, cy - 22 * k, 36 * k, 20 * k), Hex(0xffffff, 0.3f));
}

// The battle's attack button (a round face with a paw), the lock-on marker on the ground
// (a ring with four notches, so that its spin shows) and the move stick; and the help page's
// pictures of the two controls, the same.
bool Battle(const std::string& dir) {
  bool ok = true;
  Picture button(256, 256);
  button.Fill(Ellipse(128, 128, 126, 126), Hex(0x5a2a0c));
  button.Fill(Ellipse(128, 134, 116, 116), Hex(0xb8561c));
  button.Fill(Ellipse(128, 124, 116, 116), Hex(0xff9a3c));
  button.Fill(Ellipse(128, 84, 80, 44), Hex(0xffffff, 0.25f));
  Paw(button, 58, 54, 140, Hex(0xffffff));
  ok &= button.Save(dir + "/battle_button_attack.png");
  ok &= button.Save(dir + "/help_attack.png");

  Picture marker(256, 256);
  auto ring = [](float r0, float r1) {
    return [=](float x, float y) {
      float d = std::hypot(x - 128, y - 128);
      return d >= r0 && d <= r1;
    };
  };
  marker.Fill(ring(96, 124), Hex(0xffffff));
  marker.Fill(ring(101, 119), Hex(0xf0302a));
  marker.Fill(ring(40, 50), Hex(0xf0302a, 0.85f));
  for (int k = 0; k < 4; ++k)
    marker.Fill(QuarterTurned(k, [](float u, float v) {
                  return u >= 58 && u <= 98 && std::abs(v) <= (u - 58) * 0.45f;
                }),
                k == 0 ? Hex(0xffd23c) : Hex(0xf0302a));
  ok &= marker.Save(dir + "/battle_lockon.png");

  // The move stick: a see-through ring with four arrow marks, and the knob the thumb drags.
  Picture base(256, 256);
  base.Fill(Ellipse(128, 128, 126, 126), Hex(0x5a2a0c, 0.55f));
  base.Fill(Ellipse(128, 128, 118, 118), Hex(0xfff4e0, 0.35f));
  for (int k = 0; k < 4; ++k)
    base.Fill(QuarterTurned(k, [](float u, float v) {
                return u >= 88 && u <= 110 && std::abs(v) <= (110 - u) * 0.8f;
              }),
              Hex(0xffffff, 0.9f));
  ok &= base.Save(dir + "/battle_stick_base.png");
  Picture knob(128, 128);
  StickKnob(knob, 64, 64, 64);
  ok &= knob.Save(dir + "/battle_stick_knob.png");
  // On the page the knob is pushed up and to the right, as big against its ring as in the
  // battle (110 of 230).
  Picture help = base;
  help.Fill(Ellipse(154, 110, 60, 60), Hex(0x000000, 0.2f));
  StickKnob(help, 150, 104, 61);
  ok &= help.Save(dir + "/help_stick.png");
  return ok;
}

// The panels "STAGE CLEAR!" and "GAME OVER" stand on, 1024 x 300: a wide plate with a lip
// below and a shine on top. The clear's plate is orange with ribbon tails and three stars
// over its top edge; the game over's is a dusky blue with a sleeper's "Z z z" at its corner.
bool EndPanels(const std::string& dir) {
  bool ok = true;
  auto plate = [](Picture& p, Color body, Color rim) {
    p.Fill(RoundedRect(80, 70, 944, 272, 62), rim);
    p.Fill(RoundedRect(89, 79, 935, 263, 53),
           Color(body.r * 0.72f, body.g * 0.72f, body.b * 0.72f, 1));
    p.Fill(RoundedRect(89, 79, 935, 249, 53), body);
    p.Fill(RoundedRect(112, 88, 912, 150, 30), Color(1, 1, 1, 0.25f));
  };
  {
    Picture p(1024, 300);
    const Color rim = Hex(0x5a2a0c);
    // A tail reaches from under the plate to the picture's edge, a notch cut in its end.
    auto tail = [](bool right, float g) {
      return [=](float x, float y) {
        const float u = right ? 1024 - x : x, notch = 4 + 46 * (1 - std::abs(y - 196) / 64);
        return y >= 132 - g && y <= 260 + g && u <= 200 && u >= notch - g;
      };
    };
    for (bool right : {false, true}) {
      p.Fill(tail(right, 8), rim);
      p.Fill(tail(right, 0), Hex(0xe0782a));
      p.Fill([&](float x, float y) { return tail(right, 0)(x, y) && y >= 236; }, Hex(0xb8561c));
    }
    plate(p, Hex(0xff9a3c), rim);
    for (const auto& [cx, cy, r] :
         {std::tuple{424.0f, 70.0f, 42.0f}, std::tuple{512.0f, 54.0f, 52.0f},
          std::tuple{600.0f, 70.0f, 42.0f}}) {
      p.Fill(Star(cx, cy + 2, r + 9), rim);
      p.Fill(Star(cx, cy, r), Hex(0xffd23c));
      p.Fill(Ellipse(cx - r * 0.2f, cy - r * 0.25f, r * 0.18f, r * 0.12f), Hex(0xffffff, 0.6f));
    }
    ok &= p.Save(dir + "/ui_panel_stage_clear.png");
  }
  {
    Picture p(1024, 300);
    const Color rim = Hex(0x20203a);
    plate(p, Hex(0x4e5b8a), rim);
    // Z, z, z rising to the upper right, each a stroke with a dark rim.
    for (const auto& [cx, cy, z] :
         {std::tuple{872.0f, 70.0f, 46.0f}, std::tuple{930.0f, 38.0f, 34.0f},
          std::tuple{975.0f, 18.0f, 24.0f}}) {
      const float h = z / 2;
      auto letter = [=](float w) {
        return Union(Union(Segment(cx - h, cy - h, cx + h, cy - h, w),
                           Segment(cx + h, cy - h, cx - h, cy + h, w)),
                     Segment(cx - h, cy + h, cx + h, cy + h, w));
      };
      p.Fill(letter(z * 0.1f + 4), rim);
      p.Fill(letter(z * 0.1f), Hex(0xdfe6ff));
    }
    ok &= p.Save(dir + "/ui_panel_game_over.png");
  }
  return ok;
}

// The settings, promotion and transfer dialogs: wide button faces, the two switches, their
// icons, the text entry and the download arrow.
bool SettingPictures(const std::string& dir) {
  bool ok = true;
  const Color brown = Hex(0x5a2a0c), white = Hex(0xffffff);
  for (const auto& [name, body] : {std::pair{"blue", 0x3fa7f0u}, std::pair{"green", 0x5cc94au},
                                   std::pair{"orange", 0xff9a3cu}}) {
    Picture p(512, 96);
    ButtonFace(p, Hex(body), brown);
    ok &= p.Save(dir + "/ui_button_wide_" + name + ".png", kFaceBorder, kFacePadding);
  }
  // A switch: the track with the knob at the left (off), or green with it at the right (on).
  for (int on = 0; on < 2; ++on) {
    Picture p(160, 80);
    p.Fill(RoundedRect(0, 0, 160, 80, 40), brown);
    p.Fill(RoundedRect(5, 5, 155, 75, 35), on ? Hex(0x5cc94a) : Hex(0xb8b0a8));
    const float knob = on ? 120.0f : 40.0f;
    p.Fill(Ellipse(knob, 40, 31, 31), Hex(0x000000, 0.2f));
    p.Fill(Ellipse(knob, 38, 29, 29), white);
    ok &= p.Save(dir + (on ? "/ui_toggle_on.png" : "/ui_toggle_off.png"));
  }
  {  // music: a pair of joined notes
    Picture p(96, 96);
    p.Fill(Ellipse(28, 72, 13, 10), brown);
    p.Fill(Ellipse(70, 64, 13, 10), brown);
    p.Fill(RoundedRect(36, 18, 43, 72, 2), brown);
    p.Fill(RoundedRect(78, 10, 85, 64, 2), brown);
    p.Fill([](float x, float y) { return x >= 36 && x <= 85 && y >= 26 - (x - 36) * 0.16f - 12 &&
                                         y <= 26 - (x - 36) * 0.16f; },
           brown);
    ok &= p.Save(dir + "/ui_icon_music.png");
  }
  {  // effects: a loudspeaker with two waves
    Picture p(96, 96);
    p.Fill(RoundedRect(10, 36, 30, 60, 3), brown);
    p.Fill([](float x, float y) { return x >= 26 && x <= 50 && std::abs(y - 48) <= 12 + (x - 26); },
           brown);
    for (float r : {20.0f, 34.0f}) {
      p.Fill(
          [r](float x, float y) {
            float dx = x - 50, dy = y - 48, d = std::sqrt(dx * dx + dy * dy);
            return dx > 4 && std::abs(dy) < dx * 1.1f && std::abs(d - r) <= 3.5f;
          },
          brown);
    }
    ok &= p.Save(dir + "/ui_icon_sound.png");
  }
  {  // a text entry: a white box in a thin frame
    Picture p(280, 84);
    p.Fill(RoundedRect(0, 0, 280, 84, 18), brown);
    p.Fill(RoundedRect(4, 4, 276, 80, 14), Hex(0xfffdf8));
    p.Fill(RoundedRect(8, 8, 272, 18, 6), Hex(0x000000, 0.06f));
    ok &= p.Save(dir + "/ui_entry.png", vec4(20), vec4(4));
  }
  {  // download: a white arrow down onto a bar
    Picture p(96, 96);
    auto arrow = [](float x, float y) {
      return (std::abs(x - 48) <= 10 && y >= 12 && y <= 50) ||
             (y >= 44 && y <= 70 && std::abs(x - 48) <= (70 - y) * 1.1f) ||
             (y >= 76 && y <= 86 && x >= 18 && x <= 78);
    };
    p.Fill([&](float x, float y) { return arrow(x - 3, y - 3); }, Hex(0x000000, 0.25f));
    p.Fill(arrow, white);
    ok &= p.Save(dir + "/ui_icon_download.png");
  }
  return ok;
}

// A gift box seen from the front, filling a square of side s at (x, y): a red box and lid
// with a yellow ribbon and a bow on top.
void GiftBox(Picture& p, float x, float y, float s) {
  const Color rim = Hex(0x5a2a0c), box = Hex(0xe8302a), lid = Hex(0xff5a4a),
              ribbon = Hex(0xffd23c), shine = Hex(0xffffff, 0.3f);
  auto at = [&](float u0, float v0, float u1, float v1, float r, Color c) {
    p.Fill(RoundedRect(x + s * u0, y + s * v0, x + s * u1, y + s * v1, s * r), c);
  };
  // The bow: two loops and a knot.
  p.Fill(Ellipse(x + s * 0.33f, y + s * 0.22f, s * 0.17f, s * 0.12f), rim);
  p.Fill(Ellipse(x + s * 0.67f, y + s * 0.22f, s * 0.17f, s * 0.12f), rim);
  p.Fill(Ellipse(x + s * 0.33f, y + s * 0.22f, s * 0.13f, s * 0.08f), ribbon);
  p.Fill(Ellipse(x + s * 0.67f, y + s * 0.22f, s * 0.13f, s * 0.08f), ribbon);
  at(0.08f, 0.52f, 0.92f, 0.96f, 0.06f, rim);
  at(0.11f, 0.54f, 0.89f, 0.93f, 0.04f, box);
  at(0.03f, 0.32f, 0.97f, 0.56f, 0.06f, rim);
  at(0.06f, 0.35f, 0.94f, 0.53f, 0.04f, lid);
  at(0.42f, 0.35f, 0.58f, 0.93f, 0.0f, ribbon);
  at(0.08f, 0.37f, 0.92f, 0.42f, 0.02f, shine);
  p.Fill(Ellipse(x + s * 0.5f, y + s * 0.27f, s * 0.09f, s * 0.08f), rim);
  p.Fill(Ellipse(x + s * 0.5f, y + s * 0.27f, s * 0.06f, s * 0.055f), ribbon);
}

// The bonus offers: the two round buttons of the title (a gift box; the video one with a
// play badge), a large gift box and a heap of coins for the dialogs, and the white icons of
// the three actions (video, share, review).
bool BonusPictures(const std::string& dir) {
  bool ok = true;
  const Color brown = Hex(0x5a2a0c), white = Hex(0xffffff), shade = Hex(0x000000, 0.25f);
  auto round_face = [&](Picture& p, Color body) {
    const float w = static_cast<float>(p.t.width), c = w / 2;
    p.Fill(Ellipse(c, c, c - 1, c - 1), brown);
    p.Fill(Ellipse(c, c + 3, c - 7, c - 9), Color(body.r * 0.72f, body.g * 0.72f, body.b * 0.72f, 1));
    p.Fill(Ellipse(c, c - 3, c - 7, c - 9), body);
    p.Fill(Ellipse(c, c * 0.55f, c * 0.6f, c * 0.3f), Color(1, 1, 1, 0.25f));
  };
  auto play_on_screen = [](float cx, float cy, float s) {
    // A screen with a play triangle cut out of it.
    return [=](float x, float y) {
      float u = (x - cx) / s, v = (y - cy) / s;
      bool screen = std::abs(u) <= 0.5f && std::abs(v) <= 0.36f;
      bool play = u >= -0.14f && u <= 0.2f && std::abs(v) <= (0.2f - u) * 0.62f;
      return screen && !play;
    };
  };
  {
    Picture p(160, 160);
    round_face(p, Hex(0xff6f9a));
    GiftBox(p, 30, 26, 100);
    ok &= p.Save(dir + "/ui_button_present.png");
  }
  {
    Picture p(160, 160);
    round_face(p, Hex(0x3fa7f0));
    GiftBox(p, 22, 22, 92);
    // The play badge at the lower right.
    p.Fill(Ellipse(112, 112, 34, 34), brown);
    p.Fill(Ellipse(112, 112, 29, 29), Hex(0x5cc94a));
    p.Fill(play_on_screen(112, 112, 38), white);
    ok &= p.Save(dir + "/ui_button_present_movie.png");
  }
  {
    Picture p(192, 192);
    GiftBox(p, 6, 6, 180);
    ok &= p.Save(dir + "/ui_present_box.png");
  }
  {  // a heap of gold coins with paw faces
    Picture p(192, 160);
    const Color gold = Hex(0xffc83c), dark = Hex(0xb8861c), edge = Hex(0x7a5210);
    const std::array<std::array<float, 2>, 6> coins = {
        {{52, 118}, {100, 124}, {148, 116}, {76, 84}, {124, 82}, {100, 48}}};
    for (const auto& c : coins) {
      p.Fill(Ellipse(c[0], c[1] + 4, 38, 30), edge);
      p.Fill(Ellipse(c[0], c[1], 36, 28), dark);
      p.Fill(Ellipse(c[0], c[1] - 2, 33, 25), gold);
      Paw(p, c[0] - 15, c[1] - 16, 30, dark);
      p.Fill(Ellipse(c[0] - 12, c[1] - 14, 10, 5), Hex(0xffffff, 0.45f));
    }
    ok &= p.Save(dir + "/ui_present_coins.png");
  }
  auto both = [&](Picture& p, const std::function<bool(float, float)>& shape) {
    p.Fill([&](float x, float y) { return shape(x - 3, y - 3); }, shade);
    p.Fill(shape, white);
  };
  {  // video: a screen with a play triangle
    Picture p(96, 96);
    both(p, play_on_screen(48, 48, 76));
    ok &= p.Save(dir + "/ui_icon_movie.png");
  }
  {  // share: a speech bubble with a paw in it
    Picture p(96, 96);
    auto bubble = [](float x, float y) {
      bool body = Ellipse(48, 42, 40, 30)(x, y);
      bool tail = y >= 56 && y <= 84 && x >= 22 && x <= 44 && (x - 22) >= (y - 56) * 0.2f &&
                  (44 - x) >= (y - 56) * 0.75f;
      return body || tail;
    };
    both(p, bubble);
    Paw(p, 30, 20, 36, Hex(0x3fa7f0));
    ok &= p.Save(dir + "/ui_icon_share.png");
  }
  {  // review: a star
    Picture p(96, 96);
    both(p, Star(48, 50, 42));
    ok &= p.Save(dir + "/ui_icon_review.png");
  }
  return ok;
}

// ---- The backdrops around the stages ----

Color Mix(Color a, Color b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
}

// The same numbers on every machine: a 32-bit mix of a counter.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed) {}
  float Next() {  // 0 to 1
    std::uint32_t z = (state_ += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return static_cast<float>((z ^ (z >> 16)) >> 8) / 16777216.0f;
  }
  float Between(float a, float b) { return a + (b - a) * Next(); }

 private:
  std::uint32_t state_;
};

// A shape turned by `angle` radians about its own origin.
Shape Turned(float angle, Shape shape) {
  const float c = std::cos(angle), sn = std::sin(angle);
  return [=](float x, float y) { return shape(x * c + y * sn, -x * sn + y * c); };
}

// Fills a shape given around (cx, cy) and reaching at most `reach` from it, on a picture that
// tiles: what passes an edge comes in again at the opposite one.
void FillTiled(Picture& p, float cx, float cy, float reach, const Shape& around, Color c) {
  const int w = p.t.width, h = p.t.height;
  for (int y = static_cast<int>(std::floor(cy - reach));
       y <= static_cast<int>(std::ceil(cy + reach)); ++y)
    for (int x = static_cast<int>(std::floor(cx - reach));
         x <= static_cast<int>(std::ceil(cx + reach)); ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          n += around(x + (sx + 0.5f) / 4 - cx, y + (sy + 0.5f) / 4 - cy);
      if (n) p.Over(((x % w) + w) % w, ((y % h) + h) % h, c, n / 16.0f);
    }
}

// Calls place(x, y) once in each cell of an n x n grid over the picture, at a point shaken
// about the cell's middle, so that things lie evenly but not in rows.
void Scatter(const Picture& p, int n, Dice& dice, const std::function<void(float, float)>& place) {
  const float cw = static_cast<float>(p.t.width) / n, ch = static_cast<float>(p.t.height) / n;
  for (int gy = 0; gy < n; ++gy)
    for (int gx = 0; gx < n; ++gx)
      place((gx + dice.Between(0.15f, 0.85f)) * cw, (gy + dice.Between(0.15f, 0.85f)) * ch);
}

// A four-pointed sparkle of radius r.
Shape Sparkle(float r) {
  return [r](float u, float v) {
    return std::sqrt(std::abs(u) / r) + std::sqrt(std::abs(v) / r) <= 1;
  };
}

// A rhombus, h long and w wide.
Shape Rhombus(float w, float h) {
  return [=](float u, float v) { return std::abs(u) / w + std::abs(v) / h <= 0.5f; };
}

void FillAll(Picture& p, Color c) {
  p.Fill([](float, float) { return true; }, c);
}

// Kitchen: a red gingham cloth.
void KitchenBackdrop(Picture& p) {
  FillAll(p, Hex(0xfffaf2));
  const Color band = Hex(0xe05a4f, 0.42f);
  p.Fill([](float x, float) { return std::fmod(x, 64.0f) < 32; }, band);
  p.Fill([](float, float y) { return std::fmod(y, 64.0f) < 32; }, band);
}

// Garden: a mown lawn in stripes with tufts and three kinds of flowers.
void GardenBackdrop(Picture& p) {
  FillAll(p, Hex(0x4a9a38));
  p.Fill([](float x, float) { return std::fmod(x, 128.0f) < 64; }, Hex(0x5cae46, 0.6f));
  Dice dice(11);
  Scatter(p, 14, dice, [&](float x, float y) {
    const Color blade = dice.Next() < 0.5f ? Hex(0x3a8428) : Hex(0x72c458);
    for (float a : {-0.45f, 0.0f, 0.45f})
      FillTiled(
          p, x, y, 12,
          Turned(a, [](float u,
                       float v) { return v <= 0 && v >= -11 && std::abs(u) <= (v + 11) * 0.16f; }),
          blade);
  });
  const std::array<std::array<unsigned, 2>, 3> kinds = {
      {{0xffffff, 0xffd23c}, {0xff8fb8, 0xfff3b0}, {0xffe066, 0xff9a3c}}};
  Scatter(p, 5, dice, [&](float x, float y) {
    const auto& kind = kinds[static_cast<size_t>(dice.Next() * 2.999f)];
    const float r = dice.Between(13, 18), turn = dice.Between(0, 1.26f);
    FillTiled(p, x + 3, y + 4, r + 4, Ellipse(0, 0, r, r * 0.8f), Hex(0x2a5a1c, 0.35f));
    for (int k = 0; k < 5; ++k)
      FillTiled(p, x, y, r + 1,
                Turned(turn + k * 1.2566f,
                       [r](float u, float v) {
                         return Ellipse(0, -r * 0.52f, r * 0.3f, r * 0.46f)(u, v);
                       }),
                Hex(kind[0]));
    FillTiled(p, x, y, r * 0.3f, Ellipse(0, 0, r * 0.26f, r * 0.26f), Hex(kind[1]));
  });
}

// Beach: the sea, with lighter shallows, foaming crests and glints.
void BeachBackdrop(Picture& p) {
  FillAll(p, Hex(0x2f8fd0));
  Dice dice(23);
  Scatter(p, 4, dice, [&](float x, float y) {
    for (float k : {1.0f, 0.75f, 0.5f})
      FillTiled(p, x, y, 90, Ellipse(0, 0, 86 * k, 44 * k), Hex(0x52b4e6, 0.22f));
  });
  Scatter(p, 8, dice, [&](float x, float y) {
    const float w = dice.Between(18, 28);
    FillTiled(
        p, x, y, w + 2,
        [w](float u, float v) {
          return Ellipse(0, 0, w, w * 0.34f)(u, v) && !Ellipse(0, w * 0.14f, w, w * 0.34f)(u, v);
        },
        Hex(0xffffff, 0.8f));
  });
  Scatter(p, 6, dice, [&](float x, float y) {
    FillTiled(p, x, y, 9, Sparkle(dice.Between(5, 8)), Hex(0xffffff, 0.85f));
  });
}

// Snow: snow falling on a dusky blue, big flakes among small ones.
void SnowBackdrop(Picture& p) {
  FillAll(p, Hex(0x3f5f92));
  Dice dice(37);
  Scatter(p, 4, dice, [&](float x, float y) {
    for (float k : {1.0f, 0.7f})
      FillTiled(p, x, y, 80, Ellipse(0, 0, 76 * k, 40 * k), Hex(0x5a7cb0, 0.3f));
  });
  Scatter(p, 14, dice, [&](float x, float y) {
    const float r = dice.Between(2, 3.5f);
    FillTiled(p, x, y, r, Ellipse(0, 0, r, r), Hex(0xffffff, 0.7f));
  });
  Scatter(p, 6, dice, [&](float x, float y) {
    const float r = dice.Between(12, 22), turn = dice.Between(0, 1.05f);
    Shape arm = [r](float u, float v) {
      return Segment(0, 0, 0, -r, 1.6f)(u, v) ||
             Segment(0, -r * 0.55f, r * 0.3f, -r * 0.8f, 1.3f)(u, v) ||
             Segment(0, -r * 0.55f, -r * 0.3f, -r * 0.8f, 1.3f)(u, v);
    };
    for (int k = 0; k < 6; ++k)
      FillTiled(p, x, y, r + 2, Turned(turn + k * 1.0472f, arm), Hex(0xffffff, 0.9f));
  });
}

// Library: a green carpet with a gold lattice, a red rosette in each diamond.
void LibraryBackdrop(Picture& p) {
  FillAll(p, Hex(0x2f6b45));
  auto near_line = [](float t, float w) {
    const float d = std::fmod(t + 1280, 128.0f);
    return std::min(d, 128 - d) <= w;
  };
  const Color gold = Hex(0xe8c15a);
  p.Fill([&](float x, float y) { return near_line(x + y, 2.5f) || near_line(x - y, 2.5f); }, gold);
  p.Fill(
      [&](float x, float y) {
        return (near_line(x + y, 9) && !near_line(x + y, 7)) ||
               (near_line(x - y, 9) && !near_line(x - y, 7));
      },
      Hex(0xe8c15a, 0.45f));
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      const float x = 64.0f * i, y = 64.0f * j;
      if ((i + j) % 2 == 0) {
        FillTiled(p, x, y, 7, Ellipse(0, 0, 6.5f, 6.5f), gold);
        continue;
      }
      for (int k = 0; k < 4; ++k)
        FillTiled(p, x, y, 18, Turned(k * 1.5708f, Ellipse(0, -9, 5.5f, 9)), Hex(0x9c3b3b));
      FillTiled(p, x, y, 5, Ellipse(0, 0, 4.5f, 4.5f), gold);
    }
}

// Candy: chocolate with sprinkles and a few sugar buttons.
void CandyBackdrop(Picture& p) {
  FillAll(p, Hex(0x6b3a24));
  Dice dice(53);
  const std::array<unsigned, 6> colours = {0xff7fb0, 0xffe066, 0xfff6f0,
                                           0x6ed3a8, 0x6ec0ff, 0xffa64d};
  Scatter(p, 4, dice, [&](float x, float y) {
    const Color c = Hex(colours[static_cast<size_t>(dice.Next() * 5.999f)]);
    FillTiled(p, x + 2, y + 3, 14, Ellipse(0, 0, 12, 12), Hex(0x3a1c10, 0.5f));
    FillTiled(p, x, y, 12, Ellipse(0, 0, 11, 11), c);
    FillTiled(p, x, y, 5, Ellipse(-3, -4, 4, 2.5f), Hex(0xffffff, 0.6f));
  });
  // Sprinkles a little sunk into the chocolate, so that the room and the labels stay in front.
  Scatter(p, 11, dice, [&](float x, float y) {
    const Color c =
        Mix(Hex(colours[static_cast<size_t>(dice.Next() * 5.999f)]), Hex(0x6b3a24), 0.25f);
    const float a = dice.Between(0, kPi);
    FillTiled(p, x, y, 13, Turned(a, Segment(-8, 0, 8, 0, 3)), c);
  });
}

// Cave: dark rock with pebbles, cracks and glowing crystals.
void CaveBackdrop(Picture& p) {
  FillAll(p, Hex(0x332a3c));
  Dice dice(71);
  Scatter(p, 6, dice, [&](float x, float y) {
    const float r = dice.Between(16, 30), a = dice.Between(0, kPi);
    FillTiled(p, x, y + 3, r + 4, Turned(a, Ellipse(0, 0, r + 2, r * 0.7f + 2)), Hex(0x221b2a));
    FillTiled(p, x, y, r + 2, Turned(a, Ellipse(0, 0, r, r * 0.7f)), Hex(0x43384e));
    FillTiled(p, x - r * 0.25f, y - r * 0.25f, r * 0.5f, Ellipse(0, 0, r * 0.35f, r * 0.2f),
              Hex(0x574a64, 0.8f));
  });
  Scatter(p, 3, dice, [&](float x, float y) {
    float a = dice.Between(0, 2 * kPi);
    for (int k = 0; k < 5; ++k) {
      const float len = dice.Between(14, 26), nx = x + std::cos(a) * len,
                  ny = y + std::sin(a) * len;
      FillTiled(p, x, y, len + 3, Segment(0, 0, nx - x, ny - y, 1.4f), Hex(0x1a1420));
      x = nx;
      y = ny;
      a += dice.Between(-0.8f, 0.8f);
    }
  });
  const std::array<unsigned, 3> glows = {0x5ee0f0, 0xe070f0, 0xf0a030};
  Scatter(p, 3, dice, [&](float x, float y) {
    const Color c = Hex(glows[static_cast<size_t>(dice.Next() * 2.999f)]);
    for (float k : {1.0f, 0.75f, 0.5f})
      FillTiled(p, x, y, 46, Ellipse(0, 0, 44 * k, 34 * k), Color(c.r, c.g, c.b, 0.1f));
    for (const auto& [dx, a, l] : {std::tuple{-12.0f, -0.5f, 34.0f}, std::tuple{0.0f, 0.05f, 46.0f},
                                   std::tuple{12.0f, 0.55f, 30.0f}}) {
      const float w = l * 0.42f;
      const Shape crystal =
          Turned(a, [=](float u, float v) { return Rhombus(w, l)(u, v + l * 0.35f); });
      FillTiled(p, x + dx, y, l, crystal, Mix(c, Hex(0x000000), 0.35f));
      FillTiled(
          p, x + dx, y, l,
          [&](float u, float v) { return crystal(u, v) && u * std::cos(a) + v * std::sin(a) < 0; },
          c);
      FillTiled(p, x + dx, y, l, Turned(a, Ellipse(-w * 0.12f, -l * 0.4f, w * 0.08f, l * 0.16f)),
                Hex(0xffffff, 0.7f));
    }
  });
}

// Night: a starry sky with faint clouds of colour.
void NightBackdrop(Picture& p) {
  FillAll(p, Hex(0x141a38));
  Dice dice(97);
  Scatter(p, 2, dice, [&](float x, float y) {
    for (float k : {1.0f, 0.8f, 0.6f, 0.4f})
      FillTiled(p, x, y, 130, Ellipse(0, 0, 124 * k, 70 * k),
                Hex(dice.Next() < 0.5f ? 0x5a3a8a : 0x2a4a8a, 0.07f));
  });
  const std::array<unsigned, 3> tints = {0xffffff, 0xfff2b0, 0xc8dcff};
  Scatter(p, 22, dice, [&](float x, float y) {
    const float r = dice.Between(0.8f, 2.2f);
    FillTiled(p, x, y, r, Ellipse(0, 0, r, r),
              Hex(tints[static_cast<size_t>(dice.Next() * 2.999f)], dice.Between(0.5f, 1)));
  });
  Scatter(p, 5, dice, [&](float x, float y) {
    const float r = dice.Between(8, 14);
    FillTiled(p, x, y, r * 1.6f, Ellipse(0, 0, r * 0.5f, r * 0.5f), Hex(0xfff2b0, 0.25f));
    FillTiled(p, x, y, r, Sparkle(r), Hex(0xfff2b0));
  });
}

// What each room theme's stage stands on (the back paper, far below the camera), 512 x 512
// and tiling; in the order and under the names of make_rooms.py's themes.
bool Backdrops(const std::string& dir) {
  const std::string out = dir + "/Room";
  std::filesystem::create_directories(out);
  bool ok = true;
  const std::array<std::pair<const char*, void (*)(Picture&)>, 8> themes = {
      {{"kitchen", KitchenBackdrop},
       {"garden", GardenBackdrop},
       {"beach", BeachBackdrop},
       {"snow", SnowBackdrop},
       {"library", LibraryBackdrop},
       {"candy", CandyBackdrop},
       {"cave", CaveBackdrop},
       {"night", NightBackdrop}}};
  for (const auto& [name, draw] : themes) {
    Picture p(512, 512);
    draw(p);
    ok &= p.Save(out + "/backdrop_" + name + ".png");
  }
  return ok;
}

// ---- The shop ----

// A material's colour and its fur picture, if it has one, from assets/Materials.
struct Fur {
  Color colour{1};
  TexturePtr texture;
  // The colour at a point of a 128 x 128 icon, the picture tiled twice across it.
  Color At(float x, float y) const {
    if (!texture || texture->width == 0) return colour;
    int tx = static_cast<int>(x / 64 * texture->width) % texture->width;
    int ty = static_cast<int>(y / 64 * texture->height) % texture->height;
    const std::uint8_t* px = &texture->rgba[static_cast<size_t>((ty * texture->width + tx) * 4)];
    return Color(colour.r * px[0] / 255, colour.g * px[1] / 255, colour.b * px[2] / 255, 1);
  }
};

Fur ReadMaterial(const std::string& assets, const std::string& name) {
  Fur fur;
  std::ifstream in(assets + "/Materials/Cat/" + name + ".mat");
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.contains("color")) {
    std::fprintf(stderr, "make_pictures: no material %s\n", name.c_str());
    return fur;
  }
  unsigned rgb = static_cast<unsigned>(std::stoul(j["color"].get<std::string>().substr(1), nullptr, 16));
  fur.colour = Hex(rgb);
  if (j.contains("texture")) {
    std::string error;
    fur.texture = LoadPictureFile(assets + "/" + j["texture"].get<std::string>(), &error);
    if (!fur.texture) std::fprintf(stderr, "make_pictures: %s\n", error.c_str());
  }
  return fur;
}

// Fills a shape with a colour that varies over it.
void FillWith(Picture& p, const Shape& inside, const std::function<Color(float, float)>& colour) {
  for (int y = 0; y < p.t.height; ++y)
    for (int x = 0; x < p.t.width; ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
      if (n) p.Over(x, y, colour(x + 0.5f, y + 0.5f), n / 16.0f);
    }
}

// A shape drawn with a dark rim `rim` pixels wide around it.
void Outlined(Picture& p, const std::function<Shape(float)>& shape, Color body, Color rim_colour,
              float rim = 4) {
  p.Fill(shape(rim), rim_colour);
  p.Fill(shape(0), body);
}

const Color kRim = Hex(0x5a2a0c);

// A mitten with a thumb, a white cuff and a paw print on the palm.
void GloveIcon(Picture& p, Color c) {
  const Color dark = Mix(c, Hex(0x000000), 0.35f), light = Mix(c, Hex(0xffffff), 0.45f);
  auto body = [](float g) {
    return Union(Union(Ellipse(68, 50, 38 + g, 36 + g), RoundedRect(32 - g, 50, 104 + g, 96 + g, 18 + g)),
                 Ellipse(28, 70, 15 + g, 21 + g));
  };
  Outlined(p, body, c, kRim);
  p.Fill([&](float x, float y) { return body(0)(x, y) && y > 84; }, dark);
  Paw(p, 48, 34, 42, light);
  p.Fill(Ellipse(56, 26, 16, 7), Hex(0xffffff, 0.4f));
  Outlined(p, [](float g) { return RoundedRect(34 - g, 92 - g, 102 + g, 118 + g, 8 + g); },
           Hex(0xffffff), kRim);
  p.Fill(RoundedRect(38, 108, 98, 114, 3), Hex(0xd8d2cc));
}

// A sock: the leg with a white cuff and two stripes, the foot with white toe and heel.
void SockIcon(Picture& p, Color c) {
  const Color light = Mix(c, Hex(0xffffff), 0.45f);
  auto sock = [](float g) {
    return Union(RoundedRect(50 - g, 8 - g, 92 + g, 90, 10 + g),
                 RoundedRect(20 - g, 72 - g, 92 + g, 116 + g, 22 + g));
  };
  Outlined(p, sock, c, kRim);
  Shape inside = sock(0);
  p.Fill([&](float x, float y) { return inside(x, y) && y < 26; }, Hex(0xffffff));
  for (float y0 : {38.0f, 54.0f})
    p.Fill([&, y0](float x, float y) { return inside(x, y) && y >= y0 && y < y0 + 7; }, light);
  p.Fill([&](float x, float y) { return inside(x, y) && Ellipse(24, 96, 18, 24)(x, y); }, Hex(0xffffff));
  p.Fill([&](float x, float y) { return inside(x, y) && Ellipse(94, 112, 16, 14)(x, y); }, Hex(0xffffff));
  p.Fill(Ellipse(64, 20, 10, 4), Hex(0xffffff, 0.5f));
}

// A band with one ornament: a stone (slot 0), a bell of three sizes (slots 1 to 3) or a coin.
void NecklaceIcon(Picture& p, Color band, int item, const std::array<Fur, 4>& stones,
                  const std::array<Fur, 3>& bells, const std::array<Fur, 3>& coins) {
  auto ring = [](float g) {
    return [g](float x, float y) {
      float dx = (x - 64) / 44, dy = (y - 52) / 32;
      float d = std::sqrt(dx * dx + dy * dy) * 38;
      return d >= 30 - g && d <= 40 + g;
    };
  };
  Outlined(p, ring, band, kRim, 3);
  p.Fill(RoundedRect(58, 80, 70, 92, 4), kRim);
  const int tier = item / 5, slot = item % 5;
  if (item == 15 || slot == 0) {
    const Color stone = stones[static_cast<size_t>(item == 15 ? 3 : tier)].colour;
    const float s = 15 + 2.0f * tier + (item == 15 ? 3 : 0);
    auto gem = [s](float g) {
      return [s, g](float x, float y) { return std::abs(x - 64) + std::abs(y - 102) <= s + g; };
    };
    Outlined(p, gem, stone, kRim, 3);
    p.Fill([s](float x, float y) { return x < 64 && y < 102 && std::abs(x - 64) + std::abs(y - 102) <= s * 0.6f; },
           Hex(0xffffff, 0.5f));
  } else if (slot <= 3) {
    const Color bell = bells[static_cast<size_t>(tier)].colour;
    const float r = 12 + 2.0f * static_cast<float>(slot);
    Outlined(p, [r](float g) { return Ellipse(64, 90 + r, r + g, r + g); }, bell, kRim, 3);
    p.Fill(RoundedRect(64 - r * 0.7f, 92 + r * 1.2f, 64 + r * 0.7f, 95 + r * 1.2f, 1.5f), kRim);
    p.Fill(Ellipse(58, 84 + r, r * 0.35f, r * 0.25f), Hex(0xffffff, 0.55f));
  } else {
    const Color coin = coins[static_cast<size_t>(tier)].colour;
    Outlined(p, [](float g) { return Ellipse(64, 106, 17 + g, 17 + g); }, coin, kRim, 3);
    p.Fill([](float x, float y) { float d = std::hypot(x - 64, y - 106); return d >= 11 && d <= 13; },
           Mix(coin, Hex(0x000000), 0.25f));
    Paw(p, 56, 98, 16, Mix(coin, Hex(0xffffff), 0.4f));
  }
}

// A cat's face in its fur: ears, eyes, nose and whiskers.
void CatIcon(Picture& p, const Fur& fur) {
  // An ear: a triangle from its tip down to a base 44 wide on the head.
  auto ear = [](float tip, float g) {
    return [=](float x, float y) {
      float t = (y - 10 + g) / 40;  // 0 at the tip, 1 at the base
      return t >= 0 && t <= 1 && std::abs(x - tip) <= 1 + g * 1.5f + t * 21;
    };
  };
  auto head = [&](float g) {
    return Union(Ellipse(64, 76, 48 + g, 40 + g), Union(ear(34, g), ear(94, g)));
  };
  p.Fill(head(4), kRim);
  FillWith(p, head(0), [&](float x, float y) { return fur.At(x, y); });
  const Color pink = Hex(0xf49cb0);
  p.Fill([&](float x, float y) { return ear(34, -6)(x, y) && y < 48; }, pink);
  p.Fill([&](float x, float y) { return ear(94, -6)(x, y) && y < 48; }, pink);
  p.Fill(Ellipse(64, 92, 20, 13), Hex(0xffffff, 0.85f));
  for (float ex : {44.0f, 84.0f}) {
    p.Fill(Ellipse(ex, 70, 9, 11), Hex(0x1e1a22));
    p.Fill(Ellipse(ex + 3, 66, 3, 3.5f), Hex(0xffffff));
  }
  p.Fill(Ellipse(64, 86, 6, 4.5f), pink);
  for (int side = -1; side <= 1; side += 2)
    for (float dy : {0.0f, 7.0f}) {
      const float sx = static_cast<float>(side);
      p.Fill(
          [=](float x, float y) {
            float u = (x - 64) * sx;
            return u >= 26 && u <= 54 && std::abs(y - (88 + dy) - (u - 26) * (dy - 3) * 0.05f) <= 1.1f;
          },
          kRim);
    }
}

// A burst of super paw strikes, bigger and busier for the bigger packs.
void PackIcon(Picture& p, int pack) {
  const std::array<unsigned, 4> colours = {0xff9a3c, 0xf05a4a, 0xb45ae0, 0x3fa7f0};
  const Color c = Hex(colours[static_cast<size_t>(pack)]);
  const int rays = 8 + 4 * pack;
  const float outer = 48 + 4.0f * static_cast<float>(pack), inner = outer * 0.68f;
  auto burst = [=](float g) {
    return [=](float x, float y) {
      float dx = x - 64, dy = y - 64, a = std::atan2(dy, dx);
      float wave = 0.5f + 0.5f * std::cos(a * static_cast<float>(rays));
      return std::hypot(dx, dy) <= inner + (outer - inner) * wave + g;
    };
  };
  Outlined(p, burst, c, kRim, 4);
  p.Fill(Ellipse(64, 64, inner * 0.8f, inner * 0.8f), Mix(c, Hex(0xffffff), 0.35f));
  // One paw for the smallest pack, up to four in a square for the biggest.
  const std::array<std::array<std::array<float, 2>, 4>, 4> places = {{
      {{{0, 0}}},
      {{{-13, 0}, {13, 0}}},
      {{{0, -12}, {-14, 11}, {14, 11}}},
      {{{-13, -12}, {13, -12}, {-13, 12}, {13, 12}}},
  }};
  const float s = pack == 0 ? 46.0f : 28.0f;
  for (int i = 0; i <= pack; ++i) {
    const auto& at = places[static_cast<size_t>(pack)][static_cast<size_t>(i)];
    Paw(p, 64 + at[0] - s / 2, 64 + at[1] - s / 2, s, Hex(0xffffff));
  }
}

bool ShopPictures(const std::string& dir, const std::string& assets) {
  const std::string out = dir + "/Shop";
  std::filesystem::create_directories(out);
  bool ok = true;
  std::array<Fur, 4> stones;
  std::array<Fur, 3> bells, coins;
  for (int t = 0; t < 4; ++t) stones[static_cast<size_t>(t)] = ReadMaterial(assets, Format("cat_stone{0:D2}", t));
  for (int t = 0; t < 3; ++t) {
    bells[static_cast<size_t>(t)] = ReadMaterial(assets, Format("cat_bell{0:D2}", t));
    coins[static_cast<size_t>(t)] = ReadMaterial(assets, Format("cat_coin{0:D2}", t));
  }
  const std::array<const char*, 16> skins = {
      "cat_skin00_white", "cat_skin01_black", "cat_skin02_ginger", "cat_skin03_grey",
      "cat_skin04_ginger_tabby", "cat_skin05_grey_tabby", "cat_skin06_chocolate", "cat_skin07_cream",
      "cat_skin08_calico", "cat_skin09_cow", "cat_skin10_blue_grey", "cat_skin11_golden",
      "cat_skin12_pink", "cat_skin13_lavender", "cat_skin14_mint", "cat_skin15_midnight"};
  for (int k = 0; k < 16; ++k) {
    const Color item = ReadMaterial(assets, Format("cat_item{0:D2}", k)).colour;
    Picture glove(128, 128), sock(128, 128), necklace(128, 128), cat(128, 128);
    GloveIcon(glove, item);
    SockIcon(sock, item);
    NecklaceIcon(necklace, item, k, stones, bells, coins);
    CatIcon(cat, ReadMaterial(assets, skins[static_cast<size_t>(k)]));
    ok &= glove.Save(Format("{0}/icon_glove{1:D2}.png", out, k));
    ok &= sock.Save(Format("{0}/icon_boots{1:D2}.png", out, k));
    ok &= necklace.Save(Format("{0}/icon_necklace{1:D2}.png", out, k));
    ok &= cat.Save(Format("{0}/icon_cat{1:D2}.png", out, k));
  }
  for (int k = 0; k < 4; ++k) {
    Picture pack(128, 128);
    PackIcon(pack, k);
    ok &= pack.Save(Format("{0}/icon_pack{1}.png", out, k));
  }
  {  // the coin mark: a gold coin with a paw
    Picture coin(64, 64);
    coin.Fill(Ellipse(32, 32, 31, 31), Hex(0x8a5a10));
    coin.Fill(Ellipse(32, 32, 27, 27), Hex(0xffcc33));
    coin.Fill([](float x, float y) { float d = std::hypot(x - 32, y - 32); return d >= 19 && d <= 21.5f; },
              Hex(0xd89a20));
    Paw(coin, 21, 20, 22, Hex(0xfff0a0));
    coin.Fill(Ellipse(24, 18, 8, 4), Hex(0xffffff, 0.45f));
    ok &= coin.Save(out + "/icon_coin.png");
  }
  {  // the sold-out mark: owned, a white tick on green
    Picture tick(64, 64);
    tick.Fill(Ellipse(32, 32, 31, 31), kRim);
    tick.Fill(Ellipse(32, 32, 27, 27), Hex(0x5cc94a));
    tick.Fill(Union(Segment(18, 33, 28, 43, 4.5f), Segment(28, 43, 47, 22, 4.5f)), Hex(0xffffff));
    ok &= tick.Save(out + "/icon_soldout.png");
  }
  // The shop screen's page buttons: a cream card on a brown rim with a lip below.
  for (const auto& [name, w, h] : {std::tuple{"shop_button", 280, 190}, std::tuple{"shop_button_wide", 580, 130}}) {
    Picture face(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    face.Fill(RoundedRect(0, 0, fw, fh, 30), kRim);
    face.Fill(RoundedRect(6, 6, fw - 6, fh - 6, 24), Hex(0xe0b070));
    face.Fill(RoundedRect(6, 6, fw - 6, fh - 16, 24), Hex(0xfff4e0));
    face.Fill(RoundedRect(16, 12, fw - 16, fh * 0.3f, 12), Hex(0xffffff, 0.6f));
    ok &= face.Save(out + "/" + name + ".png", vec4(32, 32, 32, 60), vec4(6, 16, 6, 6));
  }
  {  // the preview cat's round stand
    Picture stand(320, 96);
    stand.Fill(Ellipse(160, 52, 158, 42), Hex(0x7a3410));
    stand.Fill(Ellipse(160, 44, 150, 34), Hex(0xc8742c));
    stand.Fill(Ellipse(160, 40, 140, 28), Hex(0xffb35c));
    stand.Fill(Ellipse(130, 32, 70, 10), Hex(0xffffff, 0.3f));
    ok &= stand.Save(out + "/shop_stand.png");
  }
  return ok;
}

}  // namespace
}  // namespace ps

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR [ASSETS_DIR]\n");
    return 2;
  }
  // Relative paths would name the data folder.
  std::string dir = std::filesystem::absolute(argv[1]).string();
  std::string assets = argc == 3 ? std::filesystem::absolute(argv[2]).string() : dir + "/..";
  std::filesystem::create_directories(dir);
  bool ok = ps::Logos(dir) && ps::Mask(dir) && ps::Icons(dir) && ps::Faces(dir) &&
            ps::ButtonIcons(dir) && ps::Battle(dir) && ps::EndPanels(dir) &&
            ps::SettingPictures(dir) && ps::BonusPictures(dir) && ps::ShopPictures(dir, assets) &&
            ps::Backdrops(dir) && ps::SaveSlices(dir);
  return ok ? 0 : 1;
}
