#pragma once
// The base of the three bosses (MouseSlim, MouseRobot, MouseFat): five modes instead of two;
// the homing walk after 0.8 s in Normal; an attack when the cat is near, in front and not
// hurt; a walk of 1.1 s after each attack clip; an idle pause now and then; hits taken in
// every mode but Damage; the boss music while one lives. A boss passes its BossLook (clips,
// numbers, sounds) and its speeds and hit points to the constructor, and has its own attack:
//
//   MouseRobot::MouseRobot() : Boss(kRobot, {.angle_speed = 8, .move_speed = 3.5f, ...}) {}
//   void FindParts() override;             // its weapon's parts, at the start step
//   void AttackVolume(bool on) override;   // its weapon, if any
//   Routine coroutineAttackEffect() override;
#include <array>
#include <string_view>

#include "enemies/enemy.h"

namespace ps {

enum class BossModeType { Normal = 0, Damage = 1, Attack = 2, Walk = 3, Dance = 4 };

template <>
struct EnumNames<BossModeType> {
  static const std::vector<std::string>* Names();
};

// What differs between the bosses in the shared steps.
struct BossLook {
  std::string_view body;                  // the child whose renderer shows the damage
  std::array<std::string_view, 3> walk;   // walk clip by size
  float walk_speed;                       // that clip's speed
  std::array<std::string_view, 3> attack; // attack clip by size: it decides how long Attack lasts
  float attack_speed;
  std::string_view damage;
  std::string_view idle;
  float idle_seconds;
  std::array<float, 3> attack_distance;  // by size
  float smoke_extra;                     // the appearance smoke is c + this
  float effect_scale;                    // sparkle and whirl
  float bar_factor;                      // the health bar stands this x c above it
  void (SoundController::*idle_sound)();  // nullptr: a quiet pause
  void (SoundController::*damage_sound)();
  void (SoundController::*die_sound)();
  // The attack volume is on from the attack start until the walk after it (else the
  // attack-effect routine switches it).
  bool volume_through_attack;
};

// True when the cat is near enough, within 20 degrees of the boss's heading and not hurt.
// The heading test subtracts the two yaws as read (0 to 360) without wrapping them, so a
// boss facing 350 does not see a cat at 5 until its turn has carried it past 0.
bool BossAttackTest(const Transform& boss, const vec3& cat_position, const Cat* cat,
                    float attack_distance);

class Boss : public Enemy {
 public:
  using ModeType = BossModeType;

  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body during the damage routine
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef AttckParticle;      // its attack's effect
  TemplateRef InitSmokeParticle;  // where it appears
  ModeType Mode = ModeType::Normal;
  // Fixed by the kind; scaled by Size at the start step. Its coin keeps the template's value.
  float AngleSpeed;
  float MoveSpeed;
  float AttackDistance = 0;
  vec3 AttackAngle{0};  // its angles when the attack started
  int IdleRnd = 0;
  int IdleRndRange = 7;
  float WaitCnt = 0;  // seconds spent in Normal

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  // The creation steps.
  void OnStart() override;
  // The frame step.
  void OnFrame() override;
  // The idle switch: once a second, a roll of 1 in IdleRndRange starts a pause from Normal.
  Routine coroutineIdolSwitch();
  // The idle pause. It acts on whatever mode it finds at its end, an attack included.
  Routine coroutineIdol();
  // The walk after an attack clip has ended.
  Routine coroutineWalk();
  // The damage routine: the common one with the boss's clips, sounds and scales; its coin
  // keeps its template's value, and half a second after it the battle music comes back.
  Routine coroutineDamage();
  // Its own attack, started with the attack clip.
  virtual Routine coroutineAttackEffect() = 0;

  // The attack clip of its size.
  std::string_view AttackClip() const;
  // Plays a sound of the scene's sound controller (nothing for nullptr).
  void PlaySound(void (SoundController::*player)()) const;

 protected:
  struct Numbers {
    float angle_speed;
    float move_speed;
    float power_value;
  };
  Boss(const BossLook& look, const Numbers& numbers);

  // Its weapon's parts, found at the start step, and its switch (none: the fat boss's waves
  // are their own).
  virtual void FindParts() {}
  virtual void AttackVolume(bool) {}
  // The body once its renderer is taken, damaged or not: the renderer's material by default.
  virtual void BodyTaken() {}
  virtual void DamageLook(bool damaged);

  int SizeIndex() const;

 private:
  void PlayWalk();
  void AttackStart();

  const BossLook look_;
};

}  // namespace ps
