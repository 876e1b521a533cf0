#include "battle/joybutton.h"

#include "battle/cat.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {

bool Joybutton::Ignored() const { return World::TimeScale() == 0 || Params::isStageClear; }

void Joybutton::OnClickButtonDown() {
  if (Ignored()) return;
  ButtonDown = true;
  ButtonPress = true;
  transform().SetLocalScale(vec3(1.1f, 1.1f, 1));
}

void Joybutton::OnClickButtonUp() {
  if (Ignored()) return;
  ButtonPress = false;
  transform().SetLocalScale(vec3(1));
}

void Joybutton::SetFillColor(const Color& c) {
  if (Image* i = GaugeFillImage.Get()) i->color = c;
}

void Joybutton::OnCreate() {
  Cat = FindOnObject<ps::Cat>("Cat", "Joybutton");
  GaugeSlider = FindOnObject<Slider>("CanvasGame/AttackPower/Slider", "Joybutton");
  if (Object* o = FindObject("CanvasGame/AttackPower/Slider/Fill Area/Fill", "Joybutton")) {
    GaugeFill = Handle<Object>(o);
    GaugeFillImage = Handle<Image>(o->Get<Image>());
  }
  SetFillColor(kChargingColor);
  if (GaugeFill) GaugeFill->SetActive(false);
  SoundController = FindOnObject<ps::SoundController>("SoundController", "Joybutton");
}

void Joybutton::OnFrame() {
  if (Ignored()) {
    // Keep following the key while input is ignored, so a key that went down meanwhile makes no
    // press afterwards until it is let go and pressed again.
    key_held_ = world().Input().attack_held;
    return;
  }
  ps::Cat* cat = Cat.Get();
  Cat::ModeType mode = cat ? cat->Mode : Cat::ModeType::Normal;
  if (mode == Cat::ModeType::Damage) {
    ButtonDown = ButtonDown2 = ButtonPress = false;
    AttackPower = 0;
    if (SoundController) SoundController->SeCatSpecialChargeStop();
  } else if (mode == Cat::ModeType::Normal) {
    bool held = ButtonPress;
    ButtonDown = ButtonDown2 = false;
    if (held) {
      // At 60 frames a second this adds about 0.0074 a frame, so the gauge is full after some 135
      // frames.
      AttackPower += world().DeltaTime() / kChargeSeconds;
      if (AttackPower > 1) {
        // Exactly 1, because the release below tells a full charge from a partial one by comparing
        // with 1.
        AttackPower = 1;
        SetFillColor(kFullColor);
      }
    } else if (AttackPower != 1) {
      AttackPower = 0;
      if (SoundController) SoundController->SeCatSpecialChargeStop();
    } else {
      // AttackPower stays 1 here, so ButtonDown2 rises again each frame until the mode leaves
      // Normal or the charge is changed elsewhere.
      SetFillColor(kFiredColor);
      ButtonDown2 = true;
    }
  }
  if (Slider* s = GaugeSlider.Get()) s->SetValue(AttackPower);
  if (Object* fill = GaugeFill.Get()) {
    if (AttackPower != 0 && !fill->ActiveSelf()) {
      // The fill may still carry the full or fired colour of the charge before.
      SetFillColor(kChargingColor);
      fill->SetActive(true);
    } else if (AttackPower == 0 && fill->ActiveSelf()) {
      fill->SetActive(false);
    }
  }
  // The keyboard's and gamepad's button, after the clearing above so the cat sees the press
  // in the next frame.
  bool key = world().Input().attack_held;
  if (key && !key_held_) OnClickButtonDown();
  if (!key && key_held_) OnClickButtonUp();
  key_held_ = key;
}

void Joybutton::Describe(TypeBuilder<Joybutton>& b) {
  // After the cat's frame step: the cat must see the press pulse before it is cleared.
  b.Order(-10)
      .Method("OnClickButtonDown", &Joybutton::OnClickButtonDown)
      .Method("OnClickButtonUp", &Joybutton::OnClickButtonUp);
}

}  // namespace ps
