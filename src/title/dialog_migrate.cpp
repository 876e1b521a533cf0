/*
 * Takes the old device through the save transfer. DialogMigrate passes the password on in
 * Params::PassText and opens DialogMigrateFinish, which shows the stored credentials or, with none
 * stored, uploads the save. HttpPost sends it and receives an ID, then HttpPost2 fetches the file
 * under that ID and compares it with what was sent. The credentials reach Params only after that
 * match; errors, wrong answers and timeouts go to Fail instead.
 */
#include "title/dialog_migrate.h"

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/ui/ui.h"
#include "title/transfer.h"

namespace ps {

// ---- DialogMigrate ----

void DialogMigrate::OnStart() {
  CanvasDialog::OnStart();
  if (Object* o = object().Find("Line/InputField")) Text = o->Get<InputField>();
  if (!Text) LogError("DialogMigrate: no entry at 'Line/InputField'");
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text"), TextAt("Line/Text2")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::Migrate[l]);
  SetText("Line/Text", Localize::MigrateDialogText[l]);
  SetText("Line/Text2", Localize::RestorePassword[l]);
}

void DialogMigrate::OnClickOk() {
  if (IsClosing()) return;
  Play(&SoundController::SeClickPlay);
  const std::string pass = Text ? Text->Value() : std::string();
  if (pass.empty()) {
    // This dialog stays open under the message, so the password can be entered once the message is
    // gone.
    OpenOnCanvas("Prefabs/Ui/DialogMigrateError");
    return;
  }
  // Must be stored before the next dialog opens, as its HttpPost reads the password from here.
  Params::PassText = pass;
  OpenOnCanvas(DialogMigrateFinish::kTemplate);
  CloseAtOnce();
}

void DialogMigrate::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogMigrate::Describe(TypeBuilder<DialogMigrate>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &DialogMigrate::OnClickOk)
      .Method("OnClickCancel", &DialogMigrate::OnClickCancel);
}

// ---- DialogMigrateError ----

std::string DialogMigrateError::TitleText() const { return Localize::Migrate[Localize::L()]; }
std::string DialogMigrateError::MessageText() const {
  return Localize::RestorePasswordInput[Localize::L()];
}
void DialogMigrateError::PlayOpening() { Play(&SoundController::SeWarningPlay); }

void DialogMigrateError::Describe(TypeBuilder<DialogMigrateError>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", static_cast<void (DialogMigrateError::*)()>(&MessageDialog::OnClickOk));
}

// ---- DialogMigrateFinish ----

void DialogMigrateFinish::OnStart() {
  CanvasDialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text"), TextAt("Line/Text2"),
                            TextAt("Line/Text3"), TextAt("Line/Text4"), TextAt("Line/Text5"),
                            TextAt("Line/Text6")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::Migrate[l]);
  SetText("Line/Text", Localize::RestoreId[l]);
  SetText("Line/Text2", Localize::RestorePassword[l]);
  SetText("Line/Text3", Localize::Expiration[l]);
  SetText("Line/ButtonNew/Text", Localize::CreateNew[l]);
  if (Params::RestoreID.empty()) {
    // The values keep the template's text until the server has answered.
    StartRoutine(HttpPost());
    return;
  }
  ShowCredentials();
  // OnClickNew does nothing while filename is empty, so a stored ID has to be copied here too.
  filename = Params::RestoreID;
}

void DialogMigrateFinish::ShowCredentials() {
  SetText("Line/Text4", Params::RestoreID);
  SetText("Line/Text5", Params::RestorePass);
  SetText("Line/Text6", Params::RestoreDate);
}

void DialogMigrateFinish::Fail() {
  OpenOnCanvas("Prefabs/Ui/DialogTimeOutError");
  CloseAtOnce();
}

Routine DialogMigrateFinish::HttpPost() {
  // Read once and kept, so the read-back is compared with the values sent even if the save or the
  // day changes meanwhile.
  std::string pass = Params::PassText, date = transfer::Today(), data = Params::GetRestoreData();
  HttpRequestPtr request = transfer::Upload(pass, date, data);
  co_await CheckTimeOut(request, transfer::kTimeOut);
  if (IsClosing()) co_return;
  if (!request->Error().empty()) {
    LogWarning("transfer upload failed: " + request->Error());
    Fail();
    co_return;
  }
  // A timeout has already run Fail inside CheckTimeOut, so an unfinished request just ends the
  // routine.
  if (!request->Finished()) co_return;
  std::string id = request->Text();
  // A reply without a network error can still be some other text, which must not become an ID.
  if (!transfer::IsTransferId(id)) {
    LogWarning("transfer upload: the server's answer is no transfer ID");
    Fail();
    co_return;
  }
  // From here OnClickNew can drop the upload, even before the read-back has ended.
  filename = std::move(id);
  StartRoutine(HttpPost2(std::move(pass), std::move(date), std::move(data)));
}

// The strings come by value because this routine can outlive the HttpPost that started it;
// references would dangle.
Routine DialogMigrateFinish::HttpPost2(std::string pass, std::string date, std::string data) {
  HttpRequestPtr request = transfer::Fetch(filename);
  co_await CheckTimeOut(request, transfer::kTimeOut);
  if (IsClosing()) co_return;
  if (!request->Error().empty()) {
    LogWarning("transfer read-back failed: " + request->Error());
    Fail();
    co_return;
  }
  if (!request->Finished()) co_return;
  const std::string file = request->Text();
  // Credentials are kept only for a file the server holds exactly as it was sent.
  if (!transfer::IsReadBackOf(file, pass, date, data)) {
    LogWarning("transfer read-back: the server keeps something other than the upload");
    Fail();
    co_return;
  }
  // Comes before ShowCredentials, which reads the texts back from Params.
  Params::SetRestoreData(filename, pass, date);
  ShowCredentials();
}

void DialogMigrateFinish::OnClickOk() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogMigrateFinish::OnClickNew() {
  if (IsClosing()) return;
  Play(&SoundController::SeClickPlay);
  // No ID is known yet, so there is nothing to drop and the click only sounds.
  if (filename.empty()) return;
  transfer::Drop(filename);
  // With the old ID left in place, the next DialogMigrateFinish would show it instead of
  // uploading.
  Params::SetRestoreData("", "", "");
  OpenOnCanvas(DialogMigrate::kTemplate);
  CloseAtOnce();
}

void DialogMigrateFinish::Describe(TypeBuilder<DialogMigrateFinish>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &DialogMigrateFinish::OnClickOk)
      .Method("OnClickNew", &DialogMigrateFinish::OnClickNew);
}

}  // namespace ps
