// pawstrike_playthrough: one stage played headless by the scripted player, for developers.
//
//   pawstrike_playthrough --stage N          stage N (0 to 95)
//   pawstrike_playthrough --daily yyyyMMdd   the daily stage of that date
//   ... --record FILE                        also write the run's replay to FILE
//
// It plays on a fresh save of its own in a temporary folder (removed at the end) with a
// generous equipment set, from any folder, and prints how it ended as its last line:
// cleared, knocked out or stuck, with the room, the frame and the targets left. With
// --record, the replay goes to FILE as it plays and the save it started from to FILE's
// folder of the same name ending in .save (see README, "Replays"). Exit code 0 when cleared,
// 1 otherwise, 2 for a bad command line or a replay that cannot be written, 3 for a stage
// whose waves name an enemy template that does not exist.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "battle/ui_game.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "support/stage_run.h"
#include "support/test_env.h"

namespace {

constexpr const char* kUsage =
    "usage: pawstrike_playthrough --stage N | --daily yyyyMMdd [--record FILE]\n"
    "  --stage N          play stage N (0 to 95)\n"
    "  --daily yyyyMMdd   play the daily stage of that date\n"
    "  --record FILE      write the run's replay to FILE and the save it started from\n"
    "                     to the folder FILE.save (for x.replay: x.save); play it again\n"
    "                     on a copy of that folder with\n"
    "                     pawstrike --headless --data-dir COPY --replay FILE\n"
    "                     (a daily run also with --set network=on)\n";

bool Whole(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() &&
         text.front() != '-' && text.front() != '+';
}

// A real date written as eight digits.
bool Date(std::string_view text, int& out) {
  if (text.size() != 8 || !Whole(text, out)) return false;
  const int y = out / 10000, m = out / 100 % 100, d = out % 100;
  const ps::LocalTime t = ps::Clock::Make(y, m, d);
  return ps::Clock::Format(t, "yyyyMMdd") == text;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "pawstrike_playthrough: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ps::test::StageRun run;
  bool chosen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg != "--stage" && arg != "--daily" && arg != "--record")
      return Fail("unknown option '" + std::string(arg) + "'");
    if (i + 1 >= argc) return Fail(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    if (arg == "--record") {
      if (!run.record.empty()) return Fail("give --record once");
      if (value.empty()) return Fail("--record takes a file name");
      run.record = value;
      continue;
    }
    if (chosen) return Fail("give one of --stage and --daily, once");
    chosen = true;
    if (arg == "--stage") {
      if (!Whole(value, run.stage) || run.stage >= ps::UiGame::kStageCount)
        return Fail("--stage takes a stage number from 0 to 95");
    } else if (!Date(value, run.daily)) {
      return Fail("--daily takes a date like 20270101");
    }
  }
  if (!chosen) return Fail("choose a stage with --stage or --daily");

  // A save of its own that no other run sees, and no network.
  ps::test::UseTestFolders();
  ps::SetLogLevel(ps::LogLevel::Error);
  if (const auto missing = run.MissingEnemies(); !missing.empty()) {
    std::string names;
    for (const std::string& n : missing) names += (names.empty() ? "" : ", ") + n;
    std::printf("%s: cannot be played, no enemy template %s\n", ps::test::RunName(run).c_str(),
                names.c_str());
    return 3;
  }
  const ps::test::StageReport report = ps::test::PlayStage(run);
  if (!report.record_error.empty()) {
    std::fprintf(stderr, "pawstrike_playthrough: %s\n", report.record_error.c_str());
    return 2;
  }
  if (!run.record.empty()) std::printf("%s\n", ps::test::ReplayHint(run).c_str());
  std::printf("%s, %.1f s wall\n", ps::test::Summary(report).c_str(), report.wall_seconds);
  return report.outcome == ps::test::ScriptedPlayer::Outcome::Cleared ? 0 : 1;
}
