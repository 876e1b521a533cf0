// Stones, boxes and the train ring in the first room of the game scene, drawn offscreen
// from a camera pulled back from the cat: the four stone types beside a bigger stone, the
// boxes of both families in their colours with one just broken and its mouse jumping out,
// and the train running round its ring.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "enemies/mouse_box.h"
#include "enemies/mouse_train.h"
#include "platform/scene/assets.h"
#include "support/enemy_battle.h"
#include "support/offscreen.h"

namespace ps {
namespace {

class ObjectsPictureTest : public test::OffscreenTest {
 protected:
  ObjectsPictureTest() : OffscreenTest(960, 540) {}
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped()) return;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    test::ClearWaves(*world_);
    Step(60);  // the opening transition
  }
  Object* Spawn(const std::string& name, const vec3& at) {
    Object* o = Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, at, kIdentity);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  // The cat put down and held still; the camera, no longer moved by it, looks at a point
  // from behind and above.
  void Frame(const vec3& cat, float yaw, const vec3& look_at, float distance) {
    Object* c = world_->FindByName("Cat");
    c->transform().SetPosition(cat);
    c->transform().SetEulerAngles(vec3(0, yaw, 0));
    c->Get<Cat>()->SetEnabled(false);
    Object* camera = world_->FindByName("Main Camera Game");
    camera->transform().SetPosition(look_at + vec3(0, distance * 0.7f, -distance));
    camera->transform().SetLocalEulerAngles(vec3(35, 0, 0));
  }
};

TEST_F(ObjectsPictureTest, FourStoneTypesAndABigOne) {
  Frame({-4.5f, 0.05f, -1.5f}, 60, {0, 0.5f, 0.5f}, 10.5f);
  Spawn("StoneAS", {-3.5f, 0, 2});
  Spawn("StoneBS", {-1.2f, 0, 2});
  Spawn("StoneCS", {1.2f, 0, 2});
  Spawn("StoneDS", {3.5f, 0, 2});
  Spawn("StoneCL", {0, 0, -1.5f});
  Step(150);  // their hop at the start, and back down
  const test::Picture p = Shot("stones_in_room.png");
  EXPECT_GT(test::CountNear(p, {0xa0, 0x7c, 0xff}, 60), 300) << "the crystals of type C";
  EXPECT_GT(test::CountNear(p, {0xa3, 0xa3, 0xa8}, 40), 300) << "the grey boulder of type A";
}

TEST_F(ObjectsPictureTest, BoxesInTheirColoursOneBrokenWithItsMouseJumpingOut) {
  Frame({-4.5f, 0.05f, -1.5f}, 60, {0, 0.5f, 1}, 10);
  Object* broken = Spawn("MouseBoxMS", {-1.5f, 0, 0});
  Spawn("MouseBoxSS", {1.5f, 0, 0});
  Spawn("MouseBoxMM", {-3, 0, 3});
  Spawn("MouseBoxSM", {2.5f, 0, 3.5f});
  Step(60);
  Params::GloveNo = 15;  // 17 a hit: the small box breaks at once
  broken->Get<MouseBox>()->DamageFlg = 1;
  ASSERT_TRUE(StepUntil([&] { return world_->FindByName("MouseBoxMouseS(Clone)") != nullptr; }, 40));
  Step(14);  // the mouse near the top of its jump
  const test::Picture p = Shot("boxes_in_room.png");
  // The four colours of the rotation, one per box.
  for (glm::ivec3 c : {glm::ivec3(0xe3, 0x6b, 0x5a), glm::ivec3(0x6a, 0xa7, 0xe8), glm::ivec3(0x7f, 0xcf, 0x6a)})
    EXPECT_GT(test::CountNear(p, c, 90), 150) << c.r << " " << c.g << " " << c.b;
}

TEST_F(ObjectsPictureTest, TrainRunningRoundItsRing) {
  Frame({-5.5f, 0.05f, -3}, 60, {2, 0, 0}, 14);
  auto* ring = Spawn("MouseTrainBaseS", {2, 0, 0})->Get<MouseTrainBase>();
  ASSERT_NE(ring, nullptr);
  Step(60 + 48);  // 0.8 s still, then 0.8 s of the run
  const test::Picture p = Shot("train_in_room.png");
  EXPECT_GT(test::CountNear(p, {0xe8, 0x4a, 0x3c}, 60), 8 * 80) << "eight red cars";
}

}  // namespace
}  // namespace ps
