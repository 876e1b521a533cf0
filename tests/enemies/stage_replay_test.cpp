// A stage run recorded as the all-stages test records it, then played again from nothing but
// its replay file and the save beside it, the way the README says: in this process and by
// the program itself. Both reach the state the run ended in: the same coins, room, cat
// position, targets and save. Runs that fail (cut short, after a continue taken through the
// dialog's button) leave a replay that is whole up to their last frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/app/replay.h"
#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "support/harness.h"
#include "support/scripted_player.h"
#include "support/stage_run.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

namespace fs = std::filesystem;
using Outcome = test::ScriptedPlayer::Outcome;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where a run ended.
struct End {
  int coins = 0;
  int room = 0;
  vec3 cat{0};
  int targets = 0;
  std::string saved;  // the save file's text
};

void ExpectSameEnd(const End& want, const End& got) {
  EXPECT_EQ(got.coins, want.coins);
  EXPECT_EQ(got.room, want.room);
  EXPECT_EQ(got.cat, want.cat) << "the run's cat stood at (" << want.cat.x << ", " << want.cat.z
                               << "), the replay's at (" << got.cat.x << ", " << got.cat.z << ")";
  EXPECT_EQ(got.targets, want.targets);
  EXPECT_EQ(got.saved, want.saved);
}

// Copies the save folder where a replay may play into it, as a developer does.
fs::path CopyOf(const std::string& save, const fs::path& to) {
  fs::copy(save, to, fs::copy_options::recursive);
  return to;
}

// The replay played headless in this process, as the program plays it: a harness started at
// the replay's scene with its seed and clock, on a copy of the save (--data-dir), every frame
// given its recorded input and time step.
End ReplayHere(const std::string& file, const fs::path& save, bool daily) {
  InputReplay replay;
  std::string error;
  EXPECT_TRUE(replay.Load(file, &error)) << error;
  test::ResetStatics();
  Settings::Set("data_dir", save.string());
  if (daily) Settings::Set("network", "on");
  End end;
  {
    ReplayClock clock(replay.Start().clock, nullptr);
    test::Harness h({.seed = replay.Start().seed, .start_scene = replay.Start().scene});
    clock.SetWorld(&h.world());
    h.LoadScene(replay.Start().scene);
    for (double delta = 0; replay.Next(h.world(), &delta);) h.world().Step(delta);
    end.coins = Params::CoinCount;
    end.room = test::ScriptedPlayer(h).Room();
    if (Object* cat = h.Find("Cat")) end.cat = cat->transform().Position();
    end.targets = Params::TargetCount;
    clock.SetWorld(nullptr);
  }
  end.saved = FileText(save / "prefs.json");
  Settings::Reset();
  return end;
}

// The program's exit code for the README's command line.
int ReplayByProgram(const std::string& file, const fs::path& save, bool daily) {
  const std::string command = std::string(PS_BINARY) + " --headless --data-dir '" + save.string() +
                              "' --replay '" + file + "'" + (daily ? " --set network=on" : "") +
                              " > /dev/null 2>&1";
  return std::system(command.c_str());
}

struct RecordedCase {
  const char* name;
  test::StageRun run;
  Outcome outcome;
  int continues;
};
void PrintTo(const RecordedCase& c, std::ostream* os) { *os << c.name; }

// A player that never strikes: the walking mouse knocks it out.
test::ScriptedPlayer::Options Harmless() {
  test::ScriptedPlayer::Options o;
  o.reach = 0;
  o.use_special = false;
  o.stuck_seconds = 1e9;
  return o;
}

class StageReplayTest : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(StageReplayTest, PlayedAgainFromItsFileAndSaveItEndsTheSame) {
  const RecordedCase& c = GetParam();
  test::TempDir dir;
  test::StageRun run = c.run;
  run.record = dir.File("Run.replay");
  const test::StageReport r = test::PlayStage(run);
  ASSERT_EQ(r.record_error, "");
  ASSERT_STREQ(test::OutcomeName(r.outcome), test::OutcomeName(c.outcome)) << test::Summary(r);
  EXPECT_EQ(r.continues, c.continues) << test::Summary(r);
  const End ran{r.coins, r.room, r.cat, r.targets,
                FileText(fs::path(Files::DataDir()) / "prefs.json")};
  const std::string save = test::ReplaySaveFolder(run.record);
  ASSERT_EQ(save, dir.File("Run.save"));
  ASSERT_TRUE(fs::exists(fs::path(save) / "prefs.json")) << "no save beside the replay";

  InputReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Load(run.record, &error)) << error;
  EXPECT_EQ(replay.Start().scene, run.Daily() ? "Title" : "Game");
  EXPECT_GE(replay.FrameCount(), r.frames) << "every frame played is in the file";

  {
    SCOPED_TRACE("replayed in this process");
    ExpectSameEnd(ran, ReplayHere(run.record, CopyOf(save, dir.path() / "here"), run.Daily()));
  }
  {
    SCOPED_TRACE("replayed by the program");
    const fs::path copy = CopyOf(save, dir.path() / "program");
    ASSERT_EQ(ReplayByProgram(run.record, copy, run.Daily()), 0);
    EXPECT_EQ(FileText(copy / "prefs.json"), ran.saved);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StageReplayTest,
    ::testing::Values(
        RecordedCase{"StageZeroCleared", {.stage = 0}, Outcome::Cleared, 0},
        RecordedCase{"StageOneCutShort", {.stage = 1, .max_seconds = 8}, Outcome::OutOfTime, 0},
        RecordedCase{"GoesOnAfterAContinue",
                     {.stage = 0, .continues = 1, .max_seconds = 40, .player = Harmless()},
                     Outcome::OutOfTime,
                     1},
        RecordedCase{
            "DailyCutShort", {.daily = 20270615, .max_seconds = 8}, Outcome::OutOfTime, 0}),
    [](const ::testing::TestParamInfo<RecordedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ps
