#pragma once
// The punching-bag mouse (templates "Prefabs/Enemy/MousePunchingS", "...M", "...L"): pinned
// where it appeared, it keeps turning to face the cat and soaks up hits, one per frame at
// most, each ending in its own frame; touching it does not hurt. The last hit flings it up
// and away spinning, and a second later its coin drops.
#include "enemies/enemy.h"

namespace ps {

class MousePunching : public Enemy {
 public:
  using ModeType = EnemyModeType;

  MaterialPtr Material;   // the body while not damaged
  MaterialPtr MaterialD;  // the body until the damage clip ends
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at the last hit
  TemplateRef RingParticle;       // under "Particle" at a hit it survives
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  ModeType Mode = ModeType::Normal;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 2;
  vec3 Position{0};  // where it appeared: it is put back there every frame

  MousePunching() : Enemy(10) {}
  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MousePunching>& t);
};

}  // namespace ps
