#pragma once
// The game scene's controller, on the scene object "UiGame" of the scene "Game". Its creation
// step builds the chosen stage from the stage tables: the room templates side by side along
// x, one spawn layout kept in each room and handed the enemy templates of its three waves;
// from then on the rooms run by themselves (room_switch.h). The last room calls
// OnStageClear.
//
// Enemy templates: an enemy kind code is kind + 100 x size (S 0, M 1, L 2) and names the
// template "Prefabs/Enemy/<kind name><size letter>", for instance code 0 "Prefabs/Enemy/
// MouseZacoS", code 107 "Prefabs/Enemy/MouseBoxMM", code 213 "Prefabs/Enemy/MouseFatL". The
// template's root carries that name too (copies are "MouseZacoS(Clone)"), which is how the
// cat's hit volumes recognise an enemy. The scene may set any of the 42 slots
// (`PrefabMouseZacoS` ... `PrefabMouseFatL`) to another template; a slot left unset takes
// the path above when that file exists. A wave whose code has no template spawns nothing
// (logged) but still counts as come.
//
// Then it runs the scene around the battle: the back key opens the quit question, the pause,
// play and cancel buttons, the app going to the background pauses, the cat's knock-out offers a
// continue (while a rewarded-video network is ready under its day cap) or shows the game-over
// panel (nothing once the stage is cleared), and the cancel button leads back to the title.
// Pausing is the app-wide time scale 0. Panels go beneath the dialogs open on the canvas.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/cubemap.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Cat;
class SoundController;
class TransitionScaleMask;

class UiGame : public Component {
 public:
  static constexpr int kStageCount = 96;
  static constexpr int kRoomCount = 7;
  static constexpr int kWaveCount = 3;
  static constexpr int kThemeCount = 8;
  static constexpr int kLayoutCount = 9;
  static constexpr int kEnemyKindCount = 14;
  static constexpr int kEnemyTemplateCount = kEnemyKindCount * 3;
  // Rooms stand this far apart along x, room 0 at the origin.
  static constexpr float kRoomSpacing = 50;

  using StageRow = std::array<int, kStageCount>;
  // [room][stage]: -1 no such room, 0 small, 1 large.
  static const std::array<StageRow, kRoomCount> RoomSizeTable;
  // [room][stage]: the spawn layout 0..8 the room keeps, -1 for a missing room.
  static const std::array<StageRow, kRoomCount> EnemyPointTable;
  // [wave][room][stage]: the enemy kind code of wave A, B or C, -1 for none.
  static const std::array<std::array<StageRow, kRoomCount>, kWaveCount> EnemyTable;

  // The template names of the 42 enemy slots, kind by kind, S, M, L within a kind
  // ("MouseZacoS", "MouseZacoM", "MouseZacoL", "MouseBallS", ...).
  static const std::array<std::string_view, kEnemyTemplateCount>& EnemyTemplateNames();
  // The slot of an enemy kind code, or -1 for -1 and any value outside the 42 codes.
  static int EnemySlot(int code);
  // "Prefabs/Enemy/MouseZacoS" for code 0; empty for a code without a slot.
  static std::string EnemyTemplatePath(int code);
  // The room template of room `room` of stage `stage` ("Prefabs/Room/room_300"), or empty
  // when the stage has no such room.
  static std::string RoomTemplatePath(int stage, int room);
  // The number of rooms of a stage (2 to 7).
  static int RoomCount(int stage);

  // The daily stage: the random generator seeded with the date as the number yyyyMMdd, the
  // stage drawn first, then one draw per wave of every room (A, B, C from room 0 up).
  struct DailyStage {
    int stage = 0;
    std::array<std::array<int, kWaveCount>, kRoomCount> waves{};  // codes, -1 past the last room
  };
  // Draws from the shared generator after seeding it; `stage_level` picks the size.
  static DailyStage DrawDailyStage(int yyyymmdd, int stage_level);
  // The daily wave code of wave w for a draw r in 0..2.
  static int DailyWaveCode(int wave, int r, int stage_level);

