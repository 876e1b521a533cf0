// The balloon mouse in the game scene's first room: its height over the float's cycle, the
// flight after the cat, what a hit does to the float, and its colours.
#include "enemies/mouse_balloon_zaco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

class MouseBalloonZacoTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }
  float Height(const MouseBalloonZaco& m) const { return m.transform().Position().y; }
  EnemyPower& Bar() { return *b.h.Get<EnemyPower>("EnemyPower"); }

  test::EnemyBattle b;
};

// Put down above the floor it starts from the floor, climbs to 4 in 2 s and then goes
// between 4 and 0.5, 2 s each way, slow at both ends; it flies at the cat all the while.
TEST_F(MouseBalloonZacoTest, FloatsBetweenItsHeightsEasedAtBothEnds) {
  struct Point {
    double at;  // seconds since its start step
    float height;
  };
  // The ease in and out: a quarter of the way in a quarter of the time there is 1/8 of
  // the climb behind it, half way half of it.
  const Point cycle[] = {{0.5, 0.5f}, {1, 2},  {1.5, 3.5f}, {2, 4},   {2.5, 3.5625f},
                         {3, 2.25f},  {4, 0.5f}, {5, 2.25f},  {6, 4}, {8, 0.5f}};
  MouseBalloonZaco* m = b.Spawn<MouseBalloonZaco>("MouseBalloonZacoS", {10, 2.5f, 0});
  b.h.Step();
  EXPECT_NEAR(Height(*m), 0, 0.01f) << "from the floor, wherever it was put";
  const double start = b.h.world().Time();
  const float d0 = Flat(m->transform().Position(), {-10, 0, 0});
  for (const Point& p : cycle) {
    SCOPED_TRACE("at " + std::to_string(p.at) + " s");
    b.h.StepUntil([&] { return b.h.world().Time() - start >= p.at - 1e-6; });
    EXPECT_NEAR(Height(*m), p.height, 0.1f);
    if (p.at == 0.5) {
      EXPECT_LT(Flat(m->transform().Position(), {-10, 0, 0}), d0 - 0.8f)
          << "flying at the cat from its first frame, pop-in or not";
    }
  }
  EXPECT_FALSE(m->rig.body->UseGravity());
}

// A hit it survives: knocked up and away, it comes down under gravity while it spins, then
// goes from where that left it straight to 4 and floats on down to 0.5. The health bar sits
// on the mouse itself.
TEST_F(MouseBalloonZacoTest, AfterAHitItFallsThenClimbsBackFromWhereItIs) {
  MouseBalloonZaco* m = b.Spawn<MouseBalloonZaco>("MouseBalloonZacoM", {5, 0, 6});
  b.h.StepSeconds(1.5);
  const float hit_height = Height(*m);
  ASSERT_GT(hit_height, 2);
  m->DamageFlg = 1;
  b.h.Step();
  ASSERT_EQ(m->Mode, MouseBalloonZaco::ModeType::Damage);
  EXPECT_EQ(m->Power, 15);
  EXPECT_TRUE(m->rig.body->UseGravity());
  EXPECT_TRUE(Bar().Enable);
  EXPECT_EQ(Bar().Target.Get(), &m->object());
  EXPECT_EQ(Bar().Offset, vec3(0));
  EXPECT_EQ(b.h.OneShots("se_ball_balloon_damage"), 1);
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 1);

  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseBalloonZaco::ModeType::Normal; }, 70));
  const float fell_to = Height(*m);
  EXPECT_GT(std::abs(fell_to - hit_height), 0.5f) << "the float held it during the hit";
  EXPECT_FALSE(m->rig.body->UseGravity());
  EXPECT_EQ(m->DamageFlg, 0);
  b.h.StepSeconds(1);
  EXPECT_NEAR(Height(*m), (fell_to + 4) / 2, 0.15f) << "half way after half the time";
  b.h.StepSeconds(1);
  EXPECT_NEAR(Height(*m), 4, 0.1f);
  b.h.StepSeconds(2);
  EXPECT_NEAR(Height(*m), 0.5f, 0.1f) << "and down again";
}

// A hit during the pop-in stops it there: the mouse keeps the size it had reached.
TEST_F(MouseBalloonZacoTest, AHitDuringThePopInKeepsItsSize) {
  MouseBalloonZaco* m = b.Spawn<MouseBalloonZaco>("MouseBalloonZacoS", {5, 0, 6});
  b.h.StepSeconds(0.1);
  const float scale = m->transform().LocalScale().y;
  ASSERT_LT(scale, 0.9f);
  m->DamageFlg = 2;
  b.h.Step();
  b.h.StepSeconds(2);
  EXPECT_NEAR(m->transform().LocalScale().y, scale, 0.02f);
}

// The last hit bursts the balloon: the mouse falls alone and leaves its coin.
TEST_F(MouseBalloonZacoTest, TheLastHitBurstsTheBalloon) {
  Params::GloveNo = 2;  // a paw hit costs 4: all an S has
  MouseBalloonZaco* m = b.Spawn<MouseBalloonZaco>("MouseBalloonZacoS", {5, 0, 6});
  b.h.StepSeconds(1.2);
  m->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(m->Power, 0);
  EXPECT_FALSE(m->object().Find("mouse_balloon")->Get<MeshRenderer>()->Enabled());
  EXPECT_TRUE(m->rig.Playing("mouse_zaco_damage"));
  EXPECT_FALSE(Bar().Enable);
  EXPECT_EQ(b.h.OneShots("se_ball_balloon_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_ball_balloon_damage"), 0);
  b.h.StepSeconds(0.9);
  EXPECT_LT(m->rig.body->Velocity().y, -1) << "coming down: nothing holds it up";
  ASSERT_TRUE(b.h.StepUntil([&] { return b.Count("Coin(Clone)") == 1; }, 20));
  EXPECT_EQ(b.h.world().FindByName("Coin(Clone)")->Get<ps::Coin>()->Count, 2);
}

// Its own colour counter: the fifth balloon has the first one's colour.
TEST_F(MouseBalloonZacoTest, TheFifthBalloonTakesTheFirstColour) {
  const int want[] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) {
    MouseBalloonZaco* m = b.Spawn<MouseBalloonZaco>("MouseBalloonZacoS", {10, 0, -6 + 3.0f * i});
    b.h.Step();
    ASSERT_NE(m->MaterialC[want[i]], nullptr);
    EXPECT_EQ(m->object().Find("mouse_balloon")->Get<MeshRenderer>()->SharedMaterial(),
              m->MaterialC[want[i]])
        << "balloon " << i;
  }
  EXPECT_EQ(Params::BallColor, 0) << "the balls keep their own counter";
}

}  // namespace
}  // namespace ps
