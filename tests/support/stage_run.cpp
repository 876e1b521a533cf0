#include "support/stage_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "battle/cat.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/scene/assets.h"
#include "support/scripted_services.h"

namespace ps::test {

namespace {

constexpr int kBestItem = Params::kItemCount - 1;
constexpr int kCharges = 20;

// The daily stage of a date, as the game scene draws it (with the fresh save's stage level).
UiGame::DailyStage Draw(int yyyymmdd) { return UiGame::DrawDailyStage(yyyymmdd, 0); }

LocalTime Noon(int yyyymmdd) {
  return Clock::Make(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, 12);
}

// Takes the continue offer the knock-out brings, if one comes: true when the cat is back.
bool TakeContinue(Harness& h, ScriptedPlayer& player) {
  const char* yes = "CanvasGame/DialogContinue(Clone)/ButtonYes";
  if (!h.StepUntil([&] { return h.Find(yes) != nullptr || h.Find("CanvasGame/GameOver(Clone)"); },
                   60 * 5) ||
      !h.Find(yes))
    return false;
  // Its pop-in first: the button answers once the dialog stands.
  h.StepSeconds(1);
  if (!h.Find(yes)) return false;
  h.Tap(yes);
  return h.StepUntil([&] { return !player.KnockedOut(); }, 60 * 10);
}

}  // namespace

int StageRun::Stage() const { return Daily() ? Draw(daily).stage : stage; }

std::vector<std::string> StageRun::MissingEnemies() const {
  const int s = Stage();
  const UiGame::DailyStage drawn = Daily() ? Draw(daily) : UiGame::DailyStage{};
  std::vector<std::string> missing;
  for (int room = 0; room < UiGame::RoomCount(s); ++room)
    for (int wave = 0; wave < UiGame::kWaveCount; ++wave) {
      const int code = Daily() ? drawn.waves[room][wave] : UiGame::EnemyTable[wave][room][s];
      const std::string path = UiGame::EnemyTemplatePath(code);
      if (code != -1 && !std::filesystem::exists(DefaultAssetsDir() + "/" + path + ".json")) missing.push_back(path.substr(path.rfind('/') + 1));
    }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  return missing;
}

void MakeFreshSave() {
  ResetStatics();
  Prefs::DeleteAll();
  {
    Prefs::Batch batch;
    const std::string best = std::to_string(kBestItem);
    for (const char* kind : {"Glove", "Boots", "Necklace"}) {
      Prefs::SetString(std::string("Shop") + kind + "Status0" + best, "Buy");
      Prefs::SetInt(std::string(kind) + "No", kBestItem);
    }
    Prefs::SetInt("AttackPowerCount", kCharges);
  }
  Prefs::Flush();
}

StageReport PlayStage(const StageRun& run) {
  MakeFreshSave();
  Harness h;
  return PlayStage(run, h);
}

StageReport PlayStage(const StageRun& run, Harness& h) {
  const auto wall_start = std::chrono::steady_clock::now();
  // A video is always ready, so every knock-out brings the continue offer.
  ScriptedVidmo::Install();
  if (run.Daily()) Clock::SetFixed(Noon(run.daily));
  Params::StageNo = run.stage;
  Params::isStageRnd = run.Daily();
  h.LoadScene("Game");

  StageReport r;
  r.run = run;
  r.stage = Params::StageNo;
  r.rooms = UiGame::RoomCount(r.stage);
  ScriptedPlayer player(h, run.player);
  const std::uint64_t first_frame = h.world().FrameCount();
  const double start = h.world().Time();
  for (;;) {
    const double left = run.max_seconds - (h.world().Time() - start);
    r.outcome = player.Play(left);
    if (r.outcome != ScriptedPlayer::Outcome::KnockedOut || r.continues >= run.continues ||
        !TakeContinue(h, player))
      break;
    ++r.continues;
  }
  r.room = player.Room();
  r.frames = h.world().FrameCount() - first_frame;
  r.game_seconds = h.world().Time() - start;
  r.specials = player.specials();
  r.targets = Params::TargetCount;
  r.targets_left = player.TargetsLeft();
  if (r.outcome == ScriptedPlayer::Outcome::Stuck) r.stuck_reason = player.StuckReason();
  if (run.Daily()) Clock::SetSource({});
  r.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  return r;
}

std::string RunName(const StageRun& run) {
  return run.Daily() ? "daily " + std::to_string(run.daily) : "stage " + std::to_string(run.stage);
}

void PrintTo(const StageRun& run, std::ostream* os) { *os << RunName(run); }

std::string Summary(const StageReport& r) {
  std::string s = RunName(r.run);
  if (r.run.Daily()) s += " (stage " + std::to_string(r.stage) + ")";
  s += ", " + std::to_string(r.rooms) + " rooms: " + OutcomeName(r.outcome);
  if (r.outcome != ScriptedPlayer::Outcome::Cleared)
    s += " in room " + std::to_string(r.room);
  char when[64];
  std::snprintf(when, sizeof when, " at frame %llu (%.1f s)",
                static_cast<unsigned long long>(r.frames), r.game_seconds);
  s += when;
  if (!r.stuck_reason.empty()) s += ", " + r.stuck_reason;
  if (r.continues) s += ", " + std::to_string(r.continues) + " continues";
  if (r.outcome != ScriptedPlayer::Outcome::Cleared) {
    s += ", " + std::to_string(r.targets) + " targets left";
    for (size_t i = 0; i < r.targets_left.size() && i < 5; ++i)
      s += (i ? ", " : ": ") + r.targets_left[i];
    if (r.targets_left.size() > 5) s += ", ...";
  }
  return s;
}

}  // namespace ps::test
