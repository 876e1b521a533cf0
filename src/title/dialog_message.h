#pragma once
// The message dialog: a title, one message and an OK button that the back key also presses.
// DialogTimeOutError is the communication error the title shows without a network; the
// transfer's error and success dialogs follow the same shape with their own texts, opening
// effect and end of close.
#include <string>

#include "battle/dialog.h"

namespace ps {

class MessageDialog : public Dialog {
 public:
  // Takes the backdrop and the sound player, fills "Line/Icon/Text" and "Line/Text" (in
  // Chinese with the built-in font) and plays the opening effect.
  void OnStart() override;
  void OnClickOk();

 protected:
  virtual std::string TitleText() const = 0;
  virtual std::string MessageText() const = 0;
  virtual void PlayOpening() {}
  void OnBack() override { OnClickOk(); }
};

class DialogTimeOutError : public MessageDialog {
 public:
  static void Describe(TypeBuilder<DialogTimeOutError>& t);

 protected:
  std::string TitleText() const override;
  std::string MessageText() const override;
  void PlayOpening() override;
};

}  // namespace ps
