#pragma once
// Boxes (templates "Prefabs/Enemy/MouseBoxMS" ... "MouseBoxSL", two families that differ only
// in their templates) and the mouse that jumps out of one ("Prefabs/Enemy/MouseBoxMouseS",
// "...M", "...L").
//
// A box stands where it appeared in the next colour of the shared rotation, takes hits (a
// squash for each it survives) and, broken, opens, spins and releases its content, whatever
// its template names, in the same step in which it leaves the stage's targets. The box mouse
// hops out spinning, counts as a target, pays its coin after 1 s and goes; nothing can hit it.
#include <vector>

#include "enemies/enemy.h"

namespace ps {

class MouseBox : public Enemy {
 public:
  using ModeType = EnemyModeType;
  // Its characterCoin is the content, released as it is (its value untouched).

  Handle<Object> BoxBody;  // child "mouse_box": the part the squash scales
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the four colours
  TemplateRef SmokeParticle;      // half way to the cat at every hit
  TemplateRef RingParticle;       // under "Particle" at every hit
  TemplateRef InitSmokeParticle;  // where it appears
  ModeType Mode = ModeType::Normal;

  MouseBox() : Enemy(8) {}
  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  // The squash tweens' steps: the body's uniform scale; the end of the first squash.
  void ToScale(float value);
  void GlideCallbackScale1();
  static void Describe(TypeBuilder<MouseBox>& t);
};

class MouseBoxMouse : public Component {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;
  TemplateRef characterCoin;
  TemplateRef TornadoParticle;
  TemplateRef SparkleParticle;
  ModeType Mode = ModeType::Normal;  // kept for the templates; nothing changes it
  SizeType Size = SizeType::S;
  int Coin = 2;      // scaled by Size at the start step
  vec3 Position{0};  // x and z stay where it came out
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseBoxMouse>& t);
};

}  // namespace ps
