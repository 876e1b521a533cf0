/*
 * Runs the mask as a small state machine: a start method sets the first rectangle and MaskStatus,
 * OnFrame then calls the matching update until the size reaches its limit, and the update calls
 * the stored callback. isScale locks both directions together, so one transition must end before
 * another can start. After closing, the mask and logo stay visible and cover the screen; after
 * opening, they are hidden.
 */
#include "core/transition_scale_mask.h"

#include <utility>

#include "core/velquin.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {

void TransitionScaleMask::OnCreate() {
  isScale = false;
  Image = object().Get<RawImage>();
  LogoObject = object().Find("Logo");
  if (!Image) LogError("TransitionScaleMask on '" + object().Path() + "' has no raw image");
  if (!LogoObject) LogError("TransitionScaleMask on '" + object().Path() + "' has no child Logo");
  Show(false);
  if (Object* logo = LogoObject.Get()) KeepLanguageImage(*logo);
}

void TransitionScaleMask::OnFrame() {
  switch (MaskStatus) {
    case MaskStatusType::Out:
      MaskOutUpdate();
      break;
    case MaskStatusType::In:
      MaskInUpdate();
      break;
    case MaskStatusType::Disable:
      break;
  }
}

void TransitionScaleMask::MaskInStart(onComplete Callback) {
  if (isScale) return;
  isScale = true;
  MaskStatus = MaskStatusType::In;
  // Half the texture, centred: 0.5 - 0.5 / 2 = 0.25.
  Size = 0.5f;
  Pos = 0.25f;
  SetRect();
  Show(true);
  MaskInCallback = std::move(Callback);
}

void TransitionScaleMask::MaskOutStart(onComplete Callback) {
  if (isScale) return;
  isScale = true;
  MaskStatus = MaskStatusType::Out;
  Size = SizeMax;
  Pos = 0.5f - Size / 2;
  SetRect();
  Show(true);
  MaskOutCallback = std::move(Callback);
}

void TransitionScaleMask::MaskInUpdate() {
  // Size grows by a factor, not a fixed amount. At 60 frames a second and SPEED 8 the factor is
  // about 1.133, so going from 0.5 to 150 takes 46 frames, roughly 0.77 seconds.
  Size *= 1 + world().DeltaTime() * SPEED;
  // Keeps the region centred on 0.5 at any size: size 150 starts at -74.5 and ends at 75.5.
  Pos = 0.5f - Size / 2;
  SetRect();
  if (Size < SizeMax) return;
  // The state is cleared before the callback so that the callback can start the next transition;
  // otherwise isScale would make that call return at once.
  isScale = false;
  MaskStatus = MaskStatusType::Disable;
  // A region beyond the picture's corner: only the opaque edge colour shows.
  if (RawImage* image = Image.Get()) image->uv_rect = vec4(1, 1, 1, 1);
  // Calls a copy, because a callback that starts another closing replaces MaskInCallback while it
  // is still running.
  if (onComplete done = MaskInCallback) done();
}

void TransitionScaleMask::MaskOutUpdate() {
  Size /= 1 + world().DeltaTime() * SPEED;
  Pos = 0.5f - Size / 2;
  SetRect();
  if (Size > 0.5f) return;
  isScale = false;
  MaskStatus = MaskStatusType::Disable;
  Show(false);
  if (onComplete done = MaskOutCallback) done();
}

void TransitionScaleMask::SetRect() {
  if (RawImage* image = Image.Get()) image->uv_rect = vec4(Pos, Pos, Size, Size);
}

void TransitionScaleMask::Show(bool on) {
  if (RawImage* image = Image.Get()) image->SetEnabled(on);
  if (Object* logo = LogoObject.Get()) logo->SetActive(on);
}

void TransitionScaleMask::Describe(TypeBuilder<TransitionScaleMask>& t) {
  t.Field("SPEED", &TransitionScaleMask::SPEED).Field("SIZE_MAX", &TransitionScaleMask::SizeMax);
}

}  // namespace ps
