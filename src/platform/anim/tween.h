#pragma once
// anim/: tweens (this file) and animation clips on child transforms (animation.h), both
// advanced in the animation phase. May use base/ and scene/.
//
// Tweens: a value, position, scale or rotation run from where it is to a target over a
// duration with a named ease, in game time, advanced in the animation phase of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace ps {

class Object;

namespace tween {

enum class LoopType { None, Loop, PingPong };
// "none", "loop", "pingPong"; anything else is none (and logged).
LoopType LoopTypeByName(std::string_view name);

// The eased fraction of a standard ease by name ("linear", "easeInQuad", ..., "spring");
// 0 at t = 0 and 1 at t = 1 exactly. An unknown name is logged once and runs linear.
float Ease(std::string_view name, float t);
bool IsEaseName(std::string_view name);

struct Args {
  float time = 1;
  float delay = 0;
  std::string ease = "easeOutExpo";
  LoopType loop = LoopType::None;
  bool local = false;  // move: local position instead of world position
  // Named methods, called through SendMessage on their target (the tweened object when empty).
  std::string on_update;  // value tweens only: receives the float value
  Handle<Object> on_update_target;
  std::string on_complete;  // no argument; only tweens that end (loop "none")
  Handle<Object> on_complete_target;
  // C++ callbacks, called after the named ones.
  std::function<void(float)> update;
  std::function<void()> complete;
};

using TweenId = std::uint64_t;

TweenId ValueTo(Object& object, float from, float to, Args args);
// Colours: the callback gets the colour of each step.
TweenId ColorTo(Object& object, const Color& from, const Color& to, Args args,
                std::function<void(const Color&)> update);
TweenId MoveTo(Object& object, const vec3& target, Args args);
TweenId ScaleTo(Object& object, const vec3& target, Args args);
TweenId ScaleTo(Object& object, const vec2& target_xy, Args args);       // z kept
// Local Euler angles, each axis turning the way written: from its current angle (taken in
// (-180, 180]) to the target, so that a target of -720000 spins 2000 turns backwards. A loop
// restarts from the start angle.
TweenId RotateTo(Object& object, const vec3& euler_degrees, Args args);
// The same by an amount added to the current angles.
TweenId RotateBy(Object& object, const vec3& euler_degrees, Args args);

// Ends every tween of the object without completions.
void StopAll(Object& object);
void Stop(TweenId id);
bool IsRunning(TweenId id);
int CountOn(const Object& object);

// The tweens of one world, advanced in the animation phase.
class TweenSystem : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  void Animate(World& world, float dt) override;
  void ObjectDestroying(Object& object) override;

  class Runner;
  Runner& runner() { return *runner_; }

 private:
  std::unique_ptr<Runner> runner_;
};

}  // namespace tween
}  // namespace ps
