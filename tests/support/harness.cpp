#include "support/harness.h"

#include "game/register.h"
#include "platform/audio/audio.h"
#include "platform/io/prefs.h"
#include "platform/scene/json.h"
#include "support/ui_input.h"

namespace ps::test {

const Registry& GameRegistry() {
  static const std::unique_ptr<Registry> registry = [] {
    auto r = std::make_unique<Registry>();
    RegisterGame(*r);
    return r;
  }();
  return *registry;
}

void ResetStatics() { GameRegistry().ResetStatics(); }

HarnessOptions FreshSave() {
  ResetStatics();
  Prefs::DeleteAll();
  return {};
}

Harness::Harness(HarnessOptions options) {
  const Registry* registry = &GameRegistry();
  // Test types go into a separate registry, so that the one shared by the whole process never
  // holds them.
  if (options.test_types) {
    own_registry_ = std::make_unique<Registry>();
    RegisterGame(*own_registry_);
    options.test_types(*own_registry_);
    registry = own_registry_.get();
  }
  // Reset, cache clearing and seeding come before the world is made, so that nothing left by an
  // earlier test reaches it.
  registry->ResetStatics();
  Assets::ClearCache();
  Random::Shared().Seed(options.seed);
  WorldOptions wo;
  wo.headless = true;
  wo.fixed_delta = options.delta;
  wo.assets_dir = options.assets_dir;
  wo.start_scene = options.start_scene;
  world_ = std::make_unique<World>(*registry, wo);
}

Harness::~Harness() {
  // The world was built on the registry, so it goes first; the statics are reset afterwards, when
  // it can no longer change them.
  world_.reset();
  (own_registry_ ? *own_registry_ : GameRegistry()).ResetStatics();
}

void Harness::LoadScene(const std::string& name) { world_->LoadSceneNow(name); }

Object* Harness::Build(const Json& description, Object* parent) {
  std::string error;
  Object* o = BuildFromJson(*world_, description, "fixture", parent, &error);
  EXPECT_NE(o, nullptr) << error;
  return o;
}

Object* Harness::Instantiate(const std::string& path, Object* parent) {
  std::string error;
  Object* o = Assets::Instantiate(*world_, path, parent, &error);
  EXPECT_NE(o, nullptr) << error;
  return o;
}

void Harness::Step(int frames) { world_->StepFrames(frames); }

int Harness::StepSeconds(double seconds) {
  double start = world_->Time();
  int n = 0;
  // The small tolerance absorbs rounding in the summed time: at 1/60 per frame, one second takes
  // 60 frames, not a 61st for a tiny shortfall. The frame limit ends the loop if game time stands
  // still.
  while (world_->Time() - start < seconds - 1e-9 && n < 1000000) {
    world_->Step();
    ++n;
  }
  return n;
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame.
bool Harness::StepUntil(const std::function<bool()>& condition, int max_frames) {
  for (int i = 0; i < max_frames; ++i) {
    if (condition()) return true;
    world_->Step();
  }
  return condition();
}

Object* Harness::Find(const std::string& p) const {
  if (Object* o = world_->FindByPath(p)) return o;
  return world_->FindByName(p);
}

void Harness::Tap(const std::string& path_or_name) {
  Object* o = Find(path_or_name);
  ASSERT_NE(o, nullptr) << "no object '" << path_or_name << "' to tap";
  EXPECT_TRUE(TapObject(*world_, *o)) << "tap on '" << path_or_name << "' reached nothing";
}

void Harness::SetStick(float h, float v) {
  world_->Input().horizontal = h;
  world_->Input().vertical = v;
}

void Harness::PressBack() { world_->Input().back_down = true; }
void Harness::SetAttackHeld(bool held) { world_->Input().attack_held = held; }
void Harness::Pause(bool paused) { world_->SetAppPaused(paused); }

int Harness::OneShots(const std::string& clip) const {
  const auto* audio = world_->GetSystem<AudioSystem>();
  if (!audio || !audio->Recorder()) return 0;
  return static_cast<int>(audio->Recorder()->Count(AudioEvent::OneShot, clip));
}

}  // namespace ps::test
