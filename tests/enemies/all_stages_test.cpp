// Every stage and the daily stages of three fixed dates, each played from a fresh save with a
// generous equipment set by the scripted player: each must be cleared, taking continues where
// the cat is knocked out; knocked out with every continue spent, stuck or out of time fails.
// A wave naming an enemy template that does not exist fails its stage: in the game that wave
// would bring nobody.
// Each run is recorded; one that fails keeps its replay and save in replays/ of the folder
// the tests run in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

// "Stage03", "Daily20270101".
std::string FileName(const test::StageRun& run) {
  char name[32];
  if (run.Daily())
    std::snprintf(name, sizeof name, "Daily%d", run.daily);
  else
    std::snprintf(name, sizeof name, "Stage%02d", run.stage);
  return name;
}

// A run recorded into `folder` (made by the run), whose replay and save are removed again
// unless the test failed, and the folder with them once it is empty.
class RecordedRun {
 public:
  RecordedRun(test::StageRun run, const std::filesystem::path& folder)
      : run_(std::move(run)), folder_(folder) {
    run_.record = (folder / (FileName(run_) + ".replay")).string();
  }
  ~RecordedRun() {
    if (::testing::Test::HasFailure()) return;
    std::error_code ec;
    std::filesystem::remove(run_.record, ec);
    std::filesystem::remove_all(test::ReplaySaveFolder(run_.record), ec);
    std::filesystem::remove(folder_, ec);  // only while empty
  }
  const test::StageRun& run() const { return run_; }

 private:
  test::StageRun run_;
  std::filesystem::path folder_;
};

std::filesystem::path ReplayFolder() { return std::filesystem::current_path() / "replays"; }

class AllStagesTest : public ::testing::TestWithParam<test::StageRun> {};

TEST_P(AllStagesTest, PlayedThrough) {
  const std::vector<std::string> missing = GetParam().MissingEnemies();
  ASSERT_TRUE(missing.empty()) << test::RunName(GetParam())
                               << " names enemies without a template: " << Joined(missing);
  const RecordedRun recorded(GetParam(), ReplayFolder());
  const test::StageRun& run = recorded.run();
  const test::StageReport r = test::PlayStage(run);
  ASSERT_EQ(r.record_error, "");
  const std::string line = test::Summary(r) + "\n" + test::ReplayHint(run);
  std::printf("%s, %.1f s wall\n", test::Summary(r).c_str(), r.wall_seconds);
  RecordProperty("rooms", r.rooms);
  RecordProperty("outcome", test::OutcomeName(r.outcome));
  RecordProperty("frames", static_cast<int>(r.frames));
  RecordProperty("continues", r.continues);
  using Outcome = test::ScriptedPlayer::Outcome;
  if (r.outcome == Outcome::KnockedOut && r.continues < run.continues)
    FAIL() << "knocked out with continues left, the offer did not bring the cat back: " << line;
  ASSERT_EQ(r.outcome, Outcome::Cleared) << line;
  EXPECT_EQ(r.room, r.rooms - 1) << line;
  EXPECT_EQ(Params::TargetCount, 0) << line;
}

INSTANTIATE_TEST_SUITE_P(Stages, AllStagesTest, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<test::StageRun>& info) {
                           return FileName(info.param);
                         });

}  // namespace
}  // namespace ps
