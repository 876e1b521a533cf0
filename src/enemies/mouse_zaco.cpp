/*
 * Walks an enemy towards the cat in small turning steps, and hands each hit to the shared walker
 * damage routine, whose spin takes over the frame step while it lasts.
 */
#include "enemies/mouse_zaco.h"

namespace ps {

namespace {
constexpr const char* kWalk = "mouse_zaco_walk";
constexpr const char* kDamage = "mouse_zaco_damage";
}  // namespace

void MouseZaco::OnStart() {
  rig.Take(*this, "mouse_zaco_001", Material);
  rig.Play(kWalk, 1.5f);
  LinkScene(Cat, EnemyPower, SoundController);
  StartBySize(*this);
}

void MouseZaco::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (SpinWhileDamaged(*this, dt)) return;
  if (WaitCnt >= 0.8f) HomingStep(t, rig.CatPosition(), dt * AngleSpeed, dt * MoveSpeed);
  if (Power != 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  // Marks the hit as being handled before the routine starts; InDamageMode reports it from here
  // on.
  Mode = ModeType::Damage;
  if (DamageFlg == 1) CountPawHit(ComboTextPrefab, t.Position() + vec3(0, t.LocalScale().y, 0));
  StartRoutine(coroutineDamage());
}

Routine MouseZaco::coroutineDamage() { return WalkerDamage(*this, {kWalk, 1.5f, kDamage, 2}); }

void MouseZaco::Describe(TypeBuilder<MouseZaco>& t) { DescribeEnemy(t); }

}  // namespace ps
