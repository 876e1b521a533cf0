#pragma once
// The on-screen move stick for a touch screen, or the mouse on the desktop: a press on its
// ring takes the first touch, and while the touch is held the knob (the child "Knob") follows
// it within the ring and the stick axes get the knob's offset, -1 to 1 on each axis (right
// and up positive), added to what the keys and the gamepad give and clamped. Letting go
// puts the knob back and the stick's share to 0.
//
// It takes its frame step before the game's components, so that they read the axes of the
// same frame.
#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/ui/ui.h"

namespace ps {

class TouchStick : public Component, public PointerHandler {
 public:
  static constexpr int kExecutionOrder = -1000;

  // The knob's reach, as a fraction of the ring's half size.
  float reach = 0.6f;

  void OnCreate() override;
  void OnFrame() override;
  void OnDisabled() override { Let(); }
  void OnPointerDown(const PointerEvent& e) override;

  bool Held() const { return held_; }
  vec2 Axes() const { return axes_; }
  static void Describe(TypeBuilder<TouchStick>& t);

 private:
  void Follow(const vec2& screen);
  void Let();
  void Write();
  Handle<Rect> knob_;
  bool held_ = false;
  vec2 axes_{0};
  // The axes as this stick last left them, and what they held before its share.
  vec2 written_{0}, base_{0};
  bool wrote_ = false;
};

}  // namespace ps
