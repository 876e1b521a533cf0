#pragma once
// The mouse on a hopping toy (templates "Prefabs/Enemy/MouseHopingZacoS", "...M", "...L"):
// whenever ground (or anything solid) lies within 0.5 below it, it jumps, 8 to 11 up, turning
// a little towards the cat in that frame only; from 0.8 s on it drifts forwards between
// jumps. The toys come in four colours in turn. The last hit takes its toy away.
#include <vector>

#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MouseHopingZaco : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  // How far below its origin ground makes it jump, and the jump's lift at once.
  static constexpr float kGroundRay = 0.5f, kLift = 0.2f;
  // The jump's speed: kJumpMin plus a whole number from 0 to kJumpSteps - 1.
  static constexpr int kJumpMin = 8, kJumpSteps = 4;

  EnemyRig rig;  // its renderer and animation player are the mouse's
  Handle<MeshRenderer> toy;
  Handle<Animation> toy_anim;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the toy colours
  MaterialPtr Material;   // the mouse while not damaged
  MaterialPtr MaterialD;  // the mouse during the damage routine
  TemplateRef characterCoin;
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 3;
  float AngleSpeed = 40;  // turn factor per second, only in the frames of a jump
  float MoveSpeed = 2;    // forward drift
  float PowerValue = 6;
  float Power = 0;
  vec3 Posision{0};      // where the last frame step left it
  bool DownFlg = false;  // the falling clip has started for this jump
  float WaitCnt = 0;     // seconds since it appeared
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseHopingZaco>& t);

 private:
  void Jump(float dt);
};

}  // namespace ps
