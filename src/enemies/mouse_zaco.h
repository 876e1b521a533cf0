#pragma once
// The plain walking mouse (templates "Prefabs/Enemy/MouseZacoS", "...M", "...L"): it pops up
// where its wave puts it, walks at the cat from 0.8 s on, and takes the cat's hits: each one
// spins it for 1 s, knocked up and away; the last one leaves a coin and takes it out of the
// stage's targets. Its body hurts the cat on touch except while it spins.
#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MouseZaco : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body during the damage routine
  TemplateRef characterCoin;
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 1;
  float AngleSpeed = 5;
  float MoveSpeed = 3;
  float PowerValue = 2;
  float Power = 0;
  float WaitCnt = 0;  // seconds since it appeared
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseZaco>& t);
};

}  // namespace ps
