/*
 * Keeps one slider over the enemy hit last. ShowPower sets the target and the value, OnLateFrame
 * places the bar again while Enable is set, and Hide ends this when the enemy dies or its handle
 * runs empty.
 */
#include "battle/enemy_power.h"

#include "battle/scene_links.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace ps {

EnemyPower* EnemyPower::Find() { return FindOnObject<EnemyPower>("EnemyPower", "enemy"); }

void EnemyPower::OnCreate() {
  Camera = BattleCamera("EnemyPower");
  Rect = object().Get<ps::Rect>();
  Object* slider = object().Find("Slider");
  SliderObject = slider;
  Slider = slider ? slider->Get<ps::Slider>() : nullptr;
  if (!Slider) LogError("EnemyPower: no slider on the child 'Slider' of '" + object().Path() + "'");
  // Only the child is switched off, not the object that carries this component.
  if (slider) slider->SetActive(false);
}

void EnemyPower::ShowPower(Object* target, const vec3& offset, float full, float current) {
  Target = target;
  Offset = offset;
  Enable = true;
  if (Object* s = SliderObject.Get()) s->SetActive(true);
  // 30 of 120 points gives 0.25; a full value of 0 or less shows an empty bar instead of dividing.
  if (ps::Slider* s = Slider.Get()) s->SetValue(full > 0 ? current / full : 0);
  Place();
}

void EnemyPower::DisablePower(const Object* target) {
  // The null test matters once Target is empty, because a null argument would then compare equal.
  if (Target.Get() != target || !target) return;
  Hide();
}

void EnemyPower::OnLateFrame() {
  if (!Enable) return;
  if (!Target) {
    // Its enemy was removed without asking: nothing left to float over.
    Hide();
    return;
  }
  Place();
}

void EnemyPower::Place() {
  Object* target = Target.Get();
  ps::Rect* rect = Rect.Get();
  if (target && rect) PlaceOverWorldPoint(*rect, Camera.Get(), target->transform().Position() + Offset);
}

void EnemyPower::Hide() {
  Enable = false;
  if (Object* s = SliderObject.Get()) s->SetActive(false);
}

}  // namespace ps
