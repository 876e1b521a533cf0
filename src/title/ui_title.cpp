#include "title/ui_title.h"

#include <string>

#include "battle/dialog.h"
#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "core/transition_scale_mask.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"

namespace ps {

// HasCopy compares whole names, so each entry needs the "(Clone)" suffix that a copy carries.
const std::array<const char*, 10> UiTitle::kBlockingDialogs = {
    "UiTitleStage(Clone)",  "DialogStart(Clone)",      "DialogStart2(Clone)",
    "DialogSetting(Clone)", "DialogOsusume(Clone)",    "DialogPresent(Clone)",
    "DialogPresentGet(Clone)", "DialogReview(Clone)", "DialogTimeOutError(Clone)",
    "DialogAppQuit(Clone)"};

namespace {

// A completion of the transition that calls one of the controller's own methods, if the
// controller still stands.
std::function<void()> Later(UiTitle* self, void (UiTitle::*method)()) {
  // A handle is captured instead of the raw pointer, because the transition may finish after the
  // controller is destroyed and the pointer would then dangle.
  return [h = Handle<UiTitle>(self), method] {
    if (UiTitle* t = h.Get()) (t->*method)();
  };
}

void SetLabel(Object& root, std::string_view path, const std::string& value) {
  Object* o = root.Find(path);
  Text* t = o ? o->Get<Text>() : nullptr;
  if (t) t->text = value;
  else LogError("UiTitle: no label at '" + std::string(path) + "'");
}

}  // namespace

void UiTitle::OnStart() {
  // 1. What the controller holds.
  Canvas = world().FindByName("Canvas");
  NewShop = object().Find("ButtonShop/New");
  NewStage = object().Find("ButtonStage/New");
  NewDaily = object().Find("ButtonDaily/New");
  TransitionScaleMask = FindOnObject<ps::TransitionScaleMask>("Canvas/UiTransition", "UiTitle");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "UiTitle");
  if (!Canvas) LogError("UiTitle: the scene has no Canvas");

  // 2. The stage and daily labels keep the template's font in every language.
  const int l = Localize::L();
  SetLabel(object(), "ButtonStage/Text", Localize::StageText[l]);
  SetLabel(object(), "ButtonDaily/Text", Localize::DailyText[l]);

  // 3, 4.
  if (ps::SoundController* s = SoundController.Get()) s->BgmTitlePlay();
  Analytics::Get().LogSelectContent("Title", Params::DeviceName, 0);

  // 5. A new day's daily mark shows at once.
  Params::NewDailyCheck();
  NewIConCheck();

  // 6 to 8. One room stays, reflected in what shines; the next visit keeps the next one.
  KeepTitleRoom();
  const size_t room = static_cast<size_t>((Params::TitleRoomNo % kRoomCount + kRoomCount) % kRoomCount);
  if (room < CubemapRoom.size() && CubemapRoom[room])
    SetSceneReflection(CubemapRoom[room]);
  else
    LogError("UiTitle: no reflection for title room " + std::to_string(room));
  Params::TitleRoomNo += 1;
  if (Params::TitleRoomNo == kRoomCount) Params::TitleRoomNo = 0;

  // 9. The preview cat in the player's equipment, idling.
  DressedCat cat = DressCat(nullptr, "Cat/Cat/cat/", *this);
  CatRenderer = cat.body;
  CatMaterials = cat.materials;
  Animation = cat.animation;

  // 10. Only the first visit of a process opens without the transition.
  if (Params::isVelquin) {
    Params::isMaskNow = true;
    if (ps::TransitionScaleMask* mask = TransitionScaleMask.Get())
      mask->MaskOutStart(Later(this, &UiTitle::MaskOutCallback));
  } else {
    Params::isVelquin = true;
    Params::isMaskNow = false;
    if (Params::CheckVelquinAd()) Open("DialogOsusume");
  }

  // 11.
  StartRoutine(IEnumeratorScreenShot());
}

void UiTitle::KeepTitleRoom() {
  for (int i = 0; i < kRoomCount; ++i) {
    if (i == Params::TitleRoomNo) continue;
    if (Object* room = world().FindByName(Format("room_title_{0}", i))) world().Destroy(room);
  }
}

void UiTitle::OnFrame() {
  // The canvas is searched only on a frame with a back press that no dialog has taken.
  if (!world().Input().back_down || Dialog::BackKeyTaken()) return;
  for (const char* name : kBlockingDialogs)
    if (HasCopy(name)) return;
  Click();
  Open("DialogAppQuit");
}

// ---- Opening and finding copies ----

Object* UiTitle::Open(std::string_view name) {
  // On failure the result is null and LastCopy keeps the window opened before.
  Object* copy = Instantiate("Prefabs/Ui/" + std::string(name), Canvas.Get());
  if (copy) LastCopy = copy;
  return copy;
}

// Looks at the canvas's direct children only, not deeper; without a canvas nothing counts as open.
bool UiTitle::HasCopy(std::string_view name) const {
  Object* canvas = Canvas.Get();
  if (!canvas) return false;
  for (Object* child : canvas->Children())
    if (child->Name() == name) return true;
  return false;
}

void UiTitle::DestroyCopy(std::string_view name) {
  Object* canvas = Canvas.Get();
  if (!canvas) return;
  for (Object* child : canvas->Children())
    if (child->Name() == name) {
      // Returns right after the first match, so one call removes at most one copy and the loop
      // does not go on over a child list that the destruction may change.
      world().Destroy(child);
      return;
    }
}

