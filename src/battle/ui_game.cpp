#include "battle/ui_game.h"

#include <algorithm>
#include <string>

#include "battle/cat.h"
#include "battle/combo.h"
#include "battle/dialog.h"
#include "battle/room_switch.h"
#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "core/transition_scale_mask.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/services/analytics.h"

namespace ps {

namespace {

// The position in this list is the kind part of an enemy code, so reordering it changes which
// enemies the stage tables call.
constexpr std::array<std::string_view, UiGame::kEnemyKindCount> kKindNames = {
    "MouseZaco",      "MouseBall",     "MouseBallZaco", "MouseBalloonZaco", "MouseHopingZaco",
    "MouseBird",      "MousePunching", "MouseBoxM",     "MouseDaruma",      "MouseBoxS",
    "MouseTrainBase", "MouseSlim",     "MouseRobot",    "MouseFat"};

const std::array<std::string, UiGame::kEnemyTemplateCount>& TemplateNameStore() {
  static const std::array<std::string, UiGame::kEnemyTemplateCount> names = [] {
    std::array<std::string, UiGame::kEnemyTemplateCount> n;
    // Three sizes follow each other for each kind: kind 1 with size 2 is entry 5, "MouseBallL".
    for (int k = 0; k < UiGame::kEnemyKindCount; ++k)
      for (int s = 0; s < 3; ++s) n[k * 3 + s] = std::string(kKindNames[k]) + "SML"[s];
    return n;
  }();
  return names;
}

void SetShown(const Handle<Object>& o, bool shown) {
  if (Object* p = o.Get()) p->SetActive(shown);
}

}  // namespace

// ---- Stage tables ----

const std::array<std::string_view, UiGame::kEnemyTemplateCount>& UiGame::EnemyTemplateNames() {
  // The views point into the strings of TemplateNameStore, which are static and so outlive them.
  static const std::array<std::string_view, kEnemyTemplateCount> views = [] {
    std::array<std::string_view, kEnemyTemplateCount> v;
    for (int i = 0; i < kEnemyTemplateCount; ++i) v[i] = TemplateNameStore()[i];
    return v;
  }();
  return views;
}

// A code is the kind plus 100 times the size, and the slot is an index into the template names.
// Code 203 is kind 3, size 2, so slot 11, "MouseBalloonZacoL". Anything outside the ranges gives
// -1.
int UiGame::EnemySlot(int code) {
  if (code < 0) return -1;
  const int kind = code % 100, size = code / 100;
  if (kind >= kEnemyKindCount || size > 2) return -1;
  return kind * 3 + size;
}

std::string UiGame::EnemyTemplatePath(int code) {
  const int slot = EnemySlot(code);
  if (slot < 0) return {};
  return "Prefabs/Enemy/" + TemplateNameStore()[slot];
}

// A stage's rooms end at the first -1 in its column; sizes after it would not be counted.
int UiGame::RoomCount(int stage) {
  if (stage < 0 || stage >= kStageCount) return 0;
  int n = 0;
  while (n < kRoomCount && RoomSizeTable[n][stage] != -1) ++n;
  return n;
}

std::string UiGame::RoomTemplatePath(int stage, int room) {
  if (stage < 0 || stage >= kStageCount || room < 0 || room >= kRoomCount) return {};
  const int size = RoomSizeTable[room][stage];
  if (size != 0 && size != 1) return {};
  // The first room has the shape "00" whatever its size. For later rooms the first digit is the
  // size, and the second tells a middle room from the last: "01" and "02" for size 0, "10" and
  // "11" for size 1.
  const char* shape = "00";
  if (room > 0) {
    // The test for the final index comes first, so the table is not read past its end.
    const bool last = room == kRoomCount - 1 || RoomSizeTable[room + 1][stage] == -1;
    shape = size == 0 ? (last ? "02" : "01") : (last ? "11" : "10");
  }
  return "Prefabs/Room/room_" + std::to_string(stage % kThemeCount) + shape;
}

// Each wave draws from three kinds of its own: 6 to 8, 0 to 2 and 3 to 5, for r from 0 to 2. Wave
// 2 with r 1 at level 40 gives 3 + 1 + 100 = 104, "MouseHopingZacoM".
int UiGame::DailyWaveCode(int wave, int r, int stage_level) {
  static constexpr int kFirstKind[kWaveCount] = {6, 0, 3};
  const int size = stage_level < 32 ? 0 : stage_level < 64 ? 1 : 2;
  return kFirstKind[wave] + r + 100 * size;
}

UiGame::DailyStage UiGame::DrawDailyStage(int yyyymmdd, int stage_level) {
  Random& random = Random::Shared();
  // The date as seed gives the same draws all day. The order of the draws, stage first and then
  // room by room and wave by wave, is part of the result, so another draw in between would change
  // the day's stage. The level alters only the sizes. The generator is the shared one, so its
  // later users go on from this seed.
  random.Seed(static_cast<std::uint64_t>(yyyymmdd));
  DailyStage d;
  d.stage = random.Range(0, kStageCount);
  // Rooms beyond the stage's count keep -1, which stands for no enemy.
  for (auto& room : d.waves) room.fill(-1);
  for (int i = 0; i < RoomCount(d.stage); ++i)
    for (int w = 0; w < kWaveCount; ++w)
      d.waves[i][w] = DailyWaveCode(w, random.Range(0, 3), stage_level);
  return d;
}

// ---- Creation step ----

void UiGame::FindSceneObjects() {
  CanvasGame = FindObject("CanvasGame", "UiGame");
  TransitionScaleMask = FindOnObject<ps::TransitionScaleMask>("CanvasGame/UiTransition", "UiGame");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "UiGame");
  Cat = FindOnObject<ps::Cat>("Cat", "UiGame");
  ButtonPause = FindObject("ButtonPause", "UiGame");
  ButtonPlay = FindObject("ButtonPlay", "UiGame");
  ButtonCancel = FindObject("ButtonCancel", "UiGame");
  Combo = FindObject("CanvasGame/Combo", "UiGame");
  IconTarget = FindObject("CanvasGame/IconTarget", "UiGame");
  SetShown(ButtonPlay, false);
  SetShown(ButtonCancel, false);
}

