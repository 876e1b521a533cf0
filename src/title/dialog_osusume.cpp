#include "title/dialog_osusume.h"

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "core/velquin.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"

namespace ps {

void DialogOsusume::OnStart() {
  Dialog::OnStart();
  if (Object* o = object().Find("Line/RawImage")) {
    PictureRect = o->Get<ps::Rect>();
    Picture = o->Get<ps::RawImage>();
  }
  if (!PictureRect || !Picture) LogError("DialogOsusume: no picture element at 'Line/RawImage'");

  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::OsusumeGameText[l]);
  SetText("Line/Text", Localize::VelquinAdMessage[l]);

  // The box takes the screen's shape whether or not there is a picture to show in it.
  if (ps::Rect* r = PictureRect.Get()) {
    const float w = static_cast<float>(world().ScreenWidth());
    const float h = static_cast<float>(world().ScreenHeight());
    if (h > 0) r->SetSizeDelta(vec2(w / h * kPictureHeight, kPictureHeight));
  }
  // Without a picture that decodes, the template's stays.
  StartRoutine(ShowVelquinAdPicture([this](TexturePtr texture) {
    if (ps::RawImage* p = Picture.Get()) p->texture = std::move(texture);
  }));
}

void DialogOsusume::OnClickDownload() {
  if (IsClosing()) return;
  // The record comes first, whether or not the store opens.
  Prefs::SetString("VelquinAdRequestFinish", Localize::VelquinAdUrl);
  Device::OpenUrl(Localize::VelquinAdUrl);
  OnClickCancel();
}

void DialogOsusume::OnClickCancel() {
  if (!StartClose()) return;
  Play(&SoundController::SeClickPlay);
}

void DialogOsusume::Describe(TypeBuilder<DialogOsusume>& t) {
  DescribeDialog(t);
  t.Method("OnClickDownload", &DialogOsusume::OnClickDownload)
      .Method("OnClickCancel", &DialogOsusume::OnClickCancel);
}

}  // namespace ps
