#pragma once
// The part of the title scene its dialogs rely on: the sound player and "Canvas", headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localize.h"
#include "platform/audio/audio.h"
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
    int n = 0;
    for (const AudioEvent& e : AudioEvents()) n += e.kind == kind && e.clip == clip;
    return n;
  }
  int Clicks() { return Count(AudioEvent::OneShot, "se_click"); }
  std::string TopName() {
    Object* last = Canvas()->LastChild();
    return last ? last->Name() : "";
  }

  Harness h;
};

}  // namespace ps::test
