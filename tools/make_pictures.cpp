// Draws the game's own pictures: the logo in five languages, the screen transition's mask,
// the pager's icons and the promotion board's stand-in. The output depends only on this code
// and the installed fonts.
//
//   build/debug/make_pictures assets/Textures
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/math.h"
#include "platform/render/texture.h"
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
};

Color Hex(unsigned rgb, float a = 1) {
  return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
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

}  // namespace
}  // namespace ps

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pictures OUTPUT_DIR\n");
    return 2;
  }
  // Relative paths would name the data folder.
  std::string dir = std::filesystem::absolute(argv[1]).string();
  bool ok = ps::Logos(dir) && ps::Mask(dir) && ps::Icons(dir);
  return ok ? 0 : 1;
}
