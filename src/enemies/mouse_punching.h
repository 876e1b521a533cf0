#pragma once
// The punching-bag mouse (templates "Prefabs/Enemy/MousePunchingS", "...M", "...L"): pinned
// where it appeared, it keeps turning to face the cat and soaks up hits, one per frame at
// most, each ending in its own frame; touching it does not hurt. The last hit flings it up
// and away spinning, and a second later its coin drops.
#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MousePunching : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body until the damage clip ends
  TemplateRef characterCoin;
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at the last hit
  TemplateRef RingParticle;       // under "Particle" at a hit it survives
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 2;
  float PowerValue = 10;
  float Power = 0;
  vec3 Position{0};  // where it appeared: it is put back there every frame
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MousePunching>& t);
};

}  // namespace ps
