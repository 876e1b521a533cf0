// What the mice look like in the first room, drawn offscreen: a wave of walking mice coming
// at the cat, the punching mice of the three sizes, and the stage clear over the last room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_zaco.h"
#include "platform/render/camera.h"
#include "platform/scene/assets.h"
#include "support/offscreen.h"

namespace ps {
namespace {

class EnemyPictureTest : public test::OffscreenTest {
 protected:
  EnemyPictureTest() : OffscreenTest(640, 360) {}
  void Load(bool waves) {
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    if (!waves)
      for (const Handle<Object>& room : world_->FindByName("UiGame")->Get<UiGame>()->Rooms)
        if (auto* p = room->Find("EnemyPoint")->Get<EnemyPoint>())
          p->EnemyStartPrefabA = p->EnemyStartPrefabB = p->EnemyStartPrefabC = {};
  }
  void Steps(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) world_->Step(1.0 / 60);
  }
  static int Difference(const test::Picture& a, const test::Picture& b, vec2 at) {
    glm::ivec4 d = glm::abs(a.At(at) - b.At(at));
    return d.r + d.g + d.b;
  }
  struct Spot {
    const char* name;
    vec3 at;
  };
  // The cat placed, and copies of enemy templates at their spots as a wave makes them.
  std::vector<Object*> Stage(const vec3& cat_at, float cat_yaw, const std::vector<Spot>& spots) {
    Object* cat = world_->FindByName("Cat");
    cat->transform().SetPosition(cat_at);
    cat->transform().SetEulerAngles({0, cat_yaw, 0});
    std::vector<Object*> enemies;
    for (const Spot& s : spots)
      enemies.push_back(Assets::Instantiate(*world_, std::string("Prefabs/Enemy/") + s.name, s.at, kIdentity));
    return enemies;
  }
  // Each enemy shows where it stands in `with`: hidden, the middle of its body looks
  // different there.
  void ExpectEachShows(const std::vector<Object*>& enemies, const test::Picture& with,
                       const std::string& hidden_shot) {
    Camera* camera = world_->FindByName("Main Camera Game")->Get<Camera>();
    std::vector<vec2> at;
    for (Object* e : enemies) {
      const vec3 body = e->transform().Position() + vec3(0, 0.55f * e->transform().LocalScale().y, 0);
      at.push_back(vec2(camera->WorldToScreenPoint(body)));  // pixels from the top left
      e->SetActive(false);
    }
    const test::Picture without = Shot(hidden_shot);
    for (size_t i = 0; i < at.size(); ++i)
      EXPECT_GT(Difference(with, without, at[i]), 60)
          << enemies[i]->Name() << " " << i << " at " << at[i].x << ", " << at[i].y;
  }
};

// Seven walking mice of the three sizes in their first steps towards the cat, one of them
// just hit: each shows where it stands.
TEST_F(EnemyPictureTest, AWaveOfWalkingMiceComesAtTheCat) {
  Load(/*waves=*/false);
  const std::vector<Object*> mice =
      Stage({-8, 0, -2}, 60,
            {{"MouseZacoS", {-2, 0, -5}}, {"MouseZacoS", {-1, 0, -2}}, {"MouseZacoS", {-2.5f, 0, 1}},
             {"MouseZacoM", {1.5f, 0, -4}}, {"MouseZacoM", {1, 0, 2}}, {"MouseZacoS", {3.5f, 0, -1}},
             {"MouseZacoL", {4.5f, 0, 3}}});
  Steps(1.2);  // popped up, and a few steps on
  for (Object* m : mice) ASSERT_EQ(m->Get<MouseZaco>()->Mode, MouseZaco::ModeType::Normal);
  // One near the cat has just taken a paw: red, spinning up and away, its bar over it.
  mice[2]->Get<MouseZaco>()->DamageFlg = 1;
  Steps(0.15);
  const test::Picture with = Shot("enemies_wave_approaching.png");
  ASSERT_GT(with.width, 0);
  ExpectEachShows(mice, with, "enemies_wave_hidden.png");
}

// Punching mice of the three sizes in a row, turned to the cat, gloves up.
TEST_F(EnemyPictureTest, PunchingMiceFaceTheCat) {
  Load(/*waves=*/false);
  const std::vector<Object*> mice = Stage({-6, 0, 0}, 90,
                                          {{"MousePunchingS", {-2.5f, 0, 1.5f}},
                                           {"MousePunchingM", {0, 0, 1.5f}},
                                           {"MousePunchingL", {3, 0, 1.5f}}});
  Steps(1);  // popped up
  const test::Picture with = Shot("enemies_punching.png");
  ASSERT_GT(with.width, 0);
  ExpectEachShows(mice, with, "enemies_punching_hidden.png");
}

// The stage clear panel over the last room. The play to it is the headless playthrough's;
// here the cat walks into an emptied last room whose waves come at once, which clears the
// stage in a few frames (drawing every frame of a whole play is too slow for the suite).
TEST_F(EnemyPictureTest, StageClearOverTheLastRoom) {
  Load(/*waves=*/false);
  Object* last = world_->FindByName("UiGame")->Get<UiGame>()->Rooms.back().Get();
  auto* waves = last->Find("EnemyPoint")->Get<EnemyPoint>();
  waves->EnemyStartTimeA = waves->EnemyStartTimeB = waves->EnemyStartTimeC = 0;
  const vec3 inside = last->Find("RoomSwitch/SwitchCollider")->transform().Position();
  Object* cat = world_->FindByName("Cat");
  cat->transform().SetPosition({inside.x - 3, 0, inside.z - 1.5f});
  cat->transform().SetEulerAngles({0, 150, 0});
  for (int i = 0; i < 120 && !Params::isStageClear; ++i) world_->Step(1.0 / 60);
  ASSERT_TRUE(Params::isStageClear);
  Steps(1.5);  // the panel's pop-in
  const test::Picture clear = Shot("enemies_stage_clear.png");
  ASSERT_GT(clear.width, 0);
  Object* panel = world_->FindByPath("CanvasGame/StageClear(Clone)");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(false);
  const test::Picture bare = Shot("enemies_stage_clear_hidden.png");
  EXPECT_GT(Difference(clear, bare, vec2(clear.width / 2.0f, clear.height / 2.0f)), 60)
      << "the panel covers the middle of the screen";
}

}  // namespace
}  // namespace ps
