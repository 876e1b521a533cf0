#pragma once
// The slim boss (templates "Prefabs/Enemy/MouseSlimS", "...M", "...L") and the hit box on
// its right hand. It walks at the cat faster than the other bosses, dances now and then,
// and when the cat is close in front of it, it swings its arm: the hand's hit box is live
// for the whole swing and until the walk after it. While it lives the boss music plays.
#include <vector>

#include "battle/enemy_hit.h"
#include "enemies/boss_pattern.h"

namespace ps {

class MouseSlim : public Component, public EnemyHitTarget {
 public:
  using ModeType = BossModeType;
  using SizeType = EnemySizeType;
  static constexpr BossLook kLook{
      .body = "mouse_slim_001",
      .walk = {"mouse_slim_walk", "mouse_slim_walk", "mouse_slim_walk"},
      .walk_speed = 1.5f,
      .attack = {"mouse_slim_attack00", "mouse_slim_attack01", "mouse_slim_attack02"},
      .attack_speed = 1,
      .damage = "mouse_slim_damage",
      .idle = "mouse_slim_dance",
      .idle_seconds = 2.5f,
      .attack_distance = {3.5f, 4.5f, 5.5f},
      .smoke_extra = 0.5f,
      .effect_scale = 1.5f,
      .bar_factor = 3.8f,
      .idle_sound = nullptr,
      .damage_sound = &ps::SoundController::SeSlimDamagePlay,
      .die_sound = &ps::SoundController::SeSlimDiePlay,
      .volume_through_attack = true,
  };
  // The last bone of the right arm, which carries the hit box and the swing's effect.
  static constexpr const char* kHand =
      "mouse_slim/Bone/Bone_001/Bone_004_R/Bone_004_R_001/Bone_004_R_002";

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  Handle<Object> attack_volume;  // the hand's "MouseSlimAttack"
  Handle<Object> anchor2;        // the hand's "Particle2"
  MaterialPtr Material;   // slot 1 of the body while not damaged
  MaterialPtr MaterialD;  // slot 1 of the body during the damage routine
  // The body's material list; only slot 1 changes.
  std::vector<MaterialPtr> Materials = std::vector<MaterialPtr>(2);
  TemplateRef characterCoin;      // its coin keeps the template's value
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef AttckParticle;      // under the hand's "Particle2" as the swing starts
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  float AngleSpeed = 8;
  float MoveSpeed = 4.5f;
  float PowerValue = 10;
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
  void FindParts();
  void AttackVolume(bool on);
  Routine coroutineIdolSwitch() { return BossIdolSwitch(*this); }
  Routine coroutineIdol() { return BossIdol(*this); }
  Routine coroutineWalk() { return BossWalk(*this); }
  Routine coroutineDamage() { return BossDamage(*this); }
  Routine coroutineAttackEffect();
  static void Describe(TypeBuilder<MouseSlim>& t) { DescribeBoss(t); }
};

// The hand's hit box: a cat that comes into it while it is live is hit.
class MouseSlimAttack : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { MarkCatHit(other); }
  static void Describe(TypeBuilder<MouseSlimAttack>&) {}
};

}  // namespace ps
