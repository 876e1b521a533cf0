#pragma once
// The new device's side of the save transfer: the entry of transfer ID and password that
// fetches and checks the transfer file, the error with its reason, and the success whose
// close applies the transferred save and starts the game again at the boot scene.
#include <string>

#include "title/canvas_dialog.h"
#include "title/dialog_message.h"

namespace ps {

class InputField;

class DialogRestore : public TransferDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogRestore";
  // The ID entry "Line/InputField" and the password entry "Line/InputField2"; their values
  // are read, not what they show.
  Handle<InputField> Text;
  Handle<InputField> Text2;

  void OnStart() override;
  // Each press starts a fetch of its own.
  void OnClickOk();
  void OnClickCancel();
  Routine HttpPost2();
  static void Describe(TypeBuilder<DialogRestore>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
  // The communication error above; the entries stay for another try.
  void OnTimeOut() override;

 private:
  void Failed(int code);
};

class DialogRestoreError : public MessageDialog {
 public:
  static void Describe(TypeBuilder<DialogRestoreError>& t);

 protected:
  std::string TitleText() const override;
  std::string MessageText() const override;
  void PlayOpening() override;
};

class DialogRestoreFinish : public MessageDialog {
 public:
  // The transfer file as the restore checked it; the close applies this copy.
  std::string ServerData;
  static void Describe(TypeBuilder<DialogRestoreFinish>& t);

 protected:
  std::string TitleText() const override;
  std::string MessageText() const override;
  void OnGlide() override;
};

}  // namespace ps
