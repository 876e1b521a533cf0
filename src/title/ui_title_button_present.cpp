#include "title/ui_title_button_present.h"

#include <string_view>

#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"
#include "title/dialog_present.h"

namespace ps {
namespace {

bool HasChild(Object& parent, std::string_view name) {
  for (Object* child : parent.Children())
    if (child->Name() == name) return true;
  return false;
}

}  // namespace

void UiTitleButtonPresent::OnStart() {
  Canvas = world().FindByName("Canvas");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "UiTitleButtonPresent");
  if (!Canvas) LogError("UiTitleButtonPresent: the scene has no Canvas");
  isDestroy = false;
}

Params::PresentType UiTitleButtonPresent::Kind() const { return Params::CheckPresentType(); }

void UiTitleButtonPresent::OnClickPresent() {
  if (Params::isMaskNow || isDestroy) return;
  ps::SoundController* sound = SoundController.Get();
  if (!Device::NetworkReachable()) {
    if (sound) sound->SeClickPlay();
    Instantiate("Prefabs/Ui/DialogTimeOutError", Canvas.Get());
    return;
  }
  isDestroy = true;
  // Stored before the dialog is made, so that it can read the kind. Kind is virtual: the video
  // button stores Ad here.
  Params::PresentConfirmType = Kind();
  Instantiate(DialogPresent::kTemplate, Canvas.Get());
  // The pulse would fight the shrink.
  tween::StopAll(object());
  tween::Args leave;
  leave.time = kLeaveTime;
  leave.ease = "easeInBack";
  // The tween finds its completion by this string, which must stay equal to the name registered in
  // Describe.
  leave.on_complete = "GlideCallback";
  tween::ScaleTo(object(), vec3(0), leave);
  if (sound) sound->SeClickPlay();
}

void UiTitleButtonPresent::GlideCallback() { world().Destroy(&object()); }

void UiTitleButtonPresent::PutBack(Object* canvas) {
  if (!canvas) return;
  if (!HasChild(*canvas, kCopyName) && Params::CheckPresentType() != Params::PresentType::Non)
    Instantiate(kTemplate, canvas);
  if (!HasChild(*canvas, UiTitleButtonPresentMovie::kCopyName) &&
      Params::CheckPresentMovieType() != Params::PresentType::Non)
    Instantiate(UiTitleButtonPresentMovie::kTemplate, canvas);
}

void UiTitleButtonPresent::Describe(TypeBuilder<UiTitleButtonPresent>& t) {
  t.Method("OnClickPresent", &UiTitleButtonPresent::OnClickPresent)
      .Method("GlideCallback", &UiTitleButtonPresent::GlideCallback);
}

void UiTitleButtonPresentMovie::Describe(TypeBuilder<UiTitleButtonPresentMovie>& t) {
  // Adds nothing of its own; the click and the tween completion are inherited.
  t.Base<UiTitleButtonPresent>();
}

}  // namespace ps
