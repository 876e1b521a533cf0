#include "title/dialog_faq.h"

#include "core/localize.h"
#include "core/sound_controller.h"

namespace ps {

void DialogPage::OnClickCancel() {
  // A dialog that is already closing refuses, so repeated presses sound only once.
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogFaq::OnStart() {
  Dialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/RawImage1/Text"), TextAt("Line/RawImage2/Text"),
                            TextAt("Line/Text"), TextAt("Line/RawImage1/Keys"),
                            TextAt("Line/RawImage2/Keys"), TextAt("Line/Keys")});
  const int l = Localize::L();
  SetText("Line/RawImage1/Text", Localize::Faq1Text[l]);
  SetText("Line/RawImage2/Text", Localize::Faq2Text[l]);
  SetText("Line/Text", Localize::Faq3Text[l]);
  // The desktop's keys for the same controls.
  SetText("Line/RawImage1/Keys", Localize::FaqKeys1Text[l]);
  SetText("Line/RawImage2/Keys", Localize::FaqKeys2Text[l]);
  SetText("Line/Keys", Localize::FaqKeys3Text[l]);
}

void DialogFaq::Describe(TypeBuilder<DialogFaq>& t) {
  DescribeDialog(t);
  // The method belongs to DialogPage, so its pointer is cast to the DialogFaq type that the
  // builder works with.
  t.Method("OnClickCancel", static_cast<void (DialogFaq::*)()>(&DialogPage::OnClickCancel));
}

void DialogLicense::OnStart() {
  Dialog::OnStart();
  // Only the title follows the language; the notices stay as the template has them.
  Localize::UseChineseFont({TextAt("Line/Icon/Text")});
  SetText("Line/Icon/Text", Localize::LicenseText[Localize::L()]);
}

void DialogLicense::Describe(TypeBuilder<DialogLicense>& t) {
  DescribeDialog(t);
  t.Method("OnClickCancel", static_cast<void (DialogLicense::*)()>(&DialogPage::OnClickCancel));
}

}  // namespace ps
