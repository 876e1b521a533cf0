/*
 * Shows the saved sound switches and a column of buttons, and turns each press into a stacked
 * dialog, an opened address or a shared post. The dialog buttons go through Open and the link
 * buttons through OpenLink, which both ignore presses once the close has begun and play the click.
 * The two switches write straight to Params, which holds the settings, so nothing is left to save
 * at the close. The toggle handles are filled in OnStart and may stay null, so each use tests
 * them.
 */
#include "title/dialog_setting.h"

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "platform/net/http.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "platform/services/share.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

// Logs and returns null when the object or its Toggle is missing; the dialog then works without
// that switch.
Toggle* ToggleAt(Object& root, std::string_view path) {
  Object* o = root.Find(path);
  Toggle* t = o ? o->Get<Toggle>() : nullptr;
  if (!t) LogError("DialogSetting: no toggle at '" + std::string(path) + "'");
  return t;
}

}  // namespace

// This address comes from the settings, while the two below are pages on the game's own server.
std::string DialogSetting::VelquinTwitterUrl() { return Settings::Get(kSocialPageSetting); }
std::string DialogSetting::PrivacyUrl() { return Http::ServerUrl("/privacy.html"); }
std::string DialogSetting::TransactionUrl() { return Http::ServerUrl("/transaction.html"); }

void DialogSetting::OnStart() {
  CanvasDialog::OnStart();
  // The saved settings count, not the template's states; setting them is no change.
  ToggleBgm = ToggleAt(object(), "Line/ToggleBgm");
  // The plain setter would count as a change and could run OnToggleBgm, which saves the setting
  // and starts or stops the music.
  if (Toggle* t = ToggleBgm.Get()) t->SetIsOnWithoutNotify(Params::SettingBgm);
  ToggleSe = ToggleAt(object(), "Line/ToggleSe");
  if (Toggle* t = ToggleSe.Get()) t->SetIsOnWithoutNotify(Params::SettingSe);

  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/ButtonOsusume/Text"),
                            TextAt("Line/ButtonVelquinTwitter/Text"),
                            TextAt("Line/ButtonPrivacy/Text"),
                            TextAt("Line/ButtonTransaction/Text"), TextAt("Line/ButtonMigrate/Text"),
                            TextAt("Line/ButtonRestore/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::SettingText[l]);
  SetText("Line/ButtonVelquinTwitter/Text", Localize::VelquinTwitterText[l]);
  SetText("Line/ButtonPrivacy/Text", Localize::PrivacyText[l]);
  SetText("Line/ButtonTransaction/Text", Localize::TransactionText[l]);
  SetText("Line/ButtonMigrate/Text", Localize::Migrate[l]);
  SetText("Line/ButtonRestore/Text", Localize::Restore[l]);
  SetText("Line/ButtonOsusume/Text", Localize::Osusume2Text[l]);
}

void DialogSetting::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogSetting::OnGlide() {
  // Done at the end of the close, so it happens however the dialog was closed, by button or by
  // back key.
  World::SetTimeScale(1);
  Dialog::OnGlide();
}

void DialogSetting::Open(const char* path) {
  if (IsClosing()) return;
  // LastCopy keeps its earlier value when nothing could be opened; the click is heard either way.
  if (Object* copy = OpenOnCanvas(path)) LastCopy = copy;
  Play(&SoundController::SeClickPlay);
}

void DialogSetting::OnClickMigrate() {
  // A RestoreID that is already set means a transfer ID exists, so the dialog that asks for a new
  // one is skipped.
  Open(Params::RestoreID.empty() ? "Prefabs/Ui/DialogMigrate" : "Prefabs/Ui/DialogMigrateFinish");
}
void DialogSetting::OnClickRestore() { Open("Prefabs/Ui/DialogRestore"); }
void DialogSetting::OnClickFaq() { Open("Prefabs/Ui/DialogFaq"); }
void DialogSetting::OnClickLicense() { Open("Prefabs/Ui/DialogLicense"); }

void DialogSetting::OpenLink(const std::string& url) {
  if (IsClosing()) return;
  // The system opens it (or refuses it, logged); the game does not wait to learn which.
  Device::OpenUrl(url);
  Play(&SoundController::SeClickPlay);
}

void DialogSetting::OnClickOsusume() { OpenLink(Params::StoreVelquinUrl()); }
void DialogSetting::OnClickVelquinTwitter() { OpenLink(VelquinTwitterUrl()); }
void DialogSetting::OnClickPrivacy() { OpenLink(PrivacyUrl()); }
void DialogSetting::OnClickTransaction() { OpenLink(TransactionUrl()); }

void DialogSetting::OnClickShare() {
  if (IsClosing()) return;
  // The last capture of the battle (or of the title) goes along when there is one.
  const std::string picture = Files::DataDir() + "/" + Params::SocialFileName;
  // The language number is an int and the table is indexed with size_t, hence the cast.
  const std::string& message = Localize::SocialText[static_cast<size_t>(Localize::L())];
  // Without a capture on disk the picture path is empty and the text is posted alone.
  Share::Get().Post(message, Files::Exists(picture) ? picture : std::string(), {});
  Play(&SoundController::SeClickPlay);
}

void DialogSetting::OnToggleBgm() {
  // The switches keep working while the dialog shrinks: what they show is what is saved.
  Toggle* toggle = ToggleBgm.Get();
  // Without the switch there is no state to save, so the setting stays as it was.
  if (!toggle) return;
  Params::SetSettingBgm(toggle->is_on);
  // The qualified name is needed because the member SoundController hides the class of the same
  // name. Without a controller the setting is still saved, only the music does not react.
  if (ps::SoundController* s = SoundController.Get()) {
    // Reads the setting just stored, so the music follows Params and not the switch.
    if (Params::SettingBgm) s->BgmTitlePlay();
    else s->BgmStop();
  }
}

void DialogSetting::OnToggleSe() {
  Toggle* toggle = ToggleSe.Get();
  if (!toggle) return;
  // One of the two clicks is heard: before the change when turning off, after it when on.
  Play(&SoundController::SeClickPlay);
  Params::SetSettingSe(toggle->is_on);
  Play(&SoundController::SeClickPlay);
}

void DialogSetting::Describe(TypeBuilder<DialogSetting>& t) {
  DescribeDialog(t);
  // The names are plain strings: renaming a method in C++ leaves its string here unchanged.
  t.Method("OnClickCancel", &DialogSetting::OnClickCancel)
      .Method("OnClickMigrate", &DialogSetting::OnClickMigrate)
      .Method("OnClickRestore", &DialogSetting::OnClickRestore)
      .Method("OnClickFaq", &DialogSetting::OnClickFaq)
      .Method("OnClickLicense", &DialogSetting::OnClickLicense)
      .Method("OnClickOsusume", &DialogSetting::OnClickOsusume)
      .Method("OnClickVelquinTwitter", &DialogSetting::OnClickVelquinTwitter)
      .Method("OnClickPrivacy", &DialogSetting::OnClickPrivacy)
      .Method("OnClickTransaction", &DialogSetting::OnClickTransaction)
      .Method("OnClickShare", &DialogSetting::OnClickShare)
      .Method("OnToggleBgm", &DialogSetting::OnToggleBgm)
      .Method("OnToggleSe", &DialogSetting::OnToggleSe);
}

}  // namespace ps
