#pragma once
// The attack button (component Joybutton on the scene object "Joybutton"): a tap is a paw
// attack, holding fills the charge gauge in 2.25 s, letting go at full charge fires the
// special attack. The press and release handlers are bound to the button's pointer events in
// the scene; the keyboard's and gamepad's attack button press it too.
//
// ButtonDown is a one-frame pulse: set by the press, read by the cat's frame step, cleared by
// this component's frame step, which runs after the cat's.
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Cat;
class Image;
class Slider;
class SoundController;

class Joybutton : public Component {
 public:
  static constexpr float kChargeSeconds = 2.25f;
  static constexpr Color kChargingColor{0.39607844f, 1, 0.4f, 1};
  static constexpr Color kFullColor{0.8627451f, 1, 0, 1};
  static constexpr Color kFiredColor{1, 0.40392157f, 0.40392157f, 1};

  bool ButtonDown = false;   // pressed: a paw attack
  bool ButtonDown2 = false;  // released at full charge: the special attack fires
  bool ButtonPress = false;  // held
  float AttackPower = 0;     // charge 0..1; during the dash the time left
  Handle<ps::Cat> Cat;
  Handle<Slider> GaugeSlider;  // "CanvasGame/AttackPower/Slider"
  Handle<Object> GaugeFill;    // "CanvasGame/AttackPower/Slider/Fill Area/Fill"
  Handle<Image> GaugeFillImage;
  Handle<ps::SoundController> SoundController;

  void OnClickButtonDown();
  void OnClickButtonUp();

  void OnCreate() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<Joybutton>& b);

 private:
  bool Ignored() const;
  void SetFillColor(const Color& c);
  bool key_held_ = false;  // the keyboard's or gamepad's attack button, last frame
};

}  // namespace ps
