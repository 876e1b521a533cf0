#pragma once
// The slim boss (templates "Prefabs/Enemy/MouseSlimS", "...M", "...L") and the hit box on
// its right hand. It walks at the cat faster than the other bosses, dances now and then,
// and when the cat is close in front of it, it swings its arm: the hand's hit box is live
// for the whole swing and until the walk after it. While it lives the boss music plays.
#include <vector>

#include "enemies/boss_pattern.h"

namespace ps {

class MouseSlim : public Boss {
 public:
  // The last bone of the right arm, which carries the hit box and the swing's effect.
  static constexpr const char* kHand =
      "mouse_slim/Bone/Bone_001/Bone_004_R/Bone_004_R_001/Bone_004_R_002";

  Handle<Object> attack_volume;  // the hand's "MouseSlimAttack"
  Handle<Object> anchor2;        // the hand's "Particle2"
  // Its Material and MaterialD are slot 1 of the body's material list, the only slot that
  // changes; its AttckParticle comes under the hand's "Particle2" as the swing starts.
  std::vector<MaterialPtr> Materials = std::vector<MaterialPtr>(2);

  MouseSlim();
  Routine coroutineAttackEffect() override;
  static void Describe(TypeBuilder<MouseSlim>& t);

 private:
  void FindParts() override;
  void AttackVolume(bool on) override;
  void BodyTaken() override;
  void DamageLook(bool damaged) override;
};

// The hand's hit box: a cat that comes into it while it is live is hit.
class MouseSlimAttack : public Component {
 public:
  void OnTriggerEnter(Collider& other) override { MarkCatHit(other); }
  static void Describe(TypeBuilder<MouseSlimAttack>&) {}
};

}  // namespace ps
