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

#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MouseBox : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  Handle<Object> BoxBody;  // child "mouse_box": the part the squash scales
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the four colours
  TemplateRef characterCoin;      // the content, released as it is (its value untouched)
  TemplateRef SmokeParticle;      // half way to the cat at every hit
  TemplateRef RingParticle;       // under "Particle" at every hit
  TemplateRef InitSmokeParticle;  // where it appears
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  float PowerValue = 8;  // scaled by Size at the start step
  float Power = 0;
  Handle<ps::SoundController> SoundController;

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
