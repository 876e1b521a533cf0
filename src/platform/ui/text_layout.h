#pragma once
// Text with FreeType over the system fonts: UTF-8, line breaks, word wrap, alignment and
// <size=N> markup, laid out headless; glyphs are drawn from one atlas texture.
//
// The font the game calls "Arial.ttf" (and an empty name) is Noto Sans CJK with the face of
// the display language; any other name starts with DejaVu Sans. Both fall back through the
// other faces, and a character that no font has is a box (logged once).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/texture.h"

namespace ps::text {

// The CJK face "Arial.ttf" starts with: the script of the language shown. The game picks
// it from its display language; the other CJK faces follow as fallbacks.
enum class CjkFace { Japanese, SimplifiedChinese, TraditionalChinese };
void SetCjkFace(CjkFace face);
CjkFace CurrentCjkFace();

enum class Align {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct Options {
  std::string font = "Arial.ttf";
  float size = 14;  // in layout units
  float line_spacing = 1;
  Align align = Align::UpperLeft;
  vec2 box{0};  // layout units; a width of 0 never wraps
  bool wrap = true;
  bool rich = true;       // <size=N> markup
  float tag_scale = 1;    // multiplies the N of <size=N> (texts written for a smaller screen)
  float pixel_scale = 1;  // pixels per layout unit (glyphs are rasterised at size x scale)
  std::optional<CjkFace> cjk;  // empty: the current one
  // The width of an outline around the glyphs, in pixels (0: none). Each glyph's outline is
  // its own shape grown by this much on every side, so that it stays even around thin
  // strokes; it is at least a pixel wide.
  float outline = 0;
};

struct PlacedGlyph {
  vec2 min, max;         // layout units, origin at the box's top left, y down
  vec2 uv_min, uv_max;   // in the atlas, (0, 0) at its top left
  bool missing = false;  // draw a box
  // The glyph's outline, when one was asked for (empty otherwise).
  vec2 outline_min{0}, outline_max{0};
  vec2 outline_uv_min{0}, outline_uv_max{0};
};

// Where a caret stands before a character, in layout units like the glyphs.
struct CaretStop {
  vec2 top{0};
  float height = 0;  // down from the top: the line's height
};

struct Layout {
  std::vector<PlacedGlyph> glyphs;
  // One stop before each character of the text (markup and carriage returns left out), then
  // one after the last.
  std::vector<CaretStop> carets;
  vec2 extent{0};  // width of the widest line, height of all lines
  int lines = 0;
  std::vector<char32_t> missing;  // characters no font has, each once
};

Layout LayOut(std::string_view utf8, const Options& options);
// Characters of the text (markup removed) that no font of the chain has.
std::vector<char32_t> MissingGlyphs(std::string_view utf8, std::string_view font = "Arial.ttf",
                                    std::optional<CjkFace> cjk = {});
// The family name of the first face the chain uses ("Noto Sans CJK SC", "DejaVu Sans").
std::string PrimaryFamily(std::string_view font, std::optional<CjkFace> cjk = {});
// Removes the markup that LayOut understands.
std::string StripMarkup(std::string_view utf8);

// The atlas the glyph quads point into (RGBA white with coverage in alpha).
const TexturePtr& GlyphAtlas();
// Changes when the atlas starts again; layouts made before point at stale places.
std::uint64_t AtlasEpoch();

}  // namespace ps::text
