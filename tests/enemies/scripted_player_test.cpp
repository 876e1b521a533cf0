// The scripted player that plays every stage in CI: it fires the special attack only with a
// charge in hand and a crowd to fire at, keeps the cat out of harm's way, and it owns up to
// being stuck, naming what it could not reach, instead of playing on for ever.
#include "support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "core/params.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_robot.h"
#include "platform/physics/physics.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

TEST(ScriptedPlayerTest, FiresTheSpecialOnlyWithAChargeAtACrowd) {
  struct Case {
    const char* what;
    int charges, mice;
    bool fires;
  };
  const Case cases[] = {
      {"a charge and four mice", 1, 4, true},
      {"no charge", 0, 4, false},
      {"a charge and two mice", 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EnemyBattle battle;
    Params::SetAttackPowerCount(c.charges);
    // Punching mice stand still and never hurt: the player has all the time it needs.
    for (int i = 0; i < c.mice; ++i)
      battle.Spawn("MousePunchingM", {4.0f, 0, -6.0f + 4.0f * static_cast<float>(i)});
    battle.h.StepSeconds(1);
    test::ScriptedPlayer player(battle.h);
    // Paw hits earn charges of their own: the case ends there.
    bool dashed = false;
    player.PlayUntil(
        [&] {
          dashed = dashed || battle.cat().Mode == Cat::ModeType::Special;
          return dashed || Params::AttackPowerCount != c.charges;
        },
        8);
    EXPECT_EQ(dashed, c.fires);
    EXPECT_EQ(player.specials(), c.fires ? 1 : 0);
    if (c.fires)
      EXPECT_EQ(Params::AttackPowerCount, 0) << "the charge was spent";
    else
      EXPECT_GE(Params::AttackPowerCount, c.charges) << "nothing was spent";
  }
}

// The cat in the way of what hurts most, each from a fresh battle with a stock of special
// charges: a striking robot, a stamping fat boss with charges in hand, a ball mouse thrown at
// the cat or rolling in, a balloon mouse coming down, with a boss by. The player keeps out of
// a striking boss's weapon and body, charges only when no shock wave can reach it first, and
// gets out of the way of what moves at it: the cat is never hurt, and the boss takes a hit.
struct Threat {
  const char* what;
  const char* enemy;
  vec3 at;  // the cat stands at (-10, 0, 0), facing +z
  double seconds;
  vec3 thrown{0};              // the enemy's velocity once it is out
  const char* boss = nullptr;  // a boss by the cat as well
  vec3 boss_at{0};
};

void PrintTo(const Threat& t, std::ostream* os) { *os << t.what; }

// The hit points a boss has lost.
float Lost(Object& boss) {
  if (const auto* r = boss.Get<MouseRobot>()) return r->PowerValue - r->Power;
  if (const auto* f = boss.Get<MouseFat>()) return f->PowerValue - f->Power;
  return 0;
}

class ScriptedPlayerThreatTest : public ::testing::TestWithParam<Threat> {};

TEST_P(ScriptedPlayerThreatTest, KeepsTheCatUnhurt) {
  const Threat& c = GetParam();
  test::EnemyBattle b;
  Params::SetAttackPowerCount(5);
  Object* boss = c.boss ? b.Spawn(c.boss, c.boss_at) : nullptr;
  Object* enemy = b.Spawn(c.enemy, c.at);
  ASSERT_NE(enemy, nullptr);
  if (!boss && (enemy->Get<MouseRobot>() || enemy->Get<MouseFat>())) boss = enemy;
  const Handle<Object> boss_alive(boss);
  if (c.thrown != vec3(0)) {
    b.h.Step();
    enemy->Get<Rigidbody>()->SetVelocity(c.thrown);
  }
  test::ScriptedPlayer player(b.h);
  bool hurt = false;
  float lost = 0;
  player.PlayUntil(
      [&] {
        hurt = hurt || b.cat().Mode == Cat::ModeType::Damage;
        if (Object* o = boss_alive.Get()) lost = std::max(lost, Lost(*o));
        return hurt;
      },
      c.seconds);
  EXPECT_FALSE(hurt) << "hurt while going for '" << player.target() << "'";
  if (boss) {
    EXPECT_GT(lost, 0) << "the boss was never hit";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Threats, ScriptedPlayerThreatTest,
    ::testing::Values(
        Threat{"a robot striking from in front", "MouseRobotL", {-10, 0, 6}, 8},
        Threat{"a robot striking right by the cat", "MouseRobotL", {-10, 0, 3.5f}, 8},
        Threat{"a fat boss stamping", "MouseFatL", {-10, 0, 8}, 8},
        Threat{"a ball mouse thrown at the cat", "MouseBallZacoL", {-10, 3, 6}, 2, {0, 3, -8}},
        Threat{"a ball mouse thrown by a robot", "MouseBallZacoL", {-4, 2, 0}, 3, {-8, 5, 0},
               "MouseRobotL", {-10, 0, 5.5f}},
        Threat{"a ball mouse rolling in by a robot", "MouseBallZacoL", {-10, 0, -6}, 6, vec3(0),
               "MouseRobotL", {-10, 0, 5.5f}},
        Threat{"a balloon mouse coming down by a robot", "MouseBalloonZacoL", {-10, 0, -1}, 8,
               vec3(0), "MouseRobotL", {-10, 0, 5.5f}},
        Threat{"a ball mouse thrown by a stamping fat boss", "MouseBallZacoL", {-4, 2, 0}, 6,
               {-8, 5, 0}, "MouseFatL", {-10, 0, 7}}),
    [](const ::testing::TestParamInfo<Threat>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

TEST(ScriptedPlayerTest, ATargetBehindAClosedExitLeavesItStuckNamingIt) {
  test::EnemyBattle b;
  // A target in the next room keeps the stage's count up, so the first room's exit never
  // opens and the cat cannot get at it.
  b.Spawn("MousePunchingS", {50, 0, 0});
  test::ScriptedPlayer::Options options;
  options.stuck_seconds = 10;
  test::ScriptedPlayer player(b.h, options);
  const double start = b.h.world().Time();
  EXPECT_EQ(player.Play(120), test::ScriptedPlayer::Outcome::Stuck);
  EXPECT_TRUE(player.Stuck());
  EXPECT_LT(b.h.world().Time() - start, 30) << "it gave up soon after the last progress";
  EXPECT_EQ(player.Room(), 0);
  EXPECT_EQ(player.TargetsLeft(), std::vector<std::string>{"MousePunchingS(Clone)"});
  EXPECT_EQ(player.StuckReason(), "no progress on 'MousePunchingS(Clone)'");
  EXPECT_EQ(Params::TargetCount, 1);
}

TEST(ScriptedPlayerTest, PlayEndsAtTheKnockOut) {
  test::EnemyBattle b;
  // A walking mouse right behind a cat that may not strike back.
  b.Spawn("MouseZacoM", {-14, 0, 0});
  test::ScriptedPlayer::Options options;
  options.reach = 0;
  options.use_special = false;
  test::ScriptedPlayer player(b.h, options);
  EXPECT_EQ(player.Play(60), test::ScriptedPlayer::Outcome::KnockedOut);
  EXPECT_TRUE(player.KnockedOut());
  EXPECT_EQ(b.cat().Power, 0);
}

}  // namespace
}  // namespace ps
