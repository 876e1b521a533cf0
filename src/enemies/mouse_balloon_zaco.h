#pragma once
// The mouse hanging from a balloon (templates "Prefabs/Enemy/MouseBalloonZacoS", "...M",
// "...L"): it starts at floor height and floats up and down between heights 0.5 and 4 (2 s
// each way, eased at both ends) while it flies after the cat from its first frame on. A hit
// stops the float and lets it drop under gravity while it spins; a second later it climbs
// back to 4 and floats on. The last hit bursts the balloon and it falls.
#include <vector>

#include "enemies/walker.h"

namespace ps {

class MouseBalloonZaco : public Walker {
 public:
  // The float's heights and how long one way takes.
  static constexpr float kLow = 0.5f, kHigh = 4, kFloatTime = 2;

  // Its rig's renderer and animation player are the mouse's.
  Handle<MeshRenderer> balloon;
  std::vector<MaterialPtr> MaterialC = std::vector<MaterialPtr>(4);  // the balloon colours
  // Where the float puts it: the flight sets x and z, the height tween y.
  vec3 Position{0};

  MouseBalloonZaco();
  void OnStart() override;
  void OnFrame() override;
  Routine coroutineDamage() override;
  // Called by the height tweens by name.
  void ToMove(float value);
  void GlideCallbackMoveUp();
  void GlideCallbackMoveDown();
  static void Describe(TypeBuilder<MouseBalloonZaco>& t);

 private:
  // After a hit it survived: it climbs from where it is back to the top.
  void Recovered() override;
  // A height tween from `from` to `to`, ending in the named callback.
  void Float(float from, float to, const char* then);
  void SetGravity(bool on);
};

}  // namespace ps
