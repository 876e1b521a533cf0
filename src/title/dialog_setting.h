#pragma once
// The title's settings: the music and effect switches, the save transfer, help and licence
// pages, the maker's links and the share button. Dialogs opened from here stack above it
// under "Canvas"; it stays open beneath them.
#include <string>
#include <string_view>

#include "title/canvas_dialog.h"

namespace ps {

class Toggle;

class DialogSetting : public CanvasDialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogSetting";
  // The setting that holds the maker's page on the social network.
  static constexpr const char* kSocialPageSetting = "social_page_url";

  // The dialog this one opened last (kept for nothing but the record).
  Handle<Object> LastCopy;
  Handle<ps::Toggle> ToggleBgm;
  Handle<ps::Toggle> ToggleSe;

  void OnStart() override;

  void OnClickCancel();
  void OnClickMigrate();
  void OnClickRestore();
  void OnClickFaq();
  void OnClickLicense();
  void OnClickOsusume();
  void OnClickVelquinTwitter();
  void OnClickPrivacy();
  void OnClickTransaction();
  void OnClickShare();
  void OnToggleBgm();
  void OnToggleSe();

  // The addresses the four link buttons open.
  static std::string VelquinTwitterUrl();
  static std::string PrivacyUrl();
  static std::string TransactionUrl();

  static void Describe(TypeBuilder<DialogSetting>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
  // The settings close also puts the game's time back to normal speed.
  void OnGlide() override;

 private:
  void Open(const char* path);
  void OpenLink(const std::string& url);
};

}  // namespace ps
