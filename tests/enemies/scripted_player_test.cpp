// The scripted player that plays every stage in CI: it fires the special attack only with a
// charge in hand and a crowd to fire at, and it owns up to being stuck, naming what it could
// not reach, instead of playing on for ever.
#include "support/scripted_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "core/params.h"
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
