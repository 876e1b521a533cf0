#pragma once
// The mouse hanging from a balloon (templates "Prefabs/Enemy/MouseBalloonZacoS", "...M",
// "...L"): it starts at floor height and floats up and down between heights 0.5 and 4 (2 s
// each way, eased at both ends) while it flies after the cat from its first frame on. A hit
// stops the float and lets it drop under gravity while it spins; a second later it climbs
// back to 4 and floats on. The last hit bursts the balloon and it falls.
#include <vector>

#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MouseBalloonZaco : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  // The float's heights and how long one way takes.
  static constexpr float kLow = 0.5f, kHigh = 4, kFloatTime = 2;

  EnemyRig rig;  // its renderer and animation player are the mouse's
  Handle<MeshRenderer> balloon;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the balloon colours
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
  int Coin = 2;
  float AngleSpeed = 5;
  float MoveSpeed = 2;
  float PowerValue = 4;
  float Power = 0;
  // Where the float puts it: the flight sets x and z, the height tween y.
  vec3 Position{0};
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage();
  // Called by the height tweens by name.
  void ToMove(float value);
  void GlideCallbackMoveUp();
  void GlideCallbackMoveDown();
  static void Describe(TypeBuilder<MouseBalloonZaco>& t);

 private:
  // A height tween from `from` to `to`, ending in the named callback.
  void Float(float from, float to, const char* then);
  void SetGravity(bool on);
};

}  // namespace ps
