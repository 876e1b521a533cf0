#pragma once
// The robot boss (templates "Prefabs/Enemy/MouseRobotS", "...M", "...L") and its bat's hit
// box. It walks at the cat, pauses now and then, and when the cat stands near and in front
// of it, it plants itself and brings its bat down: the hit box "MouseRobotAttack" is live
// from 1.1 s to 1.3 s into the swing. While it lives the boss music plays.
#include "battle/enemy_hit.h"
#include "enemies/boss_pattern.h"

namespace ps {

class MouseRobot : public Component, public EnemyHitTarget {
 public:
  using ModeType = BossModeType;
  using SizeType = EnemySizeType;
  static constexpr BossLook kLook{
      .body = "mouse_robot_001",
      .walk = {"mouse_robot_walk00", "mouse_robot_walk01", "mouse_robot_walk02"},
      .walk_speed = 1,
      .attack = {"mouse_robot_attack00", "mouse_robot_attack01", "mouse_robot_attack02"},
      .attack_speed = 1.5f,
      .damage = "mouse_robot_damage",
      .idle = "mouse_robot_wait",
      .idle_seconds = 2,
      .attack_distance = {5.5f, 6.5f, 7.5f},
      .smoke_extra = 0.5f,
      .effect_scale = 1.5f,
      .bar_factor = 3.3f,
      .idle_sound = &ps::SoundController::SeRobotWaitPlay,
      .damage_sound = &ps::SoundController::SeRobotDamagePlay,
      .die_sound = &ps::SoundController::SeRobotDiePlay,
      .volume_through_attack = false,
  };

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  Handle<Object> attack_volume;  // child "MouseRobotAttack"
  Handle<Object> anchor2;        // child "Particle2"
  Handle<Object> anchor3;        // child "Particle3"
  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body during the damage routine
  TemplateRef characterCoin;      // its coin keeps the template's value
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef AttckParticle;      // under "Particle2" and "Particle3" as the bat comes down
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  float AngleSpeed = 8;
  float MoveSpeed = 3.5f;
  float PowerValue = 15;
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
  static void Describe(TypeBuilder<MouseRobot>& t) { DescribeBoss(t); }
};

// The bat's hit box: a cat that comes into it while it is live is hit.
class MouseRobotAttack : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { MarkCatHit(other); }
  static void Describe(TypeBuilder<MouseRobotAttack>&) {}
};

}  // namespace ps
