#pragma once
// The maker's promoted app: its downloaded picture, its message and a button to its store
// page. The title opens it by itself on the first visit of a process (Params::CheckVelquinAd).
#include "battle/dialog.h"

namespace ps {

class RawImage;
class Rect;

class DialogOsusume : public Dialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogOsusume";
  // The picture box is this many canvas units high, as wide as the screen's aspect makes it.
  static constexpr float kPictureHeight = 180;

  // The layout rectangle and the picture element of "Line/RawImage".
  Handle<ps::Rect> PictureRect;
  Handle<ps::RawImage> Picture;

  void OnStart() override;
  void OnClickDownload();
  void OnClickCancel();
  static void Describe(TypeBuilder<DialogOsusume>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
};

}  // namespace ps
