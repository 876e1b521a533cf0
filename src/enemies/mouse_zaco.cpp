#include "enemies/mouse_zaco.h"

#include "core/sound_controller.h"

namespace ps {

namespace {
constexpr const char* kWalk = "mouse_zaco_walk";
constexpr const char* kDamage = "mouse_zaco_damage";
}  // namespace

MouseZaco::MouseZaco()
    : Walker({.coin = 1, .angle_speed = 5, .move_speed = 3, .power_value = 2},
             {kWalk, 1.5f, kDamage, 2}) {}

void MouseZaco::OnStart() {
  rig.Take(*this, "mouse_zaco_001", Material);
  rig.Play(kWalk, 1.5f);
  LinkScene();
  StartBySize();
}

void MouseZaco::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (SpinWhileDamaged(dt)) return;
  if (WaitCnt >= 0.8f) HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
  if (Power != 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  EnterDamage();
  StartRoutine(coroutineDamage());
}

void MouseZaco::Describe(TypeBuilder<MouseZaco>& t) { DescribeEnemy(t); }

}  // namespace ps