// A template already set in the slot, from the scene or an earlier call, is used as it is;
// otherwise the path built from the name is stored there if such an asset exists. An empty result
// makes a wave without enemies, which still counts as started.
TemplateRef UiGame::EnemyTemplate(int code) {
  const int slot = EnemySlot(code);
  if (slot < 0) {
    // The tables use -1 for an empty wave, so only other codes are worth a warning.
    if (code != -1) LogWarning("UiGame: enemy code " + std::to_string(code) + " names no enemy");
    return {};
  }
  if (!PrefabEnemy[slot]) {
    const std::string path = EnemyTemplatePath(code);
    if (Assets::Exists(world(), path)) {
      // Each missing code is remembered and so logged once, though several waves may ask for it.
      PrefabEnemy[slot].path = path;
    } else if (std::find(logged_missing_.begin(), logged_missing_.end(), code) ==
               logged_missing_.end()) {
      logged_missing_.push_back(code);
      LogWarning("UiGame: no enemy template '" + path + "'; its waves bring nobody");
    }
  }
  return PrefabEnemy[slot];
}

void UiGame::BuildRoom(int room, int stage, const DailyStage* daily) {
  const std::string path = RoomTemplatePath(stage, room);
  // OnCreate asks for each room index up to kRoomCount; a shorter stage ends here without an
  // error.
  if (path.empty()) return;
  // Placed without rotation, then turned: the templates stand with +z up in their own frame.
  Object* copy =
      TemplateRef{path}.Instantiate(vec3(kRoomSpacing * static_cast<float>(room), 0, 0), kIdentity);
  if (!copy) return;
  copy->transform().SetLocalEulerAngles(vec3(-90, 90, 0));
  RoomObject = copy;
  Rooms.emplace_back(copy);

  // The room template brings all its spawn layouts. One is kept and renamed to the plain
  // "EnemyPoint" that RoomSwitch searches for, and the rest are destroyed.
  const int layout = EnemyPointTable[room][stage];
  Object* kept = nullptr;
  for (int k = 0; k < kLayoutCount; ++k) {
    Object* point = copy->Find("EnemyPoint" + std::to_string(k));
    if (!point) {
      LogError("UiGame: room '" + path + "' has no EnemyPoint" + std::to_string(k));
      continue;
    }
    if (k == layout)
      kept = point;
    else
      world().Destroy(point);
  }
  if (!kept) return;
  kept->SetName("EnemyPoint");
  auto* points = kept->Get<ps::EnemyPoint>();
  if (!points) {
    LogError("UiGame: '" + kept->Path() + "' has no EnemyPoint component");
    return;
  }
  TemplateRef* slots[kWaveCount] = {&points->EnemyStartPrefabA, &points->EnemyStartPrefabB,
                                    &points->EnemyStartPrefabC};
  for (int w = 0; w < kWaveCount; ++w) {
    // The two tables are indexed differently: the daily one by room, then wave; the fixed one by
    // wave, room, then stage.
    const int code = daily ? daily->waves[room][w] : EnemyTable[w][room][stage];
    EnemyObject = EnemyTemplate(code);
    *slots[w] = EnemyObject;
  }
}

