/*
 * Works out the touch phase and position from the world's pointer state, read afresh on each call.
 * Without a current world the answers are those for no touch.
 */
#include "battle/screen_touch_controller.h"

#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace ps {

vec3 ScreenTouchController::TouchPosition{0};

namespace {
const PointerState* Pointer() {
  World* w = World::Current();
  return w ? &w->Input().pointer : nullptr;
}
// A touch is on the screen while it is held and in the frame it ends.
bool Touching(const PointerState& p) { return p.down || p.released; }
}  // namespace

ScreenTouchController::TouchInfo ScreenTouchController::GetTouch() {
  const PointerState* p = Pointer();
  if (!p || !Touching(*p)) return TouchInfo::None;
  // A press and release within one frame counts as Ended, so a quick tap may show no Began.
  if (p->pressed && !p->released) return TouchInfo::Began;
  if (p->released) return TouchInfo::Ended;
  return p->delta != vec2(0) ? TouchInfo::Moved : TouchInfo::Stationary;
}

vec3 ScreenTouchController::GetTouchPosition() {
  const PointerState* p = Pointer();
  if (!p || !Touching(*p)) return vec3(0);
  TouchPosition = vec3(p->position, 0);
  return TouchPosition;
}

vec3 ScreenTouchController::GetTouchWorldPosition(const Camera& camera) {
  // Without a touch this converts pixel (0, 0, 0); ask GetTouch first.
  return camera.ScreenToWorldPoint(GetTouchPosition());
}

}  // namespace ps
