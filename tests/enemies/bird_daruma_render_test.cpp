// The bird mouse and the daruma tower in the first room of the game scene, drawn offscreen
// from the battle camera: a bird hanging over the cat with its bomb falling, the blast on
// the floor, and a tower with two blocks knocked out beside a whole one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "enemies/mouse_bird.h"
#include "enemies/mouse_daruma.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "support/enemy_battle.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/shots.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

class BirdDarumaPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!test::OpenOffscreen(960, 540, world_, frontend_, &error))
      GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    test::ClearWaves(*world_);  // only what the test puts down
    Step(60);  // the opening transition
  }
  void TearDown() override {
    world_.reset();
    frontend_.reset();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Step(1.0 / 60);
  }
  bool StepUntil(const std::function<bool()>& condition, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
      if (condition()) return true;
      world_->Step(1.0 / 60);
    }
    return condition();
  }
  test::Picture Shot(const std::string& name) {
    const std::string file = dir_.File(name);
    CaptureScreenshot(file);
    world_->Step(1.0 / 60);
    test::KeepShot(file, name);
    return test::ReadPng(file);
  }
  Object* Spawn(const std::string& name, const vec3& at) {
    Object* o = Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, at, kIdentity);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  void PlaceCat(const vec3& at, float yaw) {
    Object* cat = world_->FindByName("Cat");
    cat->transform().SetPosition(at);
    cat->transform().SetEulerAngles(vec3(0, yaw, 0));
  }
  // The camera pulled back from the cat, which no longer moves it, to see the tall things
  // whole.
  void PullBack(const vec3& look_at, float distance) {
    world_->FindByName("Cat")->Get<Cat>()->SetEnabled(false);
    Object* camera = world_->FindByName("Main Camera Game");
    camera->transform().SetPosition(look_at + vec3(0, distance * 0.55f, -distance));
    camera->transform().SetLocalEulerAngles(vec3(25, 0, 0));
  }
  // Pixels of the picture near a colour.
  static int Near(const test::Picture& p, glm::ivec3 colour, int tolerance = 60) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        glm::ivec3 d = glm::abs(glm::ivec3(p.At(x, y)) - colour);
        n += d.r + d.g + d.b < tolerance;
      }
    return n;
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  test::TempDir dir_;
};

TEST_F(BirdDarumaPictureTest, BirdDroppingItsBombAndTheBlast) {
  PlaceCat({-4, 0.05f, -3}, 30);
  Object* o = Spawn("MouseBirdM", {-2.8f, 0, -1.8f});
  auto* bird = o->Get<MouseBird>();
  // A second bird low in its bob, for its wings and face.
  Spawn("MouseBirdS", {1.5f, 0, 0.5f});
  ASSERT_TRUE(StepUntil([&] { return world_->FindByName("MouseMissileM(Clone)") != nullptr; }, 400));
  ASSERT_TRUE(bird->MissileNow);
  PullBack({-3, 2, -2}, 9);
  Step(20);  // the bomb half way down
  const test::Picture drop = Shot("bird_bomb_drop.png");
  ASSERT_TRUE(StepUntil([&] { return world_->FindByName("MouseMissileAttackM(Clone)") != nullptr; }, 120));
  Step(6);
  const test::Picture blast = Shot("bird_bomb_blast.png");
  EXPECT_GT(Near(drop, {0x2c, 0x2c, 0x36}, 30), 20) << "the bomb's dark shell";
  EXPECT_GT(Near(blast, {0xff, 0x9a, 0x3c}, 120), Near(drop, {0xff, 0x9a, 0x3c}, 120) + 500)
      << "the blast's orange glow";
}

TEST_F(BirdDarumaPictureTest, TowerPartBrokenBesideAWholeOne) {
  PlaceCat({-6, 0.05f, -5}, 30);
  Object* broken = Spawn("MouseDarumaM", {-2, 0, 1});
  Spawn("MouseDarumaS", {2.5f, 0, 2});
  Step(60);
  Params::GloveNo = 15;  // 17 a hit: two M blocks (24 each) in four hits
  auto* d = broken->Get<MouseDaruma>();
  for (int i = 0; i < 4; ++i) {
    d->DamageFlg = 1;
    Step(20);
  }
  ASSERT_EQ(d->PowerCnt, 3);
  PullBack({0, 2.5f, 1}, 11);
  Step(20);
  const test::Picture p = Shot("daruma_part_broken.png");
  EXPECT_GT(Near(p, {0xe0, 0x34, 0x2c}, 60), 200) << "the red heads and blocks";
}

}  // namespace
}  // namespace ps
