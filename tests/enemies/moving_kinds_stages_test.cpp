// Stages whose waves bring balls, ball mice and balloon mice among the walking and punching
// mice, played headless from a fresh save by the scripted player through to the stage clear.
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
};
void PrintTo(const Stage& s, std::ostream* os) { *os << "stage " << s.number << ": " << s.kinds; }

class MovingKindsStagesTest : public ::testing::TestWithParam<Stage> {
 protected:
  ~MovingKindsStagesTest() override { World::SetTimeScale(1); }

  test::Harness h{test::FreshSave()};
};

TEST_P(MovingKindsStagesTest, TheScriptedPlayerClearsIt) {
  const Stage& s = GetParam();
  Params::StageNo = s.number;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  auto* game = h.Get<UiGame>("UiGame");
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->Rooms.size(), s.rooms);
  Cat* cat = h.Get<Cat>("Cat");
  test::ScriptedPlayer player(h);
  const bool over = player.PlayUntil(
      [&] { return h.Find("CanvasGame/StageClear(Clone)") || cat->Mode == Cat::ModeType::Damage; },
      300);
  ASSERT_TRUE(over) << "stuck in room " << player.Room() << " going for '" << player.target()
                    << "', " << Params::TargetCount << " targets left";
  ASSERT_NE(h.Find("CanvasGame/StageClear(Clone)"), nullptr)
      << "the cat was knocked out in room " << player.Room() << " going for '" << player.target()
      << "'";
  EXPECT_EQ(player.Room(), static_cast<int>(s.rooms) - 1);
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::StageStatus[s.number], Params::StageStatusType::Cleared);
}

INSTANTIATE_TEST_SUITE_P(Stages, MovingKindsStagesTest,
                         ::testing::Values(Stage{4, 2, "walking, balloon, punching mice, balls"},
                                           Stage{5, 2, "balloon, punching, ball mice, balls"}),
                         [](const ::testing::TestParamInfo<Stage>& i) {
                           return "Stage" + std::to_string(i.param.number);
                         });

}  // namespace
}  // namespace ps
