#pragma once
// The mouse on a hopping toy (templates "Prefabs/Enemy/MouseHopingZacoS", "...M", "...L"):
// whenever ground (or anything solid) lies within 0.5 below it, it jumps, 8 to 11 up, turning
// a little towards the cat in that frame only; from 0.8 s on it drifts forwards between
// jumps. The toys come in four colours in turn. The last hit takes its toy away.
#include <vector>

#include "enemies/walker.h"

namespace ps {

class MouseHopingZaco : public Walker {
 public:
  // How far below its origin ground makes it jump, and the jump's lift at once.
  static constexpr float kGroundRay = 0.5f, kLift = 0.2f;
  // The jump's speed: kJumpMin plus a whole number from 0 to kJumpSteps - 1.
  static constexpr int kJumpMin = 8, kJumpSteps = 4;

  // Its rig's renderer and animation player are the mouse's. Its AngleSpeed is a turn
  // factor per second, only in the frames of a jump; MoveSpeed its forward drift.
  Handle<MeshRenderer> toy;
  Handle<Animation> toy_anim;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the toy colours
  vec3 Posision{0};      // where the last frame step left it
  bool DownFlg = false;  // the falling clip has started for this jump

  MouseHopingZaco();
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage() override;
  static void Describe(TypeBuilder<MouseHopingZaco>& t);

 private:
  void Jump(float dt);
};

}  // namespace ps
