#pragma once
// How battle components reach the scene: components on objects found by name, and
// interface elements placed over a point of the world as the battle camera sees it.
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/base/math.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace ps {

class Camera;
class Rect;

// The battle camera and the canvas whose elements float over the world.
inline constexpr std::string_view kBattleCamera = "Main Camera Game";
inline constexpr std::string_view kBattleCanvas = "CanvasGame";

// The component T of the active scene object of that name. A missing object or component is
// logged (naming `who` asks) and gives nullptr; callers then leave that part out.
template <typename T>
T* FindOnObject(std::string_view name, std::string_view who) {
  Object* o = ps::Find(name);
  T* t = o ? o->Get<T>() : nullptr;
  if (!t)
    LogError(std::string(who) + ": no " + (o ? "component on the object '" : "object '") +
             std::string(name) + "'");
  return t;
}

// The battle camera, or nullptr (logged).
Camera* BattleCamera(std::string_view who);

// Puts the pivot of an element of a canvas at the screen point of `world` through `camera`,
// raised by `rise` canvas units (pixels of the 1280 x 720 layout). False, and nothing moved,
// without a camera or a canvas above the element.
bool PlaceOverWorldPoint(Rect& rect, const Camera* camera, const vec3& world, float rise = 0);

}  // namespace ps
