/*
 * Takes a transfer ID and a password, fetches the file stored under that ID and tests it, then
 * opens an error or a success dialog. HttpPost2 carries the flow: a failure leaves the entry
 * dialog open and passes its reason through Params::isRestoreError, while a success hands the file
 * to DialogRestoreFinish and closes the entry. The save itself is touched only when that last
 * dialog closes, just before the scene is loaded.
 */
#include "title/dialog_restore.h"

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"
#include "title/transfer.h"

namespace ps {

// ---- DialogRestore ----

void DialogRestore::OnStart() {
  CanvasDialog::OnStart();
  if (Object* o = object().Find("Line/InputField")) Text = o->Get<InputField>();
  if (Object* o = object().Find("Line/InputField2")) Text2 = o->Get<InputField>();
  // A missing entry is logged and no more: its handle stays null, and HttpPost2 then reads an
  // empty string for it.
  if (!Text || !Text2) LogError("DialogRestore: no entries at 'Line/InputField' and 'Line/InputField2'");
  Localize::UseChineseFont(
      {TextAt("Line/Icon/Text"), TextAt("Line/Text"), TextAt("Line/Text2"), TextAt("Line/Text3")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::Restore[l]);
  SetText("Line/Text", Localize::RestoreDialogText[l]);
  SetText("Line/Text2", Localize::RestoreId[l]);
  SetText("Line/Text3", Localize::RestorePassword[l]);
}

void DialogRestore::OnClickOk() {
  if (IsClosing()) return;
  StartRoutine(HttpPost2());
  Play(&SoundController::SeClickPlay);
}

void DialogRestore::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogRestore::OnTimeOut() { OpenOnCanvas("Prefabs/Ui/DialogTimeOutError"); }

void DialogRestore::Failed(int code) {
  // Stored before the dialog opens, because DialogRestoreError picks its message from this value.
  Params::isRestoreError = code;
  OpenOnCanvas("Prefabs/Ui/DialogRestoreError");
}

Routine DialogRestore::HttpPost2() {
  // The ID as it stands now; the password as it stands when the answer is tested.
  HttpRequestPtr request = transfer::Fetch(Text ? Text->Value() : std::string());
  co_await CheckTimeOut(request, transfer::kTimeOut);
  // The dialog may have been cancelled during the wait; the answer is then dropped and nothing
  // opens.
  if (IsClosing()) co_return;
  // A failed request gets the same code as a file that does not pass the check, so both show one
  // message.
  if (!request->Error().empty()) {
    LogInfo("restore fetch failed: " + request->Error());
    Failed(static_cast<int>(transfer::RestoreCheck::Invalid));
    co_return;
  }
  // No error but no answer either, so there is no text to test.
  if (!request->Finished()) co_return;
  std::string file = request->Text();
  const transfer::RestoreCheck check = transfer::CheckRestore(
      file, Text2 ? Text2->Value() : std::string(), transfer::Today());
  if (check != transfer::RestoreCheck::Ok) {
    Failed(static_cast<int>(check));
    co_return;
  }
  // A copy, since the string itself is moved into the success dialog below.
  Params::ServerData = file;
  // The success applies this very copy when it closes, whatever is fetched meanwhile.
  if (Object* done = OpenOnCanvas("Prefabs/Ui/DialogRestoreFinish")) {
    if (auto* finish = done->Get<DialogRestoreFinish>()) finish->ServerData = std::move(file);
  }
  CloseAtOnce();
}

void DialogRestore::Describe(TypeBuilder<DialogRestore>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", &DialogRestore::OnClickOk)
      .Method("OnClickCancel", &DialogRestore::OnClickCancel);
}

// ---- DialogRestoreError ----

std::string DialogRestoreError::TitleText() const { return Localize::RestoreError[Localize::L()]; }

std::string DialogRestoreError::MessageText() const {
  const int l = Localize::L();
  // The numbers are RestoreCheck values that HttpPost2 cast to int, so a change to that enum's
  // values must be matched here.
  switch (Params::isRestoreError) {
    case 0: return Localize::RestoreIdError[l];
    case 1: return Localize::RestorePassError[l];
    default: return Localize::RestoreExpiredError[l];
  }
}

void DialogRestoreError::PlayOpening() { Play(&SoundController::SeWarningPlay); }

void DialogRestoreError::Describe(TypeBuilder<DialogRestoreError>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", static_cast<void (DialogRestoreError::*)()>(&MessageDialog::OnClickOk));
}

// ---- DialogRestoreFinish ----

std::string DialogRestoreFinish::TitleText() const { return Localize::Restore[Localize::L()]; }
std::string DialogRestoreFinish::MessageText() const {
  return Localize::RestoreRestored[Localize::L()];
}

void DialogRestoreFinish::OnGlide() {
  // One batch: a crash leaves the old save or the new one, never a mix.
  Params::ServerData = ServerData;
  // A refusal is only logged; the scene is loaded in either case.
  if (!Params::SetRestoreData()) LogError("DialogRestoreFinish: the transfer file no longer checks out; nothing applied");
  world().LoadScene("Velquin");
  Dialog::OnGlide();
}

void DialogRestoreFinish::Describe(TypeBuilder<DialogRestoreFinish>& t) {
  DescribeDialog(t);
  t.Method("OnClickOk", static_cast<void (DialogRestoreFinish::*)()>(&MessageDialog::OnClickOk));
}

}  // namespace ps
