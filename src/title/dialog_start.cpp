#include "title/dialog_start.h"

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/clock.h"
#include "platform/base/format.h"
#include "platform/scene/world.h"
#include "title/ui_title.h"
#include "title/ui_title_stage.h"

namespace ps {
// The texts keep the template's font in every language.
void DialogStart::OnStart() {
  Dialog::OnStart();
  SetText("Line/Text", Localize::StageText[Localize::L()]);
  SetText("Line/TextStage", Format("{0}", Params::TitleStageNo + 1));
  UiTitle = FindOnObject<ps::UiTitle>("UiTitle", "DialogStart");
  UiTitleStage = FindOnObject<ps::UiTitleStage>("UiTitleStage(Clone)", "DialogStart");
}

void DialogStart::OnClickStart() {
  if (IsClosing()) return;
  // Set before the close starts, so the choice is in place when OnGlide2 hands over to the title.
  Params::StageNo = Params::TitleStageNo;
  StartClose(kGlideCallback2);
  // The stage select plays the click as it closes.
  if (ps::UiTitleStage* stage = UiTitleStage.Get()) stage->OnClickCancel();
}

void DialogStart::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogStart::OnGlide2() {
  Dialog::OnGlide2();
  if (ps::UiTitle* title = UiTitle.Get()) title->OnGamgeStart();
}

void DialogStart::Describe(TypeBuilder<DialogStart>& t) {
  DescribeDialog(t);
  t.Method("OnClickStart", &DialogStart::OnClickStart)
      .Method("OnClickCancel", &DialogStart::OnClickCancel);
}

// ---- DialogStart2 ----

void DialogStart2::OnStart() {
  Dialog::OnStart();
  SetText("Line/Text", Localize::DailyStageText[Localize::L()]);
  SetText("Line/TextStage", Clock::NowText("MM-dd"));
  if (Object* clear = object().Find("Line/TextClear")) clear->SetActive(false);
  UiTitle = FindOnObject<ps::UiTitle>("UiTitle", "DialogStart2");
}

// The battle draws the daily stage from the date.
void DialogStart2::OnClickStart() {
  if (!StartClose(kGlideCallback2)) return;
  Play(&SoundController::SeClickPlay);
}

void DialogStart2::OnGlide2() {
  // Calls Dialog's step and not DialogStart's, which would also start the stage picked in the
  // stage select.
  Dialog::OnGlide2();
  if (ps::UiTitle* title = UiTitle.Get()) title->OnGamgeStart2();
}

// The inherited entries are enough: OnClickStart is virtual, so the pointer registered by
// DialogStart reaches the override here.
void DialogStart2::Describe(TypeBuilder<DialogStart2>& t) { t.Base<DialogStart>(); }

}  // namespace ps
