// The rolling balls in the game scene's first room: the heading they roll on, what a wall
// and other obstacles do to it, the roll away from the cat after a hit, and their colours.
#include "enemies/mouse_ball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/params.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
// The yaw (degrees, [0, 360)) of the flat direction from a to b.
float YawTo(const vec3& a, const vec3& b) {
  const float y = std::atan2(b.x - a.x, b.z - a.z) * kRad2Deg;
  return y < 0 ? y + 360 : y;
}
float AngleGap(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

class MouseBallTest : public ::testing::Test {
 protected:
  // A solid box without a tag, standing on the floor, turned `yaw` degrees.
  Object* Obstacle(const vec3& at, float yaw, const vec3& size = {3, 2, 0.4f}) {
    return b.h.Build({{"name", "Crate"},
                      {"position", {at.x, at.y, at.z}},
                      {"rotation", {0, yaw, 0}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}});
  }
  // The direction it moved in over the next `seconds` (yaw, degrees).
  float Motion(const Object& o, double seconds) {
    const vec3 from = o.transform().Position();
    b.h.StepSeconds(seconds);
    return YawTo(from, o.transform().Position());
  }

  test::EnemyBattle b;
};

// It takes the cat's direction when it appears and holds it: the cat walking off does not
// turn it. A wall turns it towards where the cat is then.
TEST_F(MouseBallTest, RollsStraightUntilAWallTurnsItTowardsTheCat) {
  b.PlaceCat({0, 0, 8});
  MouseBall* ball = b.Spawn<MouseBall>("MouseBallS", {0, 0.5f, -6});
  b.h.Step();
  EXPECT_NEAR(ball->MoveAngle, 0, 0.5f) << "at the cat, +z";
  const vec3 start = ball->transform().Position();
  b.h.StepSeconds(0.7);
  EXPECT_LT(Flat(start, ball->transform().Position()), 0.05f) << "still popping in";

  b.PlaceCat({-10, 0, -5});
  b.h.StepSeconds(0.5);
  EXPECT_NEAR(AngleGap(ball->MoveAngle, 0), 0, 0.5f) << "no steering after the cat";
  EXPECT_NEAR(AngleGap(Motion(ball->object(), 0.5), 0), 0, 1.0f);

  // On to the back wall (z 10); the cat stays where it is.
  ASSERT_TRUE(b.h.StepUntil([&] { return AngleGap(ball->MoveAngle, 0) > 1; }, 300))
      << "it never met the wall";
  EXPECT_GT(ball->transform().Position().z, 8.5f) << "turned at the wall, not before";
  const float want = YawTo(ball->transform().Position(), {-10, 0, -5});
  EXPECT_NEAR(AngleGap(ball->MoveAngle, want), 0, 2.0f);
  EXPECT_NEAR(AngleGap(Motion(ball->object(), 0.5), want), 0, 3.0f) << "rolling that way";
}

// Anything solid that is no wall, right in front of it, sends it off mirrored on the
// surface it met; one it only brushes from the side leaves it on its way.
TEST_F(MouseBallTest, AnObstacleInFrontMirrorsTheHeadingOneBesideItDoesNot) {
  struct Case {
    const char* what;
    vec3 at;
    float yaw;
    float heading;  // after the contact
  };
  // The ball rolls +x along z = 0 from x = -4.
  const Case cases[] = {
      {"square on: straight back", {0, 1, 0}, 90, 270},
      {"slanted one way: off to +z", {0, 1, 0}, 135, 0},
      {"slanted the other way: off to -z", {0, 1, 0}, 45, 180},
      {"brushed from the side: no change", {0, 1, 0.68f}, 0, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.PlaceCat({4, 0, 0});
    MouseBall* ball = b.Spawn<MouseBall>("MouseBallS", {-4, 0.5f, 0});
    b.h.StepSeconds(0.85);
    ASSERT_NEAR(AngleGap(ball->MoveAngle, 90), 0, 0.5f);
    b.PlaceCat({-10, 0, -8});
    Object* crate = Obstacle(c.at, c.yaw);
    ASSERT_TRUE(b.h.StepUntil([&] { return ball->transform().Position().x > 0.5f ||
                                           AngleGap(ball->MoveAngle, 90) > 1; },
                              120));
    b.h.StepSeconds(0.3);
    EXPECT_NEAR(AngleGap(ball->MoveAngle, c.heading), 0, 2.0f);
    EXPECT_NEAR(AngleGap(Motion(ball->object(), 0.3), c.heading), 0, 4.0f);
    b.h.world().Destroy(crate);
    b.h.world().Destroy(&ball->object());
    b.h.Step();
  }
}

// After a hit it survives it rolls on away from the cat, in either kind.
TEST_F(MouseBallTest, AfterASurvivedHitItRollsAwayFromTheCat) {
  for (const char* name : {"MouseBallM", "MouseBallZacoS"}) {
    SCOPED_TRACE(name);
    b.PlaceCat({-10, 0, 0}, 90);
    Object* o = b.Spawn(name, {-3, 0.5f, 3});
    b.h.StepSeconds(1);
    auto* target = o->Get<EnemyHitTarget>();
    const float power = o->Get<MouseBall>() ? o->Get<MouseBall>()->Power
                                            : o->Get<MouseBallZaco>()->Power;
    target->DamageFlg = 1;
    b.h.Step();
    ASSERT_TRUE(target->InDamageMode());
    const float now = o->Get<MouseBall>() ? o->Get<MouseBall>()->Power
                                          : o->Get<MouseBallZaco>()->Power;
    EXPECT_EQ(now, power - 1);
    ASSERT_TRUE(b.h.StepUntil([&] { return !target->InDamageMode(); }, 80));
    const float away = YawTo({-10, 0, 0}, o->transform().Position());
    const float d0 = Flat(o->transform().Position(), {-10, 0, 0});
    EXPECT_NEAR(AngleGap(Motion(*o, 0.4), away), 0, 25.0f);
    EXPECT_GT(Flat(o->transform().Position(), {-10, 0, 0}), d0 + 1.5f);
    b.h.world().Destroy(o);
    b.h.Step();
  }
}

// The two kinds share one colour counter: the fifth ball takes the first one's colour.
TEST_F(MouseBallTest, BothKindsAdvanceOneColourRotation) {
  Params::BallColor = 0;
  const char* names[] = {"MouseBallS", "MouseBallZacoM", "MouseBallL", "MouseBallZacoS", "MouseBallM"};
  const int want[] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    Object* o = b.Spawn(names[i], {10, 0.5f, -6 + 3.0f * i});
    b.h.Step();
    const auto& colours = o->Get<MouseBall>() ? o->Get<MouseBall>()->MaterialC
                                              : o->Get<MouseBallZaco>()->MaterialC;
    ASSERT_NE(colours[want[i]], nullptr);
    EXPECT_EQ(o->Find("mouse_ball")->Get<MeshRenderer>()->SharedMaterial(), colours[want[i]]);
  }
  EXPECT_EQ(Params::BallColor, 1);
}

}  // namespace
}  // namespace ps
