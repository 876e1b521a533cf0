#pragma once
// The base of the kinds that walk or fly at the cat (MouseZaco, MouseBird, the train cars,
// and the mice riding a balloon or a hopping toy): the fields of their tables besides the
// common ones (Mode, the normal and damage materials, the hit and appearance effects, Coin,
// the turn and move speeds, the time since it appeared) and their shared steps. A kind sets
// its numbers and its look in its constructor:
//
//   MouseZaco::MouseZaco()
//       : Walker({.coin = 1, .angle_speed = 5, .move_speed = 3, .power_value = 2},
//                {"mouse_zaco_walk", 1.5f, "mouse_zaco_damage", 2}) {}
//
// and its frame step reads
//
//   if (SpinWhileDamaged(dt)) return;
//   ... its own motion ...
//   if (DamageFlg == 0) return;
//   EnterDamage();
//   StartRoutine(coroutineDamage());
#include "enemies/enemy.h"

namespace ps {

class Walker : public Enemy {
 public:
  using ModeType = EnemyModeType;

  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body during the damage routine
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  ModeType Mode = ModeType::Normal;
  // Fixed by the kind; scaled by Size at the start step.
  int Coin;
  float AngleSpeed;
  float MoveSpeed;
  float WaitCnt = 0;  // seconds since it appeared

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  // The walking damage routine unless the kind has its own.
  virtual Routine coroutineDamage() { return WalkerDamage(); }

 protected:
  // What the kind fixes before the size scales it.
  struct Numbers {
    int coin;
    float angle_speed;
    float move_speed;
    float power_value;
  };
  // What differs in the walking damage routine: the clips and the height factor k of the
  // health bar over it (0, k x c, 0). A riding mouse has its own routine and no look.
  struct Look {
    const char* walk = nullptr;
    float walk_speed = 1;
    const char* damage = nullptr;
    float bar_factor = 0;
  };
  Walker(const Numbers& numbers, const Look& look);

  // The numbers scaled by Size (power, coins, turn and move speeds), full power, into the
  // target count, DamageFlg 0, its pop-in and the cat faced: the part of the start step
  // after it has taken its parts and the scene's objects.
  void StartBySize();
  // The first lines of a frame step: while damaged it spins and the step ends there (true);
  // otherwise it offers the lock-on and counts its wait on.
  bool SpinWhileDamaged(float dt);
  // A pending hit taken: Damage mode, and for a paw hit the combo step with its text over it.
  void EnterDamage();

  // The damage routine of a walking kind, step for step: the hit's cost, the damage material
  // and clip, facing the cat, SeEnemyDamagePlay and SeEnemyTornadoPlay; then for a hit
  // survived the health bar, SeMouseDamagePlay, the knock-back and smoke at the hit point,
  // for the last one the bar's end, SeMouseDiePlay, the knock-back, no shadow and the
  // sparkle; in both the whirl. After 1 s it walks again (Normal, DamageFlg 0, its material
  // and walk clip, then Recovered() in the same step), or drops its coin and goes.
  Routine WalkerDamage();

  // What differs between the riding mice in their damage routine: the bar's height factor,
  // whether a hit also sounds SeEnemyDamagePlay, and whether it sounds the carrier's
  // SeBallBalloonDamagePlay / SeBallBalloonDiePlay.
  struct RiderLook {
    float bar_factor;
    bool enemy_damage_sound;
    bool carrier_sounds;
  };
  // The damage routine of a riding mouse: the hit's cost, the damage material, facing the
  // cat and SeEnemyTornadoPlay; for a hit survived the bar, SeMouseDamagePlay, the
  // knock-back and smoke at the hit point (no clip changes); for the last one the bar's end,
  // the carrier's renderer off, the clip "mouse_zaco_damage", SeMouseDiePlay, the
  // knock-back, no shadow and the sparkle; in both the whirl. After 1 s, survived: its
  // material, Normal, DamageFlg 0, then Recovered(); else it drops its coin and goes.
  Routine RiderDamage(Handle<MeshRenderer> carrier, RiderLook look);

  // The knock-back and the effects of a hit: smoke at the hit point of one survived, no
  // shadow and the sparkle for the last; the whirl for both.
  void HitEffects(bool alive);

  // What the kind does to go on after a hit it survived (a flyer takes off again).
  virtual void Recovered() {}

  Look look_;
};

}  // namespace ps
