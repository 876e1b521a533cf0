#pragma once
// The one enemy health bar of the battle: a slider on the battle canvas, on the scene object
// "EnemyPower", that floats over the enemy hit last and shows the fraction of its hit points
// left.
//
// How an enemy uses it:
//   - at its start step:   bar_ = EnemyPower::Find();     (logged and nullptr if absent)
//   - a hit it survives:   bar_->ShowPower(&object(), vec3(0, k * (1 + 0.25f * Size), 0),
//                                          PowerValue, Power);
//   - the hit that kills:  bar_->DisablePower(&object());
// Keep `bar_` as a Handle<EnemyPower>. DisablePower hides the bar only while it follows that
// enemy, so one enemy's death never hides the bar of another hit later. The bar holds its
// enemy by a weak handle: an enemy destroyed without DisablePower simply hides it.
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Camera;
class Rect;
class Slider;

class EnemyPower : public Component {
 public:
  Handle<ps::Rect> Rect;
  Handle<ps::Camera> Camera;
  Handle<Object> SliderObject;  // child "Slider"
  Handle<ps::Slider> Slider;
  Handle<Object> Target;  // the enemy followed
  vec3 Offset{0};         // from the enemy's position to the bar's anchor
  bool Enable = false;

  // The bar of the scene object "EnemyPower".
  static EnemyPower* Find();

  void ShowPower(Object* target, const vec3& offset, float full, float current);
  void DisablePower(const Object* target);

  void OnCreate() override;
  // Placed after every frame step, so it sits over where the enemy and the camera ended up.
  void OnLateFrame() override;

 private:
  void Place();
  void Hide();
};

}  // namespace ps
