/*
 * Runs the one-button message dialog: the start asks the derived class for its title, message and
 * opening effect, and OK closes it.
 */
#include "title/dialog_message.h"

#include "core/localize.h"
#include "core/sound_controller.h"

namespace ps {

void MessageDialog::OnStart() {
  // Comes first because PlayOpening needs the sound player that the base start takes.
  Dialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text")});
  SetText("Line/Icon/Text", TitleText());
  SetText("Line/Text", MessageText());
  PlayOpening();
}

void MessageDialog::OnClickOk() {
  // False while already closing, so the click sounds once.
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

std::string DialogTimeOutError::TitleText() const { return Localize::TimeOut[Localize::L()]; }

std::string DialogTimeOutError::MessageText() const {
  return Localize::CommunicationError[Localize::L()];
}

void DialogTimeOutError::PlayOpening() { Play(&SoundController::SeWarningPlay); }

void DialogTimeOutError::Describe(TypeBuilder<DialogTimeOutError>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", static_cast<void (DialogTimeOutError::*)()>(&MessageDialog::OnClickOk));
}

}  // namespace ps