  // ---- Fields, in the order the scene controller uses them ----
  Handle<Object> CanvasGame;  // parent of every panel and dialog of the scene
  Handle<Object> LastPanel;   // the panel or dialog created last
  Handle<Object> ButtonPause;
  Handle<Object> ButtonPlay;       // hidden at creation
  Handle<Object> ButtonCancel;     // hidden at creation
  Handle<Object> GameOverPanel;    // "GameOver(Clone)" once shown
  Handle<Object> StageClearPanel;  // "StageClear(Clone)" once shown
  Handle<Object> RoomObject;       // the room built last
  TemplateRef EnemyObject;         // the enemy template chosen last
  Handle<Object> Combo;            // "CanvasGame/Combo"
  Handle<Object> IconTarget;       // "CanvasGame/IconTarget"
  Handle<ps::Cat> Cat;             // the component of the scene object "Cat"
  Handle<ps::TransitionScaleMask> TransitionScaleMask;
  Handle<ps::SoundController> SoundController;
  // Set in the scene: the back paper of each room theme (8 slots).
  std::vector<MaterialPtr> MaterialBackPaper = std::vector<MaterialPtr>(kThemeCount);
  // Set in the scene: what shiny things reflect in each room theme (8 slots).
  std::vector<CubemapPtr> CubemapRoom = std::vector<CubemapPtr>(kThemeCount);
  // The 42 enemy templates (see the top of this file).
  std::array<TemplateRef, kEnemyTemplateCount> PrefabEnemy;

  // The rooms built by the creation step, room 0 first.
  std::vector<Handle<Object>> Rooms;

  // Creation step: builds the chosen stage (runs inside the scene load, before any start
  // step of the scene's objects and of the rooms it makes).
  void OnCreate() override;
  // The opening transition has finished: the buttons work from now on.
  void MaskOutCallback();
  // Called once by the last room's switch when the stage is emptied.
  void OnStageClear();

  // ---- The running game ----
  // The back key (unless the continue or the quit dialog is up) and the cat's knock-out.
  void OnFrame() override;
  // Going to the background while the pause button shows pauses; coming back does nothing.
  void OnAppPause(bool paused) override;
  // The quit question pops in while the game runs; 0.5 s later the game pauses behind it,
  // unless a continue offer has opened above it meanwhile.
  Routine IEnumeratorAppQuit();
  void OnClickPause();
  void OnClickPlay();
  // Leaves for the title through the closing transition.
  void OnClickCancel();
  void MaskInCallbackTitle();
  // The continue dialog has closed with its answer in Params::isContinue.
  void OnContinue();
  // The second network's events during a battle: nothing here waits for them.
  void onAppLovinEventReceived(const std::string& event);

  // The panels and dialogs of the battle canvas, and the template paths they come from.
  static constexpr const char* kDialogAppQuit = "DialogAppQuit";
  static constexpr const char* kDialogContinue = "DialogContinue";
  static constexpr const char* kGameOver = "GameOver";
  static constexpr const char* kStageClear = "StageClear";

  // The first stage still to clear (status New), else stage 0: what the scene plays when the
  // program was started in it (--scene Game) rather than reached from the title.
  static int SavedStage();

  static void Describe(TypeBuilder<UiGame>& t);

 private:
  void FindSceneObjects();
  void BuildRoom(int room, int stage, const DailyStage* daily);
  TemplateRef EnemyTemplate(int code);
  // Copies "Prefabs/Ui/<name>" under the battle canvas and remembers it as the last panel.
  Object* OpenPanel(const char* name);
  // Whether the battle canvas holds a copy "<name>(Clone)".
  bool HasCopy(const char* name) const;
  void ShowGameOver();
  void ShowPauseButton(bool pause_shown);
  // Codes whose missing template has been logged already.
  std::vector<int> logged_missing_;
};

}  // namespace ps