// The first stage marked New, or stage 0 when there is none.
int UiGame::SavedStage() {
  for (int s = 0; s < kStageCount; ++s)
    if (Params::StageStatus[s] == Params::StageStatusType::New) return s;
  return 0;
}

void UiGame::OnCreate() {
  FindSceneObjects();
  if (world().IsStartScene()) {
    Params::StageNo = SavedStage();
    Params::isStageRnd = false;
  }

  DailyStage daily;
  if (Params::isStageRnd) {
    const std::string today = Clock::NowText("yyyyMMdd");
    daily = DrawDailyStage(std::stoi(today), Params::StageLevelNo);
    Params::StageNo = daily.stage;
  }
  const int stage = std::clamp(Params::StageNo, 0, kStageCount - 1);
  if (stage != Params::StageNo)
    LogError("UiGame: stage " + std::to_string(Params::StageNo) + " does not exist");
  const int theme = stage % kThemeCount;

  if (Object* paper = FindObject("BackPaper", "UiGame")) {
    if (auto* renderer = paper->Get<MeshRenderer>()) {
      if (static_cast<size_t>(theme) < MaterialBackPaper.size() && MaterialBackPaper[theme])
        renderer->SetSharedMaterial(MaterialBackPaper[theme]);
      else
        LogError("UiGame: no back paper for room theme " + std::to_string(theme));
    }
  }
  if (static_cast<size_t>(theme) < CubemapRoom.size() && CubemapRoom[theme])
    SetSceneReflection(CubemapRoom[theme]);
  else
    LogError("UiGame: no reflection for room theme " + std::to_string(theme));
  for (int i = 0; i < kRoomCount; ++i) BuildRoom(i, stage, Params::isStageRnd ? &daily : nullptr);

  Params::SetTargetCount(0);
  combo::Zero();
  Params::isStageClear = false;
  // A stage left during a boss fight or a special attack must not carry its music over.
  Params::isBoss = false;
  Params::isCatSpecial = false;

  if (auto* sound = SoundController.Get()) sound->BgmMainPlay();
  Analytics::Get().LogSelectContent("Gamge", Params::DeviceName, 0);

  Params::isMaskNow = true;
  if (auto* mask = TransitionScaleMask.Get()) {
    Handle<UiGame> self(this);
    mask->MaskOutStart([self] {
      if (UiGame* game = self.Get()) game->MaskOutCallback();
    });
  }
}

void UiGame::MaskOutCallback() { Params::isMaskNow = false; }

// ---- Stage clear ----

void UiGame::OnStageClear() {
  Params::isStageClear = true;
  // The cat goes on to its later idle clips at once.
  if (ps::Cat* cat = Cat.Get()) cat->WaitAnimationCnt = 5;
  if (auto* sound = SoundController.Get()) sound->BgmStageClearPlay();
  World::SetTimeScale(1);
  SetShown(ButtonPause, false);
  SetShown(ButtonPlay, false);
  SetShown(ButtonCancel, true);
  if (Object* panel = OpenPanel(kStageClear)) StageClearPanel = panel;
  if (!Params::isStageRnd) Params::CalcStageLevelUp();
}

// ---- The running game ----

Object* UiGame::OpenPanel(const char* name) {
  Object* panel = TemplateRef{std::string("Prefabs/Ui/") + name}.Instantiate(CanvasGame.Get());
  if (!panel) return nullptr;
  // The game-over and stage-clear panels go beneath a quit dialog already open.
  Dialog::PlaceBeneathDialogs(*panel);
  LastPanel = panel;
  return panel;
}

bool UiGame::HasCopy(const char* name) const {
  Object* canvas = CanvasGame.Get();
  if (!canvas) return false;
  // Copies carry their template's name with "(Clone)" added. A destroyed child can still be listed
  // under the canvas, so it is left out of the search.
  const std::string copy = std::string(name) + "(Clone)";
  for (Object* child : canvas->Children())
    if (!child->IsDestroyed() && child->Name() == copy) return true;
  return false;
}

void UiGame::ShowPauseButton(bool pause_shown) {
  SetShown(ButtonPause, pause_shown);
  SetShown(ButtonPlay, !pause_shown);
}

void UiGame::ShowGameOver() {
  if (Object* panel = OpenPanel(kGameOver)) GameOverPanel = panel;
  SetShown(ButtonCancel, true);
}

