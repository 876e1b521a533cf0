#pragma once
// The base of the enemy kinds the cat can hit: what every kind's table has (its EnemyRig,
// the scene's Cat, EnemyPower and SoundController, its coin and combo text templates, Size,
// the hit points PowerValue and Power, and DamageFlg from EnemyHitTarget) and the steps the
// kinds share. A kind holds only its own fields and sets its numbers in its constructor:
//
//   class MousePunching : public Enemy {
//    public:
//     MousePunching() : Enemy(10) {}   // PowerValue before the size
//     ...
//   };
//
// The walking kinds derive from Walker (walker.h), the bosses from Boss (boss_pattern.h).
// A kind's Describe calls DescribeEnemy(t), which registers those of the common template
// fields the kind has, its bases' included, so that a template can set no field its kind
// lacks.
#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class EnemyPower;

class Enemy : public Component, public EnemyHitTarget {
 public:
  using SizeType = EnemySizeType;

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  Handle<ps::SoundController> SoundController;
  TemplateRef characterCoin;
  TemplateRef ComboTextPrefab;
  SizeType Size = SizeType::S;
  float PowerValue;  // full hit points: fixed by the kind, scaled by Size at the start step
  float Power;       // left

  // The scene objects "Cat", "EnemyPower" and "SoundController" (each logged and left empty
  // when missing).
  void LinkScene();
  // The combo step of a paw hit, with its combo text at `at`.
  void CountPawHit(const vec3& at) const;
  // The health bar (0, bar_factor x c, 0) over it at Power of PowerValue; its end.
  void ShowPower(float bar_factor);
  void DisablePower();
  // The scene's sound controller, or nullptr.
  ps::SoundController* Sound() const { return SoundController.Get(); }
  // The hit's cost off Power and the sounds of an enemy hit (SeEnemyDamagePlay unless told
  // otherwise, SeEnemyTornadoPlay); the sound controller, or nullptr.
  ps::SoundController* TakeHit(bool enemy_damage_sound = true);
  // Into the target count, unhit, and its pop-in with a puff of `smoke` at its size's scale.
  void EnterStage(const TemplateRef& smoke);

 protected:
  explicit Enemy(float power_value, float power = 0) : PowerValue(power_value), Power(power) {}
};

// Registers the fields every kind's template may set, those of T's own or its bases' that
// exist of: Mode, Size, Material (normal), MaterialD, MaterialC (colours), characterCoin,
// SmokeParticle, SmokeParticle1, SmokeParticle2, TornadoParticle, SparkleParticle,
// InitSmokeParticle, RingParticle, AttckParticle, ComboTextPrefab.
template <typename T>
void DescribeEnemy(TypeBuilder<T>& t);

template <typename T>
void DescribeEnemy(TypeBuilder<T>& t) {
#define PS_ENEMY_FIELD(name) \
  if constexpr (requires { &T::name; }) t.Field(#name, &T::name)
  PS_ENEMY_FIELD(Mode);
  PS_ENEMY_FIELD(Size);
  PS_ENEMY_FIELD(Material);
  PS_ENEMY_FIELD(MaterialD);
  PS_ENEMY_FIELD(MaterialC);
  PS_ENEMY_FIELD(characterCoin);
  PS_ENEMY_FIELD(SmokeParticle);
  PS_ENEMY_FIELD(SmokeParticle1);
  PS_ENEMY_FIELD(SmokeParticle2);
  PS_ENEMY_FIELD(TornadoParticle);
  PS_ENEMY_FIELD(SparkleParticle);
  PS_ENEMY_FIELD(InitSmokeParticle);
  PS_ENEMY_FIELD(RingParticle);
  PS_ENEMY_FIELD(AttckParticle);
  PS_ENEMY_FIELD(ComboTextPrefab);
#undef PS_ENEMY_FIELD
}

}  // namespace ps
