#pragma once
// The fat boss (templates "Prefabs/Enemy/MouseFatS", "...M", "...L") and its shock wave
// (template "Prefabs/Enemy/MouseFatAttack"). It waddles at the cat, yawns now and then, and
// when the cat is in front of it, even from a fair way off, it jumps and sends out eight
// shock waves in a star, each flying straight on at a fixed height until it meets the cat,
// a wall or some other obstacle. While it lives the boss music plays.
#include "battle/enemy_hit.h"
#include "enemies/boss_pattern.h"

namespace ps {

class MouseFat : public Component, public EnemyHitTarget {
 public:
  using ModeType = BossModeType;
  using SizeType = EnemySizeType;
  static constexpr BossLook kLook{
      .body = "mouse_fat_001",
      .walk = {"mouse_fat_walk", "mouse_fat_walk", "mouse_fat_walk"},
      .walk_speed = 1.5f,
      .attack = {"mouse_fat_attack00", "mouse_fat_attack01", "mouse_fat_attack02"},
      .attack_speed = 1,
      .damage = "mouse_fat_damage",
      .idle = "mouse_fat_wait",
      .idle_seconds = 2,
      .attack_distance = {7.5f, 8.5f, 9.5f},
      .smoke_extra = 1,
      .effect_scale = 2,
      .bar_factor = 3.3f,
      .idle_sound = nullptr,
      .damage_sound = &ps::SoundController::SeFatDamagePlay,
      .die_sound = &ps::SoundController::SeFatDiePlay,
      .volume_through_attack = false,
  };
  static constexpr int kWaves = 8;

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body during the damage routine
  TemplateRef characterCoin;      // its coin keeps the template's value
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef AttckParticle;      // under "Particle" with the waves
  TemplateRef AttckPrefab;        // the shock wave
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  Handle<Object> last_wave;  // the last shock wave made
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  float AngleSpeed = 8;
  float MoveSpeed = 2.5f;
  float PowerValue = 20;
  float Power = 0;
  float AttackDistance = 0;
  vec3 AttackAngle{0};  // its angles when the attack started
  int IdleRnd = 0;
  int IdleRndRange = 7;
  float WaitCnt = 0;  // seconds spent in Normal
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override { BossStart(*this); }
  void OnFrame() override { BossFrame(*this); }
  void FindParts() {}
  void AttackVolume(bool) {}  // it has none: the waves are its weapon
  Routine coroutineIdolSwitch() { return BossIdolSwitch(*this); }
  Routine coroutineIdol() { return BossIdol(*this); }
  Routine coroutineWalk() { return BossWalk(*this); }
  Routine coroutineDamage() { return BossDamage(*this); }
  Routine coroutineAttackEffect();
  static void Describe(TypeBuilder<MouseFat>& t) { DescribeBoss(t); }

 private:
  void SendWaves();
};

// A shock wave: it flies along its heading at MoveSpeed, keeping its height, until a
// trigger contact ends it: the cat (which it hits), a wall, a coin, a stone, an enemy
// object, or an enemy other than a fat boss. Nothing else stops it, and it has no time
// limit; the rooms are walled.
class MouseFatAttack : public Component {
 public:
  TemplateRef SmokeParticle;  // left where it ends
  TemplateRef RingParticle;   // left where it ends
  float MoveSpeed = 15;
  Handle<ps::SoundController> SoundController;

  void OnCreate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider& other) override;
  Routine coroutineDestroy();
  static void Describe(TypeBuilder<MouseFatAttack>& t);

 private:
  void End();
  bool ended_ = false;  // a wave ends once, even when two contacts come in one step
};

}  // namespace ps
