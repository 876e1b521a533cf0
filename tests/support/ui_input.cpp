/*
 * Turns taps and drags into pointer input for the UI. TapAt and TapObject dispatch straight to the
 * UiSystem without stepping a frame, while TapInFrames and Drag write the world's pointer and step
 * the harness.
 */
#include "support/ui_input.h"

#include <algorithm>

#include "platform/app/input.h"
#include "platform/ui/ui.h"

namespace ps::test {

Object* TapAt(World& world, const vec2& screen) {
  auto* ui = world.GetSystem<UiSystem>();
  // Brings the rectangles up to date before the press looks for its target.
  ui->Layout();
  PointerState down;
  down.down = down.pressed = true;
  down.position = screen;
  down.touch_count = 1;
  ui->Dispatch(down);
  PointerState up;
  up.released = true;
  up.position = screen;
  return ui->Dispatch(up);
}

bool TapObject(World& world, Object& object) {
  world.GetSystem<UiSystem>()->Layout();
  Rect* r = object.Get<Rect>();
  if (!r || !r->GetCanvas()) return false;
  Object* clicked = TapAt(world, r->ScreenCenter());
  // A click may land on a handler above or below the object, so both directions of the tree count.
  return clicked &&
         (clicked == &object || object.IsChildOf(clicked) || clicked->IsChildOf(&object));
}

bool TapInFrames(Harness& h, Object& object) {
  World& w = h.world();
  w.GetSystem<UiSystem>()->Layout();
  Rect* r = object.Get<Rect>();
  if (!r || !r->GetCanvas()) return false;
  // Read once, so press and release share a point even if the object moves between the frames.
  const vec2 at = r->ScreenCenter();
  PointerState& p = w.Input().pointer;
  PressPointer(p, at, 1);
  h.Step();
  ReleasePointer(p, at, 0);
  h.Step();
  return true;
}

void Drag(Harness& h, const vec2& from, const vec2& to, int frames) {
  PointerState& p = h.world().Input().pointer;
  p = {};
  p.down = p.pressed = true;
  p.position = from;
  p.touch_count = 1;
  h.Step();
  // From 0 to 40 in 4 frames the step is 10: positions 10, 20, 30, and the release at 40. `frames`
  // must be at least 1, since the loop makes the release.
  vec2 step = (to - from) / static_cast<float>(std::max(frames, 1));
  for (int i = 1; i <= frames; ++i) {
    p.down = i < frames;
    p.released = i == frames;
    p.touch_count = p.down ? 1 : 0;
    p.position = from + step * static_cast<float>(i);
    p.delta = step;
    h.Step();
  }
}

}  // namespace ps::test
