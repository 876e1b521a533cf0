/*
 * Turns a held press into a pair of axes and mixes them into the world's input. OnPointerDown
 * starts the hold; OnFrame then follows the pointer, ends the hold once it is up and writes the
 * sum. Follow leaves its result in axes_, and Write adds that to the shared input.
 */
#include "platform/ui/touch_stick.h"

#include <algorithm>

#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace ps {

void TouchStick::OnCreate() {
  if (Object* k = object().Find("Knob")) knob_ = Handle<Rect>(k->Get<Rect>());
}

void TouchStick::OnPointerDown(const PointerEvent& e) {
  held_ = true;
  Follow(e.position);
}

void TouchStick::Follow(const vec2& screen) {
  Rect* rect = object().Get<Rect>();
  vec2 local;
  if (!rect || !rect->ScreenToLocal(screen, local)) return;
  // The centre of the ring, in the rectangle's space around its pivot.
  const vec2 centre = (rect->LocalMin() + rect->LocalMax()) * 0.5f;
  // For a 200 by 200 ring and reach 0.6 the radius is 60: an offset of (90, 0) is cut to (60, 0),
  // giving axes (1, 0). The floor of 1 avoids a division by zero.
  const float radius = std::max(1.0f, std::min(rect->Size().x, rect->Size().y) * 0.5f * reach);
  vec2 offset = local - centre;
  if (float d = glm::length(offset); d > radius) offset *= radius / d;
  axes_ = offset / radius;
  if (Rect* k = knob_.Get()) k->SetAnchoredPosition(offset);
}

void TouchStick::Let() {
  held_ = false;
  axes_ = vec2(0);
  if (Rect* k = knob_.Get()) k->SetAnchoredPosition(vec2(0));
}

void TouchStick::Write() {
  InputState& in = world().Input();
  // Our share of last frame comes off again, unless the axes have been written afresh since.
  const vec2 now(in.horizontal, in.vertical);
  if (!wrote_ || now != written_) base_ = now;
  written_ = glm::clamp(base_ + axes_, vec2(-1), vec2(1));
  wrote_ = true;
  in.horizontal = written_.x;
  in.vertical = written_.y;
}

void TouchStick::OnFrame() {
  const PointerState& p = world().Input().pointer;
  if (held_) {
    if (p.down || p.released) Follow(p.position);
    if (!p.down) Let();
  }
  // After a release wrote_ is still set, so one last Write with zero axes takes the share out.
  if (held_ || wrote_) Write();
  if (!held_ && axes_ == vec2(0)) wrote_ = false;
}

void TouchStick::Describe(TypeBuilder<TouchStick>& t) {
  t.Order(kExecutionOrder).Field("reach", &TouchStick::reach);
}

}  // namespace ps
