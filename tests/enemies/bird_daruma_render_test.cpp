// The bird mouse and the daruma tower in the first room of the game scene, drawn offscreen
// from the battle camera: a bird hanging over the cat with its bomb falling, the blast on
// the floor, and a tower with two blocks knocked out beside a whole one.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "enemies/mouse_bird.h"
#include "enemies/mouse_daruma.h"
#include "platform/scene/assets.h"
#include "support/enemy_battle.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

class BirdDarumaPictureTest : public test::OffscreenTest {
 protected:
  BirdDarumaPictureTest() : OffscreenTest(960, 540) {}
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped()) return;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    test::ClearWaves(*world_);  // only what the test puts down
    Step(60);  // the opening transition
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
  EXPECT_GT(test::CountNear(drop, {0x2c, 0x2c, 0x36}, 30), 20) << "the bomb's dark shell";
  EXPECT_GT(test::CountNear(blast, {0xff, 0x9a, 0x3c}, 120),
            test::CountNear(drop, {0xff, 0x9a, 0x3c}, 120) + 500)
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
  EXPECT_GT(test::CountNear(p, {0xe0, 0x34, 0x2c}, 60), 200) << "the red heads and blocks";
}

}  // namespace
}  // namespace ps
