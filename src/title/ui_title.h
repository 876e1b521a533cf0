#pragma once
// The title screen's controller, on the scene object "UiTitle": it keeps one of the eight
// title rooms, dresses the preview cat, shows the "new" marks, opens the screen (with the
// transition on every visit but the first of the process) and leads to the stage select,
// the daily stage, the settings, the shop and the game. Every window it opens is a copy of a
// template under "Canvas", found again by its "(Clone)" name.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/cat_dressing.h"
#include "platform/render/cubemap.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Animation;
class MeshRenderer;
class SoundController;
class TransitionScaleMask;

// The preview cat's materials (CatMaterial, CatEyeMaterial, CatItemMaterial, ...) come with
// the wardrobe; its clips are the battle cat's (CatClips).
class UiTitle : public Component, public CatWardrobe {
 public:
  // The windows whose copies under "Canvas" keep the back key from opening the quit dialog.
  static const std::array<const char*, 10> kBlockingDialogs;
  static constexpr int kRoomCount = 8;

  // The preview cat, as its dressing found it.
  Handle<MeshRenderer> CatRenderer;
  std::vector<MaterialPtr> CatMaterials;
  Handle<ps::Animation> Animation;
  // Set in the scene: what shiny things reflect in each title room.
  std::vector<CubemapPtr> CubemapRoom = std::vector<CubemapPtr>(kRoomCount);

  Handle<Object> Canvas;
  Handle<Object> LastCopy;
  Handle<Object> NewShop, NewStage, NewDaily;
  Handle<ps::TransitionScaleMask> TransitionScaleMask;
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  // The back key opens the quit question while none of the title's windows is open.
  void OnFrame() override;

  // Buttons. They do nothing while the opening transition runs; without a network they open
  // the communication error instead.
  void OnClickShop();
  void OnClickSetting();
  void OnClickStage();
  void OnClickDayly();
  // From the start dialogs, after their close: leave for the game.
  void OnGamgeStart();
  void OnGamgeStart2();

  // Completions of the transition.
  void MaskOutCallback();
  void MaskInCallbackShop();
  void MaskInCallbackStart();
  void MaskInCallbackStart2();

  void NewIConCheck();
  // Writes the share screenshot once, when there is none yet.
  Routine IEnumeratorScreenShot();

  static void Describe(TypeBuilder<UiTitle>& t);

 private:
  // A copy of "Prefabs/Ui/<name>" under "Canvas", remembered as the last copy.
  Object* Open(std::string_view name);
  bool HasCopy(std::string_view name) const;
  void DestroyCopy(std::string_view name);
  void RemovePresentButtons();
  void LeaveForGame(void (UiTitle::*completion)());
  void KeepTitleRoom();
  // The gate of the four buttons: false when they must not act. Without a network it plays
  // the click and opens the communication error.
  bool Gate();
  void Click();
};

}  // namespace ps
