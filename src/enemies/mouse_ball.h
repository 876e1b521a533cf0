#pragma once
// The rolling balls: the bare ball (templates "Prefabs/Enemy/MouseBallS", "...M", "...L") and
// the mouse running on a ball ("Prefabs/Enemy/MouseBallZacoS", ...). Both pop up aimed at the
// cat and, from 0.8 s on, roll straight on their heading without steering. Touching a wall
// turns them towards the cat; running into anything else that lies in front of them (a
// stone, another enemy, the cat) sends them off mirrored on its surface. A hit turns them to
// roll on away from the cat. They take the four ball colours in turn, one rotation for both.
#include <vector>

#include "battle/enemy_hit.h"
#include "enemies/enemy_pattern.h"

namespace ps {

class MouseBall : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;  // its renderer is the ball's
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the ball colours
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
  float MoveSpeed = 5;
  float MoveAngle = 0;  // the heading it rolls on (yaw, degrees)
  float PowerValue = 1;
  float Power = 0;
  float WaitCnt = 0;  // seconds since it appeared
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseBall>& t);
};

class MouseBallZaco : public Component, public EnemyHitTarget {
 public:
  using ModeType = EnemyModeType;
  using SizeType = EnemySizeType;

  EnemyRig rig;  // its renderer and animation player are the mouse's
  Handle<MeshRenderer> ball;
  Handle<ps::Cat> Cat;
  Handle<ps::EnemyPower> EnemyPower;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the ball colours
  MaterialPtr Material;   // the mouse while not damaged
  MaterialPtr MaterialD;  // the mouse during the damage routine
  TemplateRef characterCoin;
  TemplateRef SmokeParticle;
  TemplateRef TornadoParticle;
  TemplateRef SparkleParticle;
  TemplateRef InitSmokeParticle;
  TemplateRef ComboTextPrefab;
  ModeType Mode = ModeType::Normal;
  SizeType Size = SizeType::S;
  int Coin = 2;
  float MoveSpeed = 5;
  float MoveAngle = 0;
  float PowerValue = 4;
  float Power = 0;
  float WaitCnt = 0;
  Handle<ps::SoundController> SoundController;

  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseBallZaco>& t);
};

// Where a ball rolls on after its forward ray met something that is no wall: its heading
// mirrored on the surface it met, kept level (yaw in degrees, [0, 360)). Straight back when
// the surface gives no level direction.
float ReflectedHeading(const vec3& forward, const vec3& normal);

}  // namespace ps
