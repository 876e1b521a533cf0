// The balls, the balloon mouse and the hopping mouse side by side, by template: the sounds
// of their hits, and each knocked out by the cat's paw and its coins picked up.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/enemy_hit.h"
#include "core/params.h"
#include "enemies/mouse_ball.h"
#include "enemies/mouse_balloon_zaco.h"
#include "enemies/mouse_hoping_zaco.h"
#include "platform/render/mesh.h"
#include "support/enemy_battle.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

struct Template {
  const char* name;
  float power;
  int coin;
  // The glove the cat wears for the knock-out (a paw hit costs glove + 2). The big balls are
  // fought with one: every hit throws them 3 or 4 up, and they come back rolling through the
  // air at 7.5 a second, more often than the scripted player can meet in 8 or 32 hits.
  int glove = -1;
};
void PrintTo(const Template& t, std::ostream* os) { *os << t.name; }

class MovingKindsTest : public ::testing::TestWithParam<Template> {
 protected:
  test::EnemyBattle b;
};

// Knocked out by the scripted player's paw alone: it took as many presses as the hits its
// hit points need at the least, its coins were all picked up and it left the targets.
TEST_P(MovingKindsTest, KnockedOutByPawHitsWithItsCoins) {
  const Template& t = GetParam();
  b.PlaceCat({-6, 0, 0}, 90);
  ASSERT_NE(b.Spawn(t.name, {4, 0.5f, 3}), nullptr);
  b.h.Step();
  const int coins = Params::CoinCount;
  Params::GloveNo = t.glove;
  const int hits = static_cast<int>(std::ceil(t.power / static_cast<float>(t.glove + 2)));
  test::ScriptedPlayer player(b.h, {.walk_exits = false});
  const bool done = player.PlayUntil(
      [&] {
        return (Params::TargetCount == 0 && b.Count("Coin(Clone)") == 0) ||
               b.cat().Mode == Cat::ModeType::Damage;
      },
      20 + 5 * hits);
  ASSERT_TRUE(done) << "still going for '" << player.target() << "', " << Params::TargetCount
                    << " targets left";
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal) << "the cat was knocked out";
  EXPECT_EQ(Params::CoinCount, coins + t.coin);
  EXPECT_GE(player.presses(), hits);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MovingKindsTest,
    ::testing::Values(Template{"MouseBallS", 1, 1}, Template{"MouseBallM", 4, 2},
                      Template{"MouseBallL", 8, 3, 2}, Template{"MouseBallZacoS", 4, 2},
                      Template{"MouseBallZacoM", 16, 4}, Template{"MouseBallZacoL", 32, 6, 14},
                      Template{"MouseBalloonZacoS", 4, 2}, Template{"MouseBalloonZacoM", 16, 4},
                      Template{"MouseBalloonZacoL", 32, 6}, Template{"MouseHopingZacoS", 6, 3},
                      Template{"MouseHopingZacoM", 24, 6}, Template{"MouseHopingZacoL", 48, 9}),
    [](const ::testing::TestParamInfo<Template>& i) { return std::string(i.param.name); });

// The sounds of a hit survived and of the last one, by kind.
TEST(MovingKindsSoundsTest, EachKindSoundsItsHits) {
  struct Case {
    const char* name;
    int glove;  // a paw hit costs glove + 2
    std::vector<std::string> sounds;  // one each, in the hit's frame
    std::vector<std::string> silent;
  };
  const Case cases[] = {
      {"MouseBallM", -1, {"se_enemy_tornado", "se_ball_balloon_damage"}, {"se_enemy_damage", "se_mouse_damage", "se_ball_balloon_die"}},
      {"MouseBallS", -1, {"se_enemy_tornado", "se_ball_balloon_damage"}, {"se_ball_balloon_die", "se_mouse_die"}},
      {"MouseBallZacoS", -1, {"se_enemy_tornado", "se_ball_balloon_damage", "se_mouse_damage"}, {"se_enemy_damage", "se_ball_balloon_die"}},
      {"MouseBallZacoS", 2, {"se_enemy_tornado", "se_ball_balloon_die", "se_mouse_die"}, {"se_ball_balloon_damage", "se_mouse_damage"}},
      {"MouseBalloonZacoS", -1, {"se_enemy_tornado", "se_ball_balloon_damage", "se_mouse_damage"}, {"se_enemy_damage", "se_ball_balloon_die"}},
      {"MouseBalloonZacoS", 2, {"se_enemy_tornado", "se_ball_balloon_die", "se_mouse_die"}, {"se_ball_balloon_damage"}},
      {"MouseHopingZacoS", -1, {"se_enemy_damage", "se_enemy_tornado", "se_mouse_damage"}, {"se_ball_balloon_damage", "se_mouse_die"}},
      {"MouseHopingZacoS", 4, {"se_enemy_damage", "se_enemy_tornado", "se_mouse_die"}, {"se_mouse_damage", "se_ball_balloon_die"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", glove " + std::to_string(c.glove));
    test::EnemyBattle b;
    Params::GloveNo = c.glove;
    Object* o = b.Spawn(c.name, {8, 0.5f, 6});
    b.h.StepSeconds(0.9);
    o->Get<EnemyHitTarget>()->DamageFlg = 1;
    b.h.Step();
    for (const std::string& s : c.sounds) EXPECT_EQ(b.h.OneShots(s), 1) << s;
    for (const std::string& s : c.silent) EXPECT_EQ(b.h.OneShots(s), 0) << s;
  }
}

// A ball's last hit: its sounds of the end come with the coin, 1 s later, and the ball mouse
// goes on without its ball.
TEST(MovingKindsSoundsTest, TheBallsEndSoundsWithItsCoin) {
  test::EnemyBattle b;
  Object* ball = b.Spawn("MouseBallS", {8, 0.5f, 6});
  Object* rider = b.Spawn("MouseBallZacoS", {8, 0.5f, -6});
  b.h.StepSeconds(0.9);
  Params::GloveNo = 2;
  ball->Get<EnemyHitTarget>()->DamageFlg = 1;
  rider->Get<EnemyHitTarget>()->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(b.h.OneShots("se_ball_balloon_die"), 1) << "the rider's, at once";
  EXPECT_FALSE(rider->Find("mouse_ball")->Get<MeshRenderer>()->Enabled());
  EXPECT_TRUE(ball->Find("mouse_ball")->Get<MeshRenderer>()->Enabled());
  ASSERT_TRUE(b.h.StepUntil([&] { return b.Count("Coin(Clone)") == 2; }, 70));
  EXPECT_EQ(b.h.OneShots("se_ball_balloon_die"), 2) << "the bare ball's, with its coin";
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 2);
}

}  // namespace
}  // namespace ps
