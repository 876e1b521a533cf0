#pragma once
// How battle components reach the scene: the battle camera, and interface elements placed
// over a point of the world as the battle camera sees it. Other objects: FindOnObject (world.h).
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

// The battle camera, or nullptr (logged).
Camera* BattleCamera(std::string_view who);

// Puts the pivot of an element of a canvas at the screen point of `world` through `camera`,
// raised by `rise` canvas units (pixels of the 1280 x 720 layout). False, and nothing moved,
// without a camera or a canvas above the element.
bool PlaceOverWorldPoint(Rect& rect, const Camera* camera, const vec3& world, float rise = 0);

}  // namespace ps
