#pragma once
// A small battle of its own for the display tests: a floor, the cat's object, the battle
// camera looking down at about 45 degrees and the battle canvas at 1280 x 720, with fresh
// game state and an empty store.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps::test {

inline Json BattleFixture() {
  return Json::parse(R"({"name": "Battle", "children": [
    {"template": "Prefabs/Core/SoundController"},
    {"name": "Floor", "tag": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "Cat", "position": [0, 0, -4]},
    {"name": "Main Camera Game", "position": [0, 11.5, -13], "rotation": [45, 0, 0],
     "components": [{"type": "Camera", "field_of_view": 40}]},
    {"name": "CanvasGame", "components": [
      {"type": "Canvas", "camera": "Main Camera Game"},
      {"type": "CanvasScaler", "reference_resolution": [1280, 720],
       "match_width_or_height": 0.5}]}
  ]})");
}

class DisplayTest : public ::testing::Test {
 protected:
  explicit DisplayTest(HarnessOptions options = {}) : h(Fresh(std::move(options))) {
    h.Build(BattleFixture());
  }
  ~DisplayTest() override { World::SetTimeScale(1); }

  static HarnessOptions Fresh(HarnessOptions options) {
    ResetStatics();
    Prefs::DeleteAll();
    return options;
  }
  void SetUp() override {
    Localize::Language = Localize::En;
    Localize::FontArial = "Arial.ttf";
  }

  Camera* BattleCamera() { return h.Get<Camera>("Main Camera Game"); }
  Object* Canvas() { return h.Find("CanvasGame"); }
  // Where a world point shows, in pixels from the top left.
  vec2 ScreenOf(const vec3& world) { return vec2(BattleCamera()->WorldToScreenPoint(world)); }
  // The screen point of an element's pivot after this frame's layout.
  vec2 ScreenPivot(Object* element) {
    h.world().GetSystem<UiSystem>()->Layout();
    Rect* r = element->Get<Rect>();
    auto c = r->ScreenCorners();  // top-left, top-right, bottom-right, bottom-left
    return c[3] + (c[1] - c[3]) * r->pivot;
  }

  Harness h;
};

}  // namespace ps::test
