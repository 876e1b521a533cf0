#pragma once
// The old device's side of the save transfer: the password entry, the message asking for a
// password, and the result that uploads the save (when this device holds no transfer yet)
// and shows the transfer ID, password and expiry date.
#include <string>

#include "title/canvas_dialog.h"
#include "title/dialog_message.h"

namespace ps {

class InputField;

class DialogMigrate : public CanvasDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogMigrate";
  // The password entry "Line/InputField"; its value is read, not what it shows.
  Handle<InputField> Text;

  void OnStart() override;
  void OnClickOk();
  void OnClickCancel();
  static void Describe(TypeBuilder<DialogMigrate>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
};

class DialogMigrateError : public MessageDialog {
 public:
  static void Describe(TypeBuilder<DialogMigrateError>& t);

 protected:
  std::string TitleText() const override;
  std::string MessageText() const override;
  void PlayOpening() override;
};

class DialogMigrateFinish : public TransferDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogMigrateFinish";
  // The transfer ID this dialog knows; empty until the upload has answered one.
  std::string filename;

  void OnStart() override;
  void OnClickOk();
  // Re-create: drops the ID on the server, forgets the credentials and asks for a new password.
  void OnClickNew();
  // The upload of the save, then the read-back of what the server keeps.
  Routine HttpPost();
  Routine HttpPost2(std::string pass, std::string date, std::string data);
  static void Describe(TypeBuilder<DialogMigrateFinish>& t);

 protected:
  void OnBack() override { OnClickOk(); }
  void OnTimeOut() override { Fail(); }

 private:
  // The communication error in its place; nothing is stored.
  void Fail();
  void ShowCredentials();
};

}  // namespace ps
