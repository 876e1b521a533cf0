#pragma once
// The rolling balls: the bare ball (templates "Prefabs/Enemy/MouseBallS", "...M", "...L") and
// the mouse running on a ball ("Prefabs/Enemy/MouseBallZacoS", ...). Both pop up aimed at the
// cat and, from 0.8 s on, roll straight on their heading without steering. Touching a wall
// turns them towards the cat; running into anything else that lies in front of them (a
// stone, another enemy, the cat) sends them off mirrored on its surface. A hit turns them to
// roll on away from the cat. They take the four ball colours in turn, one rotation for both.
#include <vector>

#include "enemies/enemy.h"

namespace ps {

class MouseBall : public Enemy {
 public:
  // Its rig's renderer is the ball's.
  using ModeType = EnemyModeType;

  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the ball colours
  TemplateRef SmokeParticle;      // at the hit point of a hit it survives
  TemplateRef TornadoParticle;    // under "Particle" at every hit
  TemplateRef SparkleParticle;    // under "Particle" at the last hit
  TemplateRef InitSmokeParticle;  // where it appears
  ModeType Mode = ModeType::Normal;
  // Fixed by the class; scaled by Size at the start step.
  int Coin = 1;
  float MoveSpeed = 5;
  float MoveAngle = 0;  // the heading it rolls on (yaw, degrees)
  float WaitCnt = 0;  // seconds since it appeared

  MouseBall() : Enemy(1) {}
  bool InDamageMode() const override { return Mode == ModeType::Damage; }
  void OnStart() override;
  void OnFrame() override;
  void OnCollisionEnter(const Collision& collision) override;
  Routine coroutineDamage();
  static void Describe(TypeBuilder<MouseBall>& t);
};

class MouseBallZaco : public Enemy {
 public:
  // Its rig's renderer and animation player are the mouse's.
  using ModeType = EnemyModeType;

  Handle<MeshRenderer> ball;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the ball colours
  MaterialPtr Material;   // the mouse while not damaged
  MaterialPtr MaterialD;  // the mouse during the damage routine
  TemplateRef SmokeParticle;
  TemplateRef TornadoParticle;
  TemplateRef SparkleParticle;
  TemplateRef InitSmokeParticle;
  ModeType Mode = ModeType::Normal;
  int Coin = 2;
  float MoveSpeed = 5;
  float MoveAngle = 0;
  float WaitCnt = 0;

  MouseBallZaco() : Enemy(4) {}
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