void UiTitle::RemovePresentButtons() {
  DestroyCopy("UiTitleButtonPresent(Clone)");
  DestroyCopy("UiTitleButtonPresentMovie(Clone)");
}

// Copies the three flags onto the marks once and does not follow them, so it has to be called
// again after each change of a flag.
void UiTitle::NewIConCheck() {
  if (Object* o = NewShop.Get()) o->SetActive(Params::NewIconShop);
  if (Object* o = NewStage.Get()) o->SetActive(Params::NewStage);
  if (Object* o = NewDaily.Get()) o->SetActive(Params::NewDaily);
}

void UiTitle::Click() {
  if (ps::SoundController* s = SoundController.Get()) s->SeClickPlay();
}

// ---- Buttons ----

bool UiTitle::Gate() {
  // The mask is asked first, so a tap during the opening is dropped silently, even when there is
  // no network to complain about.
  if (Params::isMaskNow) return false;
  if (Device::NetworkReachable()) return true;
  Click();
  Open("DialogTimeOutError");
  return false;
}

void UiTitle::OnClickShop() {
  if (!Gate()) return;
  RemovePresentButtons();
  // The scene is not loaded here but in the completion, once the transition has covered the
  // screen.
  if (ps::TransitionScaleMask* mask = TransitionScaleMask.Get())
    mask->MaskInStart(Later(this, &UiTitle::MaskInCallbackShop));
  Click();
  if (ps::SoundController* s = SoundController.Get()) s->SeClosePlay();
}

void UiTitle::OnClickSetting() {
  if (!Gate()) return;
  Open("DialogSetting");
  Click();
}

void UiTitle::OnClickStage() {
  if (!Gate()) return;
  // Clearing must come before NewIConCheck, which would otherwise show the old flag again.
  Params::ClearNewStage();
  NewIConCheck();
  Open("UiTitleStage");
  Click();
}

void UiTitle::OnClickDayly() {
  if (!Gate()) return;
  Params::ClearNewDaily();
  NewIConCheck();
  Open("DialogStart2");
  Click();
}

void UiTitle::OnGamgeStart() { LeaveForGame(&UiTitle::MaskInCallbackStart); }

void UiTitle::OnGamgeStart2() { LeaveForGame(&UiTitle::MaskInCallbackStart2); }

// Neither the mask nor the network is asked: the start dialogs come after the gate.
void UiTitle::LeaveForGame(void (UiTitle::*completion)()) {
  RemovePresentButtons();
  // Survives the scene change: MaskOutCallback reads it on the next title visit and lowers it.
  Params::isGame = true;
  if (ps::TransitionScaleMask* mask = TransitionScaleMask.Get())
    mask->MaskInStart(Later(this, completion));
  if (ps::SoundController* s = SoundController.Get()) s->SeClosePlay();
}

// ---- Transition completions ----

void UiTitle::MaskOutCallback() {
  // Lowered before the bonus buttons are made, since their click handler refuses to act while it
  // is set.
  Params::isMaskNow = false;
  // Both offers are checked ahead of the isGame test below, so the bonus buttons also appear after
  // a game.
  if (Params::CheckPresentType() != Params::PresentType::Non) Open("UiTitleButtonPresent");
  if (Params::CheckPresentMovieType() != Params::PresentType::Non) Open("UiTitleButtonPresentMovie");
  // A return from a game is not counted for the review request.
  if (Params::isGame) {
    // Lowered so that the next visit, if no game comes between, reaches the review check.
    Params::isGame = false;
    return;
  }
  if (Params::CheckAutoDialogType() == Params::AutoDialogType::Review) Open("DialogReview");
}

void UiTitle::MaskInCallbackShop() { world().LoadScene("Shop"); }

void UiTitle::MaskInCallbackStart() {
  // Written before the load so that the Game scene can read it; this flag is the whole difference
  // between the two start completions.
  Params::isStageRnd = false;
  world().LoadScene("Game");
}

void UiTitle::MaskInCallbackStart2() {
  Params::isStageRnd = true;
  world().LoadScene("Game");
}

Routine UiTitle::IEnumeratorScreenShot() {
  const std::string path = Files::DataDir() + "/" + Params::SocialFileName;
  // Waits until the frame is drawn, so that the capture has a finished picture. The file is looked
  // for only after the wait.
  co_await EndOfFrame();
  // The battle renews the picture at every hit the cat takes; the title only fills a gap.
  if (!Files::Exists(path)) CaptureScreenshot(path);
}

void UiTitle::Describe(TypeBuilder<UiTitle>& t) {
  CatWardrobe::Describe(t);
  // The scene fills the reflections through this entry, so the string must match the field name
  // used there.
  t.Field("CubemapRoom", &UiTitle::CubemapRoom);
  t.Method("OnClickShop", &UiTitle::OnClickShop)
      .Method("OnClickSetting", &UiTitle::OnClickSetting)
      .Method("OnClickStage", &UiTitle::OnClickStage)
      .Method("OnClickDayly", &UiTitle::OnClickDayly)
      .Method("OnGamgeStart", &UiTitle::OnGamgeStart)
      .Method("OnGamgeStart2", &UiTitle::OnGamgeStart2)
      .Method("MaskOutCallback", &UiTitle::MaskOutCallback)
      .Method("MaskInCallbackShop", &UiTitle::MaskInCallbackShop)
      .Method("MaskInCallbackStart", &UiTitle::MaskInCallbackStart)
      .Method("MaskInCallbackStart2", &UiTitle::MaskInCallbackStart2)
      .Method("NewIConCheck", &UiTitle::NewIConCheck);
}

}  // namespace ps
