// The hopping mouse in the game scene's first room: when it jumps and how hard, its turns
// and drift, what it jumps from, and its last hit.
#include "enemies/mouse_hoping_zaco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "battle/coin.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

class MouseHopingZacoTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }
  int Jumps() const { return b.h.OneShots("se_hopping"); }

  test::EnemyBattle b;
};

// Over a seeded run of hops: each jump leaves at a whole 8 to 11 up, all four occur; it
// jumps only with ground near below it, never in the air; it turns towards the cat only in
// the frames of a jump, and the hops rise as high as those speeds carry.
TEST_F(MouseHopingZacoTest, HopsAtWholeSpeedsFromTheGroundOnlyTurningAsItJumps) {
  MouseHopingZaco* m = b.Spawn<MouseHopingZaco>("MouseHopingZacoS", {8, 0, 0});
  b.h.Step();
  const float g = -Physics::Gravity().y;
  const float dt = static_cast<float>(1.0 / 60);
  const vec3 cat_spots[] = {{-10, 0, 0}, {-6, 0, 8}, {-6, 0, -8}, {0, 0, 9}};
  std::set<int> speeds;
  int jumps = Jumps(), hops = 0, wall = 0;
  float top = 0, lowest_top = 1e9f, highest_top = 0;
  bool rising = false;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    if (frame % 180 == 0) b.PlaceCat(cat_spots[(frame / 180) % 4]);
    const vec3 before = m->transform().Position();
    const float yaw = m->transform().EulerAnglesWorld().y;
    b.h.Step();
    ASSERT_EQ(m->Mode, MouseHopingZaco::ModeType::Normal);
    const vec3 after = m->transform().Position();
    const vec3 v = m->rig.body->Velocity();
    top = std::max(top, after.y);
    if (Jumps() == jumps) {
      if (std::abs(after.x) > 15 || std::abs(after.z) > 10 || after.y < -1) ++wall;
      EXPECT_NEAR(std::remainder(m->transform().EulerAnglesWorld().y - yaw, 360.0f), 0, 1e-3f)
          << "turned between jumps, frame " << frame;
      if (rising && v.y < 0) {
        rising = false;
        ++hops;
        lowest_top = std::min(lowest_top, top);
        highest_top = std::max(highest_top, top);
      }
      continue;
    }
    jumps = Jumps();
    rising = true;
    top = 0;
    // The ray looked from where the physics step had put it, 0.2 below where it is now.
    EXPECT_LT(after.y - MouseHopingZaco::kLift, MouseHopingZaco::kGroundRay + 0.01f)
        << "jumped with no ground near, frame " << frame << ", from " << before.y;
    // The jump's speed along its up axis (tilted a little towards the cat), as set or
    // after one more step of gravity.
    int speed = 0;
    for (const float steps : {0.0f, 1.0f}) {
      const float s = glm::length(v + vec3(0, steps * g * dt, 0));
      if (std::abs(s - std::round(s)) < 0.02f) speed = static_cast<int>(std::round(s));
    }
    EXPECT_NE(speed, 0) << glm::length(v) << " is no whole speed, frame " << frame;
    EXPECT_GE(speed, 8);
    EXPECT_LE(speed, 11);
    speeds.insert(speed);
  }
  EXPECT_EQ(speeds.size(), 4u) << "8, 9, 10 and 11 all drawn";
  EXPECT_GE(hops, 8);
  // Apex above the last lift: v^2 / 2g, from 3.3 (8) to 6.2 (11), plus up to two lifts.
  EXPECT_GT(lowest_top, 64 / (2 * g));
  EXPECT_LT(highest_top, 121 / (2 * g) + 0.8f);
  EXPECT_EQ(wall, 0) << "it kept inside the room";
}

// It jumps already while it pops in, but drifts forwards only from 0.8 s on.
TEST_F(MouseHopingZacoTest, JumpsDuringThePopInDriftsOnlyAfterIt) {
  MouseHopingZaco* m = b.Spawn<MouseHopingZaco>("MouseHopingZacoM", {8, 0, 0});
  b.h.Step();
  const vec3 start = m->transform().Position();
  b.h.StepSeconds(0.7);
  EXPECT_GT(Jumps(), 0);
  // Only what the jumps' slight tilt towards the cat carries it.
  EXPECT_LT(Flat(start, m->transform().Position()), 0.3f);
  const vec3 at = m->transform().Position();
  b.h.StepSeconds(1);
  EXPECT_NEAR(Flat(at, m->transform().Position()), 2.5f, 0.3f) << "2 a second, x1.25 for an M";
}

// Anything solid close under it is ground to jump from, here a crate it stands on.
TEST_F(MouseHopingZacoTest, AnythingSolidUnderItIsGround) {
  b.h.Build({{"name", "Crate"},
             {"position", {8, 0.5, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {3, 1, 3}}}}}});
  MouseHopingZaco* m = b.Spawn<MouseHopingZaco>("MouseHopingZacoS", {8, 1.02f, 0});
  b.h.StepSeconds(0.3);
  EXPECT_GT(Jumps(), 0);
  EXPECT_GT(m->transform().Position().y, 1.0f) << "it never came down to the floor";
}

// The last hit takes its toy away; the mouse falls alone and leaves its coins.
TEST_F(MouseHopingZacoTest, TheLastHitTakesItsToy) {
  Params::GloveNo = 4;  // a paw hit costs 6: all an S has
  MouseHopingZaco* m = b.Spawn<MouseHopingZaco>("MouseHopingZacoS", {5, 0, 6});
  b.h.StepSeconds(1);
  m->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(m->Power, 0);
  EXPECT_FALSE(m->object().Find("mouse_hoping/mouse_hoping_001")->Get<MeshRenderer>()->Enabled());
  EXPECT_TRUE(m->rig.Playing("mouse_zaco_damage"));
  const int jumps = Jumps();
  ASSERT_TRUE(b.h.StepUntil([&] { return b.Count("Coin(Clone)") == 1; }, 70));
  EXPECT_EQ(Jumps(), jumps) << "no hops once hit";
  EXPECT_EQ(b.h.world().FindByName("Coin(Clone)")->Get<ps::Coin>()->Count, 3);
}

// Its own colour counter: the fifth toy has the first one's colour.
TEST_F(MouseHopingZacoTest, TheFifthToyTakesTheFirstColour) {
  const int want[] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) {
    MouseHopingZaco* m = b.Spawn<MouseHopingZaco>("MouseHopingZacoS", {10, 0, -6 + 3.0f * i});
    b.h.Step();
    ASSERT_NE(m->MaterialC[want[i]], nullptr);
    EXPECT_EQ(m->object().Find("mouse_hoping/mouse_hoping_001")->Get<MeshRenderer>()->SharedMaterial(),
              m->MaterialC[want[i]])
        << "toy " << i;
  }
}

}  // namespace
}  // namespace ps
