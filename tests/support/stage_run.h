#pragma once
// One stage played headless from start to end by the scripted player, as the all-stages test
// and the developers' runner (pawstrike_playthrough) play it: a fresh save with a generous
// equipment set, the stage (or the daily stage of a date) loaded in the game scene, the
// player going until the stage is cleared, the cat is knocked out with no continue left, or
// it is stuck. A knock-out takes the continue offer while one is offered.
//
// A run can be recorded as a replay (see README, "Replays"): its frames go to a file as they
// are played, and the save it started from goes beside it, so that
// `pawstrike --headless --data-dir <copy of the save> --replay FILE` plays it again. A stage
// starts at the game scene, which plays the first stage of the save not yet cleared; a daily
// stage starts at the title, and the player taps its way in.
//
//   test::StageRun run{.stage = 12};
//   if (run.MissingEnemies().empty()) {
//     test::StageReport r = test::PlayStage(run);
//     std::puts(test::Summary(r).c_str());   // "stage 12 (3 rooms): cleared at frame ..."
//   }
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "support/harness.h"
#include "support/scripted_player.h"

namespace ps::test {

struct StageRun {
  int stage = 0;
  int daily = 0;             // a date yyyyMMdd: that day's daily stage instead
  int continues = 3;         // continues taken at most
  double max_seconds = 900;  // of game time
  ScriptedPlayer::Options player;
  // Where its replay is written as it plays (empty: nowhere); its save goes beside it, in
  // ReplaySaveFolder(record).
  std::string record;

  bool Daily() const { return daily != 0; }
  // The stage the run plays (for a daily run, the one its date draws).
  int Stage() const;
  // The enemy templates its waves name that are not in the assets (sorted, without repeats):
  // while any is missing the stage cannot be played as built.
  std::vector<std::string> MissingEnemies() const;
};

struct StageReport {
  StageRun run;
  int stage = 0;
  int rooms = 0;
  ScriptedPlayer::Outcome outcome = ScriptedPlayer::Outcome::OutOfTime;
  int room = 0;  // where it ended
  std::uint64_t frames = 0;
  double game_seconds = 0;
  double wall_seconds = 0;
  int continues = 0;  // taken
  int specials = 0;
  int targets = 0;                        // the stage's count at the end
  std::vector<std::string> targets_left;  // nearest first
  std::string stuck_reason;
  int coins = 0;             // the coin count at the end
  vec3 cat{0};               // where the cat stood at the end
  std::string record_error;  // the replay could not be written: nothing was played
};

// Fresh save: every saved key deleted, the game's first start, then the best glove, socks
// and necklace owned and worn, a stock of special-attack charges, and every stage before
// `stage` cleared (so that a game scene the program starts at plays `stage`).
void MakeFreshSave(int stage = 0);
// Plays the stage in a harness of its own.
StageReport PlayStage(const StageRun& run);
// The folder a replay's save goes to: "replays/Stage03.replay" -> "replays/Stage03.save",
// another name gets ".save" added.
std::string ReplaySaveFolder(const std::string& replay);
// One line: what was played and how it ended, with the room, the frame, the coins and what
// is left.
std::string Summary(const StageReport& report);
// How to play a recorded run again, for a message: its replay, the save it started from and
// the program's command line.
std::string ReplayHint(const StageRun& run);
// "stage 12" or "daily 20270101".
std::string RunName(const StageRun& run);
// For parameterised tests: the run's name.
void PrintTo(const StageRun& run, std::ostream* os);

}  // namespace ps::test
