#pragma once
// Headless set-ups of the title: the part of the scene its dialogs rely on (the sound player
// and "Canvas"), and the whole scene from a fresh save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"
#include "support/harness.h"
#include "support/ui_input.h"

namespace ps::test {

class TitleDialogTest : public ::testing::Test {
 protected:
  explicit TitleDialogTest(HarnessOptions options = {}) : h(std::move(options)) {
    h.Build(Json::parse(R"({"template": "Prefabs/Core/SoundController"})"));
    h.Build(Json{{"name", "Canvas"},
                 {"components",
                  {{{"type", "Canvas"}},
                   {{"type", "CanvasScaler"},
                    {"reference_resolution", {1280, 720}},
                    {"match_width_or_height", 0.5}}}}});
    Localize::FontArial = "Arial.ttf";
  }
  ~TitleDialogTest() override { World::SetTimeScale(1); }

  Object* Canvas() { return h.Find("Canvas"); }
  // A dialog from its template as the last child of "Canvas", past its start and pop-in.
  Object* Open(const std::string& path) {
    Object* o = h.Instantiate(path, Canvas());
    Settle();
    return o;
  }
  // Past a pop-in, so that taps land where the buttons rest.
  void Settle() { h.StepSeconds(0.5); }
  // A tap on the element at `path` under `dialog`; false when nothing took it.
  bool Tap(Object& dialog, const std::string& path) {
    Object* o = dialog.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && TapObject(h.world(), *o);
  }
  // Back key in the next frame.
  void Back() {
    h.PressBack();
    h.Step();
  }

  const std::vector<AudioEvent>& AudioEvents() {
    return h.world().GetSystem<AudioSystem>()->Recorder()->Events();
  }
  int Count(AudioEvent::Kind kind, const std::string& clip) {
    return static_cast<int>(h.world().GetSystem<AudioSystem>()->Recorder()->Count(kind, clip));
  }
  int Clicks() { return Count(AudioEvent::OneShot, "se_click"); }
  std::string TopName() {
    Object* last = Canvas()->LastChild();
    return last ? last->Name() : "";
  }

  Harness h;
};

// The title scene played headless from a fresh save, in English, with a network and a fixed
// day (3 March 2024).
class TitleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::DeleteAll();
    Settings::Set("network", "on");
    Settings::Set("language", "en");
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }
  // One title visit: the scene starts and its buttons come alive (the first visit of the
  // process at once, the others when the opening transition is over).
  void Visit() {
    h.LoadScene("Title");
    h.Step();
    ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  }

  Harness h;
};

}  // namespace ps::test
