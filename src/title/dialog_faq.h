#pragma once
// The two read-only pages opened from the settings: the help page with the controls, their
// keys and the combo rule, and the licence page whose notices are template text. Neither
// changes any state; closing them leaves the game's time scale alone.
#include "battle/dialog.h"

namespace ps {

// What both pages share: the cancel and back key close.
class DialogPage : public Dialog {
 public:
  void OnClickCancel();

 protected:
  void OnBack() override { OnClickCancel(); }
};

class DialogFaq : public DialogPage {
 public:
  void OnStart() override;
  static void Describe(TypeBuilder<DialogFaq>& t);
};

class DialogLicense : public DialogPage {
 public:
  void OnStart() override;
  static void Describe(TypeBuilder<DialogLicense>& t);
};

}  // namespace ps
