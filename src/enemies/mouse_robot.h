#pragma once
// The robot boss (templates "Prefabs/Enemy/MouseRobotS", "...M", "...L") and its bat's hit
// box. It walks at the cat, pauses now and then, and when the cat stands near and in front
// of it, it plants itself and brings its bat down: the hit box "MouseRobotAttack" is live
// from 1.1 s to 1.3 s into the swing. While it lives the boss music plays.
#include "enemies/boss_pattern.h"

namespace ps {

class MouseRobot : public Boss {
 public:
  Handle<Object> attack_volume;  // child "MouseRobotAttack"
  Handle<Object> anchor2;        // child "Particle2"
  Handle<Object> anchor3;        // child "Particle3"
  // Its AttckParticle comes under "Particle2" and "Particle3" as the bat comes down.

  MouseRobot();
  Routine coroutineAttackEffect() override;
  static void Describe(TypeBuilder<MouseRobot>& t);

 private:
  void FindParts() override;
  void AttackVolume(bool on) override;
};

// The bat's hit box: a cat that comes into it while it is live is hit.
class MouseRobotAttack : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { MarkCatHit(other); }
  static void Describe(TypeBuilder<MouseRobotAttack>&) {}
};

}  // namespace ps
