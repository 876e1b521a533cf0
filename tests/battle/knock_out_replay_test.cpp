// The quit question meeting the continue offer in a stage as the scripted player plays it:
// stage 19 recorded by the developers' runner (the scripted player is knocked out there once),
// then the back key added 1.33 s after the cat's first knock-out, so that the quit dialog's
// half second ends under the continue offer that opened meanwhile. Played by the program
// itself from that file, the offer still answers the recorded tap on its yes button and the
// stage is still cleared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle/cat.h"
#include "platform/app/replay.h"
#include "platform/io/settings.h"
#include "support/harness.h"
#include "support/stage_run.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

constexpr int kStage = 19;
// Frames at 60 a second from the knock-out to the back key (1.33 s): inside the half second
// before the continue offer, which comes 1.5 s after the knock-out.
constexpr int kBackAfterKnockOut = 80;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The replay with a `back` line in frame `frame` (counted from 0: before its step line).
std::string WithBackAt(const std::string& replay, int frame) {
  std::istringstream in(replay);
  std::string out, line;
  int steps = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("step ") && steps++ == frame) out += "back\n";
    out += line + "\n";
  }
  return out;
}

Object* Dialog(test::Harness& h, const char* name) {
  return h.world().FindByPath(std::string("CanvasGame/") + name + "(Clone)");
}

// Plays the recorded run in this process, on a copy of its save, and presses the back key
// kBackAfterKnockOut frames after the first knock-out. Returns that frame, once the quit
// dialog's half second has ended with the continue offer above it and the game running.
int BackKeyFrameBeforeTheOffer(const std::string& file, const fs::path& save) {
  InputReplay replay;
  std::string error;
  EXPECT_TRUE(replay.Load(file, &error)) << error;
  test::ResetStatics();
  Settings::Set("data_dir", save.string());
  int back_at = -1;
  {
    ReplayClock clock(replay.Start().clock, nullptr);
    test::Harness h({.seed = replay.Start().seed, .start_scene = replay.Start().scene});
    clock.SetWorld(&h.world());
    h.LoadScene(replay.Start().scene);
    Cat* cat = h.Get<Cat>("Cat");
    int knocked_out = -1;
    double delta = 0;
    for (int frame = 0; cat && replay.Next(h.world(), &delta); ++frame) {
      if (frame == back_at) h.PressBack();
      h.world().Step(delta);
      if (knocked_out < 0 && cat->Mode == Cat::ModeType::Damage && cat->Power == 0) {
        knocked_out = frame;
        back_at = frame + kBackAfterKnockOut;
      }
      if (back_at >= 0 && frame == back_at + 40) {
        Object* quit = Dialog(h, "DialogAppQuit");
        Object* offer = Dialog(h, "DialogContinue");
        EXPECT_NE(quit, nullptr) << "the back key at frame " << back_at << " opened no quit dialog";
        EXPECT_NE(offer, nullptr) << "the knock-out at frame " << knocked_out
                                  << " brought no continue offer within 1.5 s";
        if (quit && offer) {
          EXPECT_GT(offer->SiblingIndex(), quit->SiblingIndex());
        }
        EXPECT_EQ(World::TimeScale(), 1) << "the quit dialog stopped the game under the offer";
        break;
      }
    }
    EXPECT_GE(knocked_out, 0) << "the run has no knock-out";
    clock.SetWorld(nullptr);
  }
  Settings::Reset();
  return back_at;
}

TEST(KnockOutReplayTest, BackKeyBeforeTheContinueOfferStillLetsTheProgramClearTheStage) {
  test::TempDir dir;
  const test::StageRun run{.stage = kStage, .record = dir.File("run.replay")};
  const test::StageReport r = test::PlayStage(run);
  ASSERT_EQ(r.record_error, "");
  ASSERT_EQ(r.outcome, test::ScriptedPlayer::Outcome::Cleared) << test::Summary(r);
  ASSERT_GE(r.continues, 1) << "the test needs a run knocked out and continued: "
                            << test::Summary(r);
  const std::string save = test::ReplaySaveFolder(run.record);

  fs::copy(save, dir.path() / "here", fs::copy_options::recursive);
  const int back_at = BackKeyFrameBeforeTheOffer(run.record, dir.path() / "here");
  ASSERT_GE(back_at, 0);

  const std::string file = dir.File("back.replay");
  dir.Write("back.replay", WithBackAt(FileText(run.record), back_at));
  const fs::path copy = dir.path() / "program";
  fs::copy(save, copy, fs::copy_options::recursive);
  const std::string command = std::string(PS_BINARY) + " --headless --data-dir '" + copy.string() +
                              "' --replay '" + file + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_NE(FileText(copy / "prefs.json").find("\"StageStatus019\":\"Cleared\""), std::string::npos)
      << "with the back key at frame " << back_at << " the stage was not cleared";
}

}  // namespace
}  // namespace ps
