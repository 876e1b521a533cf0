#pragma once
// Plays the game headless in tests: load a scene, step frames, inject input, read state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/base/random.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "support/json_fwd.h"

namespace ps::test {

// The game's registry (every module, in order), made once per test process.
const Registry& GameRegistry();
// Puts every module's process-wide state back to its start (see Registry::AddReset).
void ResetStatics();

struct HarnessOptions {
  double delta = 1.0 / 60.0;
  std::uint64_t seed = 12345;
  std::string assets_dir;  // empty: the project's assets
  // As if the program had been started at this scene (--scene NAME).
  std::string start_scene;
  // Component types of the test itself, registered after the game's.
  std::function<void(Registry&)> test_types;
};

// The options of a harness that starts on a fresh save: the statics reset and every saved
// key deleted first (`Harness h{FreshSave()};` as a fixture member).
HarnessOptions FreshSave();

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();

  World& world() { return *world_; }

  void LoadScene(const std::string& name);
  // Builds an inline fixture tree (same format as the asset files).
  Object* Build(const Json& description, Object* parent = nullptr);
  Object* Instantiate(const std::string& path, Object* parent = nullptr);

  void Step(int frames = 1);
  // Steps until at least `seconds` of game time have passed; returns the frames stepped.
  int StepSeconds(double seconds);
  // Steps until the condition holds or max_frames ran out; returns whether it held.
  bool StepUntil(const std::function<bool()>& condition, int max_frames = 6000);

  // By scene path first ("Canvas/UiTransition"), then by name.
  Object* Find(const std::string& path_or_name) const;
  template <typename T>
  T* Get(const std::string& path_or_name) const {
    Object* o = Find(path_or_name);
    return o ? o->Get<T>() : nullptr;
  }

  // Input for the next frame. A tap goes through the UI's real dispatch (see ui_input.h).
  void Tap(const std::string& path_or_name);
  void SetStick(float horizontal, float vertical);
  void PressBack();
  void SetAttackHeld(bool held);
  void Pause(bool paused);

  // How often the effect clip (by name, "se_click") has played once so far.
  int OneShots(const std::string& clip) const;

 private:
  std::unique_ptr<Registry> own_registry_;  // with the test's own types
  std::unique_ptr<World> world_;
};

}  // namespace ps::test
