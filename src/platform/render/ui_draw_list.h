#pragma once
// What the UI hands to the renderer each frame: textured quads in screen pixels and the 3D
// models among them, in draw order (canvases by sorting order, then stack order).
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

struct Material;
class Object;
enum class MeshKind;

// One mesh of a model in the UI, in canvas units: x right, y up, z into the screen.
struct UiMesh {
  MeshKind mesh;
  const Material* material;
  mat4 model;
};

// A 3D model among the UI's quads (an item under a button): drawn over the quads before it
// and under those after it, inside its clip rectangle, its parts hiding each other by depth.
struct UiModel {
  size_t first_quad = 0;  // drawn after quads [0, first_quad)
  int clip = -1;          // index into UiDrawList::clips, or -1
  float scale = 1;        // screen pixels per canvas unit
  // The canvas's axes as world directions (those of its camera): light and reflections
  // fall on the model as on one in front of that camera.
  quat to_world = kIdentity;
  std::vector<UiMesh> meshes;
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiClip> clips;
  std::vector<UiModel> models;  // by first_quad
  // Roots of what the UI draws: the 3D pass leaves what lies under them alone.
  std::vector<const Object*> roots;
  void Clear() {
    quads.clear();
    clips.clear();
    models.clear();
    roots.clear();
  }
};

// The UI system registers how it fills the list; the renderer asks for it after the 3D pass.
using UiDrawSource = std::function<void(World&, UiDrawList&)>;
void SetUiDrawSource(UiDrawSource source);
void CollectUiDraw(World& world, UiDrawList& out);

}  // namespace ps
