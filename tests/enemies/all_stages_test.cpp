// Every stage and the daily stages of three fixed dates, each played from a fresh save with a
// generous equipment set by the scripted player: each must be cleared, or at worst the cat is
// knocked out with its continues spent; never stuck, never out of time. A wave naming an enemy
// template that does not exist fails its stage: in the game that wave would bring nobody.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/ui_game.h"
#include "core/params.h"
#include "support/stage_run.h"

namespace ps {
namespace {

std::vector<test::StageRun> AllRuns() {
  std::vector<test::StageRun> runs;
  for (int s = 0; s < UiGame::kStageCount; ++s) runs.push_back({.stage = s});
  for (int date : {20270101, 20270615, 20271231}) runs.push_back({.daily = date});
  return runs;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

class AllStagesTest : public ::testing::TestWithParam<test::StageRun> {};

TEST_P(AllStagesTest, PlayedThrough) {
  const test::StageRun& run = GetParam();
  const std::vector<std::string> missing = run.MissingEnemies();
  ASSERT_TRUE(missing.empty()) << test::RunName(run) << " names enemies without a template: "
                               << Joined(missing);
  const test::StageReport r = test::PlayStage(run);
  const std::string line = test::Summary(r);
  std::printf("%s, %.1f s wall\n", line.c_str(), r.wall_seconds);
  RecordProperty("rooms", r.rooms);
  RecordProperty("outcome", test::OutcomeName(r.outcome));
  RecordProperty("frames", static_cast<int>(r.frames));
  using Outcome = test::ScriptedPlayer::Outcome;
  ASSERT_NE(r.outcome, Outcome::Stuck) << line;
  ASSERT_NE(r.outcome, Outcome::OutOfTime) << line;
  if (r.outcome == Outcome::KnockedOut) {
    EXPECT_EQ(r.continues, run.continues) << "knocked out with continues left: " << line;
    return;
  }
  EXPECT_EQ(r.room, r.rooms - 1) << line;
  EXPECT_EQ(Params::TargetCount, 0) << line;
}

INSTANTIATE_TEST_SUITE_P(Stages, AllStagesTest, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<test::StageRun>& info) {
                           const test::StageRun& run = info.param;
                           char name[32];
                           if (run.Daily())
                             std::snprintf(name, sizeof name, "Daily%d", run.daily);
                           else
                             std::snprintf(name, sizeof name, "Stage%02d", run.stage);
                           return std::string(name);
                         });

}  // namespace
}  // namespace ps
