#pragma once
// What the UI hands to the renderer each frame: textured quads in screen pixels, in draw
// order (canvases by sorting order, then stack order).
#include <functional>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/texture.h"

namespace ps {

class World;

struct UiQuad {
  vec2 pos[4];   // screen pixels, origin at the top left: top-left, top-right, bottom-right, bottom-left
  vec2 uv[4];    // texture coordinates, (0, 0) at the picture's top left
  Color color{1};
  const Texture* texture = nullptr;  // nullptr: plain colour
  bool clamp = true;                 // edge pixels repeated outward
  int clip = -1;                     // index of a scissor rectangle in UiDrawList::clips, or -1
};

struct UiClip {
  vec2 min, max;  // screen pixels
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiClip> clips;
  void Clear() {
    quads.clear();
    clips.clear();
  }
};

// The UI system registers how it fills the list; the renderer asks for it after the 3D pass.
using UiDrawSource = std::function<void(World&, UiDrawList&)>;
void SetUiDrawSource(UiDrawSource source);
void CollectUiDraw(World& world, UiDrawList& out);

}  // namespace ps
