// A text's outline hugs every stroke of every glyph the same width on all sides, at the
// text and outline sizes the screens use and the pixel scales of small and large windows:
// the thin strokes of kana and hanzi get a full ring, not a shadow to one side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/text_layout.h"

namespace ps {
namespace {

struct Case {
  float size;     // layout units
  float outline;  // layout units
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.size << " with " << c.outline; }

// Coverage (0 to 255) of a text's glyphs or of their outlines, in the pixels of the window.
class Mask {
 public:
  Mask(int w, int h) : w_(w), h_(h), a_(static_cast<size_t>(w * h), 0) {}
  void Draw(vec2 min_px, vec2 uv_min, vec2 uv_max) {
    const Texture& atlas = *text::GlyphAtlas();
    const int ax = static_cast<int>(std::lround(uv_min.x * static_cast<float>(atlas.width)));
    const int ay = static_cast<int>(std::lround(uv_min.y * static_cast<float>(atlas.height)));
    const int gw =
        static_cast<int>(std::lround((uv_max.x - uv_min.x) * static_cast<float>(atlas.width)));
    const int gh =
        static_cast<int>(std::lround((uv_max.y - uv_min.y) * static_cast<float>(atlas.height)));
    const int x0 = static_cast<int>(std::lround(min_px.x)),
              y0 = static_cast<int>(std::lround(min_px.y));
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        const int X = x0 + x, Y = y0 + y;
        if (X < 0 || Y < 0 || X >= w_ || Y >= h_) continue;
        const std::uint8_t v =
            atlas.rgba[(static_cast<size_t>(ay + y) * static_cast<size_t>(atlas.width) +
                        static_cast<size_t>(ax + x)) *
                           4 +
                       3];
        std::uint8_t& d = a_[static_cast<size_t>(Y * w_ + X)];
        d = std::max(d, v);
      }
  }
  int At(int x, int y) const {
    return x < 0 || y < 0 || x >= w_ || y >= h_ ? 0 : a_[static_cast<size_t>(y * w_ + x)];
  }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  std::vector<std::uint8_t> a_;
};

// Coverage thresholds that keep the edges' smoothing out of the count: a pixel well inside a
// stroke, an outline that is there, an edge of either.
constexpr int kInked = 192, kReached = 96, kEdge = 64;

class TextOutlineTest : public ::testing::TestWithParam<Case> {};

TEST_P(TextOutlineTest, RingsEveryStrokeEvenly) {
  const Case c = GetParam();
  struct Sample {
    const char* words;
    text::CjkFace face;
  };
  const Sample samples[] = {{"超級爪擊", text::CjkFace::TraditionalChinese},
                            {"超级爪击", text::CjkFace::SimplifiedChinese},
                            {"スーパーツシノ", text::CjkFace::Japanese},
                            {"ilj Súper", text::CjkFace::Japanese}};
  for (float scale : {0.47f, 0.72f, 1.0f}) {
    const float r = std::max(1.0f, c.outline * scale);  // the outline in pixels
    for (const Sample& s : samples) {
      SCOPED_TRACE(std::string(s.words) + " at a pixel scale of " + std::to_string(scale));
      text::Options o;
      o.size = c.size;
      o.pixel_scale = scale;
      o.outline = c.outline * scale;
      o.cjk = s.face;
      o.wrap = false;
      const text::Layout l = text::LayOut(s.words, o);
      ASSERT_FALSE(l.glyphs.empty());
      const int pad = static_cast<int>(std::ceil(r)) + 4;
      Mask fill(static_cast<int>(l.extent.x * scale) + 2 * pad,
                static_cast<int>(l.extent.y * scale) + 2 * pad);
      Mask ring(fill.w(), fill.h());
      for (const auto& g : l.glyphs) {
        ASSERT_NE(g.outline_max, g.outline_min) << "a glyph without its outline";
        fill.Draw(g.min * scale + vec2(pad), g.uv_min, g.uv_max);
        ring.Draw(g.outline_min * scale + vec2(pad), g.outline_uv_min, g.outline_uv_max);
      }
      // From every inked pixel the outline reaches its width straight out on each side,
      // and most of it along the diagonals.
      const int ax = static_cast<int>(std::floor(r)),
                dg = static_cast<int>(std::floor(r * 0.7071f));
      const int steps[8][2] = {{ax, 0},  {-ax, 0},  {0, ax},   {0, -ax},
                               {dg, dg}, {dg, -dg}, {-dg, dg}, {-dg, -dg}};
      int gaps = 0, inked = 0;
      for (int y = 0; y < fill.h(); ++y)
        for (int x = 0; x < fill.w(); ++x) {
          if (fill.At(x, y) < kInked) continue;
          ++inked;
          for (const auto& d : steps)
            if (ring.At(x + d[0], y + d[1]) < kReached) ++gaps;
        }
      ASSERT_GT(inked, 0);
      EXPECT_EQ(gaps, 0) << "of " << inked << " inked pixels, " << gaps
                         << " steps out find no outline";
      // And no further on one side than on the other: the ring's box is the ink's grown alike.
      int lo[2] = {1 << 20, 1 << 20}, hi[2] = {-1, -1}, olo[2] = {1 << 20, 1 << 20},
          ohi[2] = {-1, -1};
      for (int y = 0; y < fill.h(); ++y)
        for (int x = 0; x < fill.w(); ++x) {
          if (fill.At(x, y) >= kEdge)
            lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y), hi[0] = std::max(hi[0], x),
            hi[1] = std::max(hi[1], y);
          if (ring.At(x, y) >= kEdge)
            olo[0] = std::min(olo[0], x), olo[1] = std::min(olo[1], y),
            ohi[0] = std::max(ohi[0], x), ohi[1] = std::max(ohi[1], y);
        }
      for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(lo[k] - olo[k], r, 1.5) << (k ? "above" : "on the left");
        EXPECT_NEAR(ohi[k] - hi[k], r, 1.5) << (k ? "below" : "on the right");
      }
    }
  }
}

// The sizes of the outlined labels of the screens, from the smallest to the go sign's.
INSTANTIATE_TEST_SUITE_P(Sizes, TextOutlineTest,
                         ::testing::Values(Case{18, 1}, Case{26, 2}, Case{26, 3}, Case{40, 3},
                                           Case{64, 3}, Case{120, 4}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return "Size" + std::to_string(static_cast<int>(i.param.size)) +
                                  "Outline" + std::to_string(static_cast<int>(i.param.outline));
                         });

}  // namespace
}  // namespace ps
