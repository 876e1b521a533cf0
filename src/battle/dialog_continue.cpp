#include "battle/dialog_continue.h"

#include <string>

#include "battle/ui_game.h"
#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"

namespace ps {

void DialogContinue::OnStart() {
  Dialog::OnStart();
  UiGame = FindOnObject<ps::UiGame>("UiGame", "DialogContinue");  // else its answer goes nowhere
  Localize::UseChineseFont({TextAt("Text"), TextAt("ButtonYes/Text")});
  const int l = Localize::L();
  SetText("Text", Localize::continueText[l]);
  SetText("ButtonYes/Text", Localize::YesText[l]);
  StartRoutine(coroutineCount());
}

Routine DialogContinue::coroutineCount() {
  SetText("TextCount", std::to_string(kCountFrom));
  co_await WaitSeconds(kFirstNumberSeconds);
  // Nine numbers, 9 to 1, at 1 s each: with the first 1.5 s, "0" appears after 10.5 s.
  for (int n = kCountFrom - 1; n >= 1; --n) {
    SetText("TextCount", std::to_string(n));
    co_await WaitSeconds(1);
  }
  SetText("TextCount", "0");
  // Refused without effect if a button has already started the close.
  Close(kGlideCallback);
}

void DialogContinue::OnClickYes() {
  if (!Close(kGlideCallback2)) return;
  Play(&SoundController::SeClickPlay);
}

void DialogContinue::OnClickCancel() {
  if (!Close(kGlideCallback)) return;
  Play(&SoundController::SeClickPlay);
}

void DialogContinue::Answer(bool carry_on) {
  world().Destroy(&object());
  // Stored before OnContinue is called, so the answer is in place when UiGame acts on it.
  Params::isContinue = carry_on;
  if (ps::UiGame* game = UiGame.Get()) game->OnContinue();
}

void DialogContinue::OnGlide() { Answer(false); }

void DialogContinue::OnGlide2() { Answer(true); }

void DialogContinue::Describe(TypeBuilder<DialogContinue>& t) {
  DescribeDialog(t);
  t.Method("OnClickYes", &DialogContinue::OnClickYes)
      .Method("OnClickCancel", &DialogContinue::OnClickCancel);
}

}  // namespace ps