void UiGame::OnFrame() {
  // A dialog that took the key this frame (and may be gone already) answered it.
  if (world().Input().back_down && !Dialog::BackKeyTaken() && !HasCopy(kDialogContinue) &&
      !HasCopy(kDialogAppQuit))
    StartRoutine(IEnumeratorAppQuit());

  ps::Cat* cat = Cat.Get();
  if (!cat || !cat->ContinueFlg) return;
  cat->ContinueFlg = false;
  // A knock-out that comes to an end after the stage clear offers nothing: the stage is won.
  if (Params::isStageClear) return;
  Analytics::Get().LogSelectContent("GameOver", Params::DeviceName, 0);
  if (auto* sound = SoundController.Get()) sound->BgmGameOverPlay();
  World::SetTimeScale(1);
  SetShown(ButtonPause, false);
  SetShown(ButtonPlay, false);
  if (auto& setup = Params::VideoHooks().AppLovinSetUp) setup(object().Name());
  Localize::CheckAllCount();
  if (Localize::AdMobAvailable() || Localize::AppLovinAvailable() || Localize::VidmoAvailable())
    OpenPanel(kDialogContinue);
  else
    ShowGameOver();
}

Routine UiGame::IEnumeratorAppQuit() {
  World::SetTimeScale(1);
  OpenPanel(kDialogAppQuit);
  co_await WaitSeconds(0.5);
  // A continue offer that opened meanwhile counts down and closes in game time: stopping time
  // under it would leave no dialog able to act.
  if (HasCopy(kDialogContinue)) co_return;
  World::SetTimeScale(0);
  ShowPauseButton(false);
  if (auto* sound = SoundController.Get()) sound->SeClickPlay();
}

void UiGame::OnClickPause() {
  if (Params::isMaskNow) return;
  World::SetTimeScale(0);
  ShowPauseButton(false);
  if (auto* sound = SoundController.Get()) sound->SeClickPlay();
}

void UiGame::OnClickPlay() {
  if (Params::isMaskNow) return;
  World::SetTimeScale(1);
  ShowPauseButton(true);
  if (auto* sound = SoundController.Get()) sound->SeClickPlay();
}

// Acts only when the app goes to the background with the pause button showing, so a game already
// paused or over stays as it is. Coming back does not resume; the player has to press play.
void UiGame::OnAppPause(bool paused) {
  Object* pause = ButtonPause.Get();
  if (!paused || !pause || !pause->ActiveSelf()) return;
  World::SetTimeScale(0);
  ShowPauseButton(false);
}

void UiGame::OnClickCancel() {
  if (Params::isMaskNow) return;
  // Either panel may be the open one, so both are looked up by their copy's name and hidden if
  // found.
  for (const char* name : {kGameOver, kStageClear})
    if (Object* panel = world().FindByName(std::string(name) + "(Clone)")) panel->SetActive(false);
  if (auto* mask = TransitionScaleMask.Get()) {
    Handle<UiGame> self(this);
    // The title loads from the callback, not here, so the mask can cover the screen first.
    mask->MaskInStart([self] {
      if (UiGame* game = self.Get()) game->MaskInCallbackTitle();
    });
  }
  if (auto* sound = SoundController.Get()) {
    sound->SeClickPlay();
    sound->SeClosePlay();
  }
}

void UiGame::MaskInCallbackTitle() { world().LoadScene("Title"); }

// Params::isContinue must be settled before this call: false shows the game over panel, true
// brings back the main music, the pause button and the cat.
void UiGame::OnContinue() {
  if (!Params::isContinue) {
    ShowGameOver();
    return;
  }
  if (auto* sound = SoundController.Get()) sound->BgmMainPlay();
  SetShown(ButtonPause, true);
  if (ps::Cat* cat = Cat.Get()) cat->Contunue();
}

// The event is only logged; it changes nothing in the game.
void UiGame::onAppLovinEventReceived(const std::string& event) {
  LogDebug("UiGame: second network event " + event);
}

void UiGame::Describe(TypeBuilder<UiGame>& t) {
  t.Method("OnClickPause", &UiGame::OnClickPause)
      .Method("OnClickPlay", &UiGame::OnClickPlay)
      .Method("OnClickCancel", &UiGame::OnClickCancel)
      .Method("MaskInCallbackTitle", &UiGame::MaskInCallbackTitle)
      .Method("MaskOutCallback", &UiGame::MaskOutCallback)
      .Method("OnContinue", &UiGame::OnContinue)
      .Method("OnStageClear", &UiGame::OnStageClear)
      .Method("onAppLovinEventReceived", &UiGame::onAppLovinEventReceived);
  t.Field("MaterialBackPaper", &UiGame::MaterialBackPaper);
  t.Field("CubemapRoom", &UiGame::CubemapRoom);
  for (int i = 0; i < kEnemyTemplateCount; ++i) {
    const std::string name = "Prefab" + TemplateNameStore()[i];
    t.Custom(name.c_str(), [i](UiGame& g, const JsonValue& j, FieldContext& c) {
      FieldCodec<TemplateRef>::Read(j, c, g.PrefabEnemy[i]);
    });
  }
}

}  // namespace ps
