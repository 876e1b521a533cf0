/*
 * Asks for a store review in the player's language; both buttons close the dialog, and the review
 * button first records the answer and opens the store page.
 */
#include "title/dialog_review.h"

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/io/prefs.h"
#include "platform/services/device.h"

namespace ps {

void DialogReview::OnStart() {
  Dialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::DialogReviewTitleText[l]);
  SetText("Line/Text", Localize::DialogReviewMessageText[l]);
}

void DialogReview::OnClickReview() {
  // Tested before anything is saved or opened, so a second press during the close does not open
  // the store again. StartClose's result needs no test below for the same reason.
  if (IsClosing()) return;
  // Saved before the store opens: leaving the store without a review still ends the asking.
  Prefs::SetInt("ReviewRequestFinish", 1);
  Device::OpenUrl(Params::StoreAppUrl());
  StartClose();
  Play(&SoundController::SeClickPlay);
}

void DialogReview::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogReview::Describe(TypeBuilder<DialogReview>& t) {
  DescribeDialog(t);
  t.Method("OnClickReview", &DialogReview::OnClickReview)
      .Method("OnClickCancel", &DialogReview::OnClickCancel);
}

}  // namespace ps
