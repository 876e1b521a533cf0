// A stage played by the scripted player and recorded, then played back from the file alone
// the way `pawstrike --scene Game --replay FILE` does: the same saved state and the cat
// standing on the same spot.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/app/replay.h"
#include "platform/io/prefs.h"
#include "support/harness.h"
#include "support/scripted_player.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

struct Outcome {
  std::string saved;  // the save file's text
  vec3 cat{0};
  bool cleared = false;
  size_t frames = 0;
};

std::string SavedText() {
  Prefs::Flush();
  std::ifstream in(Prefs::FilePath(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh save, the seed and the start scene as the program sets them.
test::HarnessOptions Fresh(const ReplayStart& start) {
  test::ResetStatics();
  Prefs::DeleteAll();
  Prefs::Flush();
  return {.seed = start.seed, .start_scene = start.scene};
}

Outcome Finish(test::Harness& h, size_t frames) {
  Outcome o;
  o.saved = SavedText();
  o.cat = h.Find("Cat")->transform().Position();
  o.cleared = h.Find("CanvasGame/StageClear(Clone)") != nullptr;
  o.frames = frames;
  return o;
}

Outcome Record(const ReplayStart& start, const std::string& file) {
  ReplayClock clock(start.clock, nullptr);
  test::Harness h(Fresh(start));
  clock.SetWorld(&h.world());
  InputRecorder recorder;
  std::string error;
  EXPECT_TRUE(recorder.Open(file, start, &error)) << error;
  recorder.Attach(h.world());
  h.LoadScene(start.scene);
  test::ScriptedPlayer player(h);
  World& w = h.world();
  Cat* cat = h.Get<Cat>("Cat");
  size_t frames = 0;
  double cleared_at = -1;
  // Until a second after the stage clear (the panel is up and the clear saved), or a knock-out.
  while (w.Time() < 240 && (cleared_at < 0 || w.Time() < cleared_at + 1) &&
         cat->Mode != Cat::ModeType::Damage) {
    if (cleared_at < 0 && Params::isStageClear) cleared_at = w.Time();
    player.Think();
    const double delta = w.Options().fixed_delta;
    recorder.Frame(w, delta);
    w.Step(delta);
    ++frames;
  }
  return Finish(h, frames);
}

Outcome Replay(const std::string& file) {
  InputReplay replay;
  std::string error;
  EXPECT_TRUE(replay.Load(file, &error)) << error;
  ReplayClock clock(replay.Start().clock, nullptr);
  test::Harness h(Fresh(replay.Start()));
  clock.SetWorld(&h.world());
  h.LoadScene(replay.Start().scene);
  size_t frames = 0;
  for (double delta = 0; replay.Next(h.world(), &delta); ++frames) h.world().Step(delta);
  return Finish(h, frames);
}

TEST(ReplayStageTest, ReplayingAScriptedStageZeroGivesTheSameSaveAndCatPosition) {
  test::TempDir dir;
  const std::string file = dir.File("stage0.replay");
  // Started as `pawstrike --scene Game` on a fresh save: the first stage to clear, stage 0.
  const ReplayStart start{20261226, Clock::Make(2026, 12, 26, 9, 30), "Game"};
  const Outcome recorded = Record(start, file);
  ASSERT_TRUE(recorded.cleared) << "the scripted player did not clear stage 0";
  ASSERT_NE(recorded.saved.find("StageStatus"), std::string::npos) << recorded.saved;

  const Outcome replayed = Replay(file);
  EXPECT_EQ(replayed.frames, recorded.frames);
  EXPECT_TRUE(replayed.cleared);
  EXPECT_EQ(replayed.saved, recorded.saved);
  EXPECT_EQ(replayed.cat, recorded.cat)
      << "recorded (" << recorded.cat.x << ", " << recorded.cat.z << "), replayed ("
      << replayed.cat.x << ", " << replayed.cat.z << ")";
}

}  // namespace
}  // namespace ps
