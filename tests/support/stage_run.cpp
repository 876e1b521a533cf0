#include "support/stage_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

#include "battle/cat.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/app/replay.h"
#include "platform/base/clock.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/scene/assets.h"
#include "support/scripted_services.h"
#include "support/test_env.h"
#include "support/ui_input.h"

namespace ps::test {

namespace {

constexpr int kBestItem = Params::kItemCount - 1;
constexpr int kCharges = 20;
// A stage run's clock: noon of this day (a daily run's: noon of its date).
constexpr int kStageDay = 20270101;

// The daily stage of a date, as the game scene draws it (with the fresh save's stage level).
UiGame::DailyStage Draw(int yyyymmdd) { return UiGame::DrawDailyStage(yyyymmdd, 0); }

LocalTime Noon(int yyyymmdd) {
  return Clock::Make(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, 12);
}

// The start of a run, as its replay's header gives it.
ReplayStart RunStart(const StageRun& run) {
  return {HarnessOptions{}.seed, Noon(run.Daily() ? run.daily : kStageDay),
          run.Daily() ? "Title" : "Game"};
}

// Taps the button through the input once it is there and its dialog stands (a button
// answers once its pop-in is over).
bool TapWhenShown(Harness& h, const std::string& path, int max_frames) {
  if (!h.StepUntil([&] { return h.Find(path) != nullptr; }, max_frames)) return false;
  h.StepSeconds(1);
  Object* button = h.Find(path);
  return button && TapInFrames(h, *button);
}

// Takes the continue offer the knock-out brings, if one comes: true when the cat is back.
bool TakeContinue(Harness& h, ScriptedPlayer& player) {
  const char* yes = "CanvasGame/DialogContinue(Clone)/ButtonYes";
  if (!h.StepUntil([&] { return h.Find(yes) != nullptr || h.Find("CanvasGame/GameOver(Clone)"); },
                   60 * 5) ||
      !h.Find(yes))
    return false;
  return TapWhenShown(h, yes, 1) && h.StepUntil([&] { return !player.KnockedOut(); }, 60 * 10);
}

// From the title into the day's stage, as a player goes: the daily button, then the start
// button of its dialog. False when the game scene did not come.
bool EnterDaily(Harness& h) {
  return TapWhenShown(h, "Canvas/UiTitle/ButtonDaily", 60) &&
         TapWhenShown(h, "Canvas/DialogStart2(Clone)/Line/ButtonStart", 60 * 2) &&
         h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 60 * 10);
}

// The save as it is now, copied into `folder` (made if need be).
bool CopySave(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!ec)
    fs::copy(Files::DataDir(), folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) *error = "cannot copy the save to " + folder + ": " + ec.message();
  return !ec;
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

void MakeFreshSave(int stage) {
  FreshSave();
  // What the game writes at its first start, so that what follows is not written over.
  Params::StartUp();
  {
    Prefs::Batch batch;
    const std::string best = std::to_string(kBestItem);
    for (const char* kind : {"Glove", "Boots", "Necklace"}) {
      Prefs::SetString(std::string("Shop") + kind + "Status0" + best, "Buy");
      Prefs::SetInt(std::string(kind) + "No", kBestItem);
    }
    Prefs::SetInt("AttackPowerCount", kCharges);
    for (int s = 0; s < stage; ++s) Params::SetStageStatus(s, Params::StageStatusType::Cleared);
    if (stage > 0) Params::SetStageStatus(stage, Params::StageStatusType::New);
  }
  Prefs::Flush();
  ResetStatics();
}

std::string ReplaySaveFolder(const std::string& replay) {
  constexpr std::string_view kReplay = ".replay";
  const std::string_view name(replay);
  if (name.size() > kReplay.size() && name.ends_with(kReplay))
    return std::string(name.substr(0, name.size() - kReplay.size())) + ".save";
  return replay + ".save";
}

StageReport PlayStage(const StageRun& run) {
  const auto wall_start = std::chrono::steady_clock::now();
  StageReport r;
  r.run = run;
  MakeFreshSave(run.Daily() ? 0 : run.stage);
  const ReplayStart start = RunStart(run);
  InputRecorder recorder;
  if (!run.record.empty() && !(CopySave(ReplaySaveFolder(run.record), &r.record_error) &&
                               recorder.Open(run.record, start, &r.record_error)))
    return r;
  // The title lets a player in only with a network.
  std::optional<ScopedEnv> network;
  if (run.Daily()) network.emplace("PAWSTRIKE_NETWORK", "on");
  ReplayClock clock(start.clock, nullptr);
  Harness h({.seed = start.seed, .start_scene = start.scene});
  World& w = h.world();
  struct Unhook {
    World& w;
    ReplayClock& clock;
    ~Unhook() {
      w.SetStepListener({});
      clock.SetWorld(nullptr);
    }
  } unhook{w, clock};
  clock.SetWorld(&w);
  if (!run.record.empty()) {
    recorder.Attach(w);
    w.SetStepListener([&](double delta) { recorder.Frame(w, delta); });
  }
  // A video is always ready, so every knock-out brings the continue offer.
  ScriptedVidmo::Install();
  h.LoadScene(start.scene);
  if (run.Daily() && !EnterDaily(h)) r.stuck_reason = "the title did not start the daily stage";
  r.stage = Params::StageNo;
  r.rooms = UiGame::RoomCount(r.stage);
  if (!run.Daily() && r.stage != run.stage)
    r.stuck_reason = "the save started stage " + std::to_string(r.stage);
  ScriptedPlayer player(h, run.player);
  const std::uint64_t first_frame = w.FrameCount();
  const double begin = w.Time();
  if (!r.stuck_reason.empty()) r.outcome = ScriptedPlayer::Outcome::Stuck;
  while (r.stuck_reason.empty()) {
    const double left = run.max_seconds - (w.Time() - begin);
    r.outcome = player.Play(left);
    if (r.outcome != ScriptedPlayer::Outcome::KnockedOut || r.continues >= run.continues ||
        !TakeContinue(h, player))
      break;
    ++r.continues;
  }
  r.room = player.Room();
  r.frames = w.FrameCount() - first_frame;
  r.game_seconds = w.Time() - begin;
  r.specials = player.specials();
  r.targets = Params::TargetCount;
  r.targets_left = player.TargetsLeft();
  if (r.outcome == ScriptedPlayer::Outcome::Stuck && r.stuck_reason.empty())
    r.stuck_reason = player.StuckReason();
  r.coins = Params::CoinCount;
  if (Object* cat = h.Find("Cat")) r.cat = cat->transform().Position();
  r.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  return r;
}

std::string ReplayHint(const StageRun& run) {
  const std::string save = ReplaySaveFolder(run.record);
  // The game writes to its save as it plays: a replay runs on a copy.
  return "replay " + run.record + ", from the save in " + save +
         "/ (play it on a copy of that folder: pawstrike --headless --data-dir COPY --replay " +
         run.record + (run.Daily() ? " --set network=on" : "") + ")";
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
  s += ", " + std::to_string(r.coins) + " coins";
  if (r.outcome != ScriptedPlayer::Outcome::Cleared) {
    s += ", " + std::to_string(r.targets) + " targets left";
    for (size_t i = 0; i < r.targets_left.size() && i < 5; ++i)
      s += (i ? ", " : ": ") + r.targets_left[i];
    if (r.targets_left.size() > 5) s += ", ...";
  }
  return s;
}

}  // namespace ps::test
