#pragma once
// Animation clips: keyframes on child transforms, with a length, a loop mode and a speed.
// Clip files are JSON with the ".anim" extension under the assets folder:
//   {"name"?, "length": 1.2, "loop": "once"|"loop"|"pingpong"|"clamp",
//    "curves": [{"path": "Body/Arm", "property": "position"|"rotation"|"scale",
//                "keys": [[t, x, y, z], ...]}]}
// Rotations are Euler angles in degrees; values between keys are linear.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

namespace ps {

struct AnimationClip {
  enum class Loop { Once, Loop, PingPong, Clamp };
  enum class Property { Position, Rotation, Scale };
  struct Curve {
    std::string path;  // from the animated object; "" is the object itself
    Property property = Property::Position;
    std::vector<vec4> keys;  // time, x, y, z
    vec3 Sample(float time) const;
  };
  std::string name;
  float length = 0;
  Loop loop = Loop::Once;
  std::vector<Curve> curves;
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

// A clip by asset path ("Animations/Cat/walk" for "Animations/Cat/walk.anim"), cached;
// nullptr and a logged error when missing or bad. Its name is the last part of the path
// unless the file names it.
ClipPtr LoadClip(World& world, const std::string& asset_path);
void ClearClipCache();

template <>
struct FieldCodec<ClipPtr> {
  // An asset path, or an inline clip description.
  static void Read(const JsonValue& j, FieldContext& c, ClipPtr& out);
};

// Plays named clips on its object's children.
class Animation : public Component {
 public:
  std::vector<ClipPtr> clips;
  std::string default_clip;  // played at start when play_automatically is set
  bool play_automatically = true;

  struct State {
    ClipPtr clip;
    float time = 0;  // seconds into the clip, before the loop mode folds it
    float speed = 1;
    float weight = 0;
    float fade_target = 0;  // weight it moves to
    float fade_rate = 0;    // weight per second; 0: set at once
    bool playing = false;
    bool queued = false;  // waits for the others to end
  };

  void AddClip(ClipPtr clip);
  const AnimationClip* GetClip(std::string_view name) const;
  // Length of a clip in seconds (0 for an unknown one).
  float ClipLength(std::string_view name) const;

  // Stops the others and plays from the start. False (and logged) for an unknown clip.
  bool Play(std::string_view name);
  // Fades this one in (from the start unless it already plays) and the others out.
  bool CrossFade(std::string_view name, float fade_length = 0.3f);
  // Plays this one once the playing clips end (at once when none plays).
  bool PlayQueued(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool IsPlaying() const;  // any
  void SetSpeed(std::string_view name, float speed);
  float Speed(std::string_view name) const;
  State* GetState(std::string_view name);
  // Applies the playing clips to the transforms now.
  void Sample();

  // Moves the clips on by dt seconds of game time (the animation system calls it).
  void Advance(float dt);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroyed() override;
  static void Describe(TypeBuilder<Animation>& t);

 private:
  // Takes the clips of `clips` in. Also done on first use, so that a parent's creation step,
  // which runs before this one, can already play them.
  void TakeClips();
  State* Require(std::string_view name);
  std::vector<std::pair<std::string, State>> states_;
  bool clips_taken_ = false;
  std::vector<std::string> queue_;
  std::vector<std::pair<const AnimationClip::Curve*, Handle<Object>>> targets_;
};

// Advances the playing clips of every active Animation in the animation phase.
class AnimationSystem : public System {
 public:
  explicit AnimationSystem(World&) {}
  void Animate(World& world, float dt) override;

 private:
  friend class Animation;
  std::vector<Handle<Animation>> list_;
};

}  // namespace ps
