#pragma once
// The bird mouse (templates "Prefabs/Enemy/MouseBirdS", "...M", "...L") and what it drops.
// It flies at the cat like the walking mouse while it bobs up and down between 0.1 and 4;
// at the top of a bob right over the cat it hangs still, drops a bomb and sinks again. Its
// body hurts the cat on touch except while it spins from a hit; hits during a bomb run are
// lost.
//
// The bomb (MouseMissile) falls straight down and bursts in the frame after it touches a
// wall, floor, stone, enemy object or the cat; its blast (MouseMissileAttack) grows and fades
// for 0.5 s and hurts the cat that comes into it. Neither is a target.
#include "enemies/walker.h"

namespace ps {

class MouseBird : public Walker {
 public:
  TemplateRef MouseMissile;  // the bomb a bomb run drops
  vec3 Position{0};          // where it flies: ground point and the bob's height
  bool MissileNow = false;

  MouseBird();
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineMissile();
  // The height of the bob.
  void ToMove(float value);
  // The top of a bob: a bomb run when right over a cat that is not hurt, else down again.
  void GlideCallbackMoveUp();
  // The bottom of a bob: up again.
  void GlideCallbackMoveDown();
  static void Describe(TypeBuilder<MouseBird>& t);

 private:
  // After a hit it survived: gravity off, up to the top again.
  void Recovered() override;
  // A bob from one height to another, ending at the top (`up`) or the bottom.
  void Bob(float from, float to, bool up);
  void Still();
};

class MouseMissile : public Component {
 public:
  using ModeType = EnemyModeType;  // Normal: falling, Damage: it bursts in its next frame

  Handle<Object> effect;     // the last effect copy made
  TemplateRef RingParticle;  // the flash of the burst
  TemplateRef AttckPrefab;   // the blast
  ModeType Mode = ModeType::Normal;
  vec3 Position{0};  // x and z held while it falls
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& c) override { Touch(c); }
  void OnCollisionStay(const Collision& c) override { Touch(c); }
  static void Describe(TypeBuilder<MouseMissile>& t);

 private:
  void Touch(const Collision& c);
};

class MouseMissileAttack : public Component {
 public:
  using SizeType = EnemySizeType;

  Handle<MeshRenderer> renderer;  // its own; the material's alpha fades
  SizeType Size = SizeType::S;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  // Alpha = value / 255, the colour kept.
  void ToColor(float value);
  // Uniform local scale.
  void ToScale(float value);
  void GlideCallbackScale();
  static void Describe(TypeBuilder<MouseMissileAttack>& t);
};

// The scale a blast of each size grows from and to.
struct BlastGrowth {
  float from, to;
};
BlastGrowth BlastGrowthOf(EnemySizeType size);

}  // namespace ps
