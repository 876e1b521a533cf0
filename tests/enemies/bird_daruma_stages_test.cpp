// Stages whose waves bring birds or daruma towers among the other kinds, played headless from
// a fresh save by the scripted player through to the stage clear.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "battle/cat.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "support/harness.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

struct Stage {
  int number;
  size_t rooms;
  const char* kinds;  // what its waves bring, for the case's name
  const char* mine;   // the name prefix of the bird or tower among them
};
void PrintTo(const Stage& s, std::ostream* os) { *os << "stage " << s.number << ": " << s.kinds; }

class BirdDarumaStagesTest : public ::testing::TestWithParam<Stage> {
 protected:
  ~BirdDarumaStagesTest() override { World::SetTimeScale(1); }

  test::Harness h{test::FreshSave()};
};

TEST_P(BirdDarumaStagesTest, TheScriptedPlayerClearsIt) {
  const Stage& s = GetParam();
  Params::StageNo = s.number;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  auto* game = h.Get<UiGame>("UiGame");
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->Rooms.size(), s.rooms);
  test::ScriptedPlayer player(h);
  int seen = 0;  // frames with one of them out
  player.PlayUntil(
      [&] {
        for (Object* o : h.world().CurrentScene().Roots())
          if (o->Name().starts_with(s.mine)) {
            ++seen;
            break;
          }
        return Params::isStageClear || player.KnockedOut() || player.Stuck();
      },
      400);
  ASSERT_TRUE(Params::isStageClear)
      << (player.KnockedOut() ? "knocked out"
          : player.Stuck()    ? "stuck"
                              : "out of time")
      << " in room " << player.Room() << " going for '" << player.target() << "', "
      << Params::TargetCount << " targets left";
  EXPECT_GT(seen, 0) << "no " << s.mine << " came";
  EXPECT_EQ(player.Room(), static_cast<int>(s.rooms) - 1);
  EXPECT_EQ(Params::TargetCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, BirdDarumaStagesTest,
                         ::testing::Values(Stage{2, 2, "punching, walking mice, a tower, ball mice",
                                                 "MouseDaruma"}),
                         [](const ::testing::TestParamInfo<Stage>& i) {
                           return "Stage" + std::to_string(i.param.number);
                         });

}  // namespace
}  // namespace ps
