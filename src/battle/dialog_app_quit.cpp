/*
 * Asks whether to leave the app, with its texts in the current language. Both answers close the
 * dialog first and go on only if that close was accepted, so a second press neither plays a sound
 * nor quits again.
 */
#include "battle/dialog_app_quit.h"

#include "core/localize.h"
#include "core/sound_controller.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"

namespace ps {

void DialogAppQuit::OnStart() {
  // Looked up once here; OnClickNo later picks its way of closing by this handle.
  CanvasGame = world().FindByName("CanvasGame");
  Dialog::OnStart();
  Localize::UseChineseFont({TextAt("Line/Icon/Text"), TextAt("Line/Text"),
                            TextAt("Line/ButtonYes/Text"), TextAt("Line/ButtonNo/Text")});
  const int l = Localize::L();
  SetText("Line/Icon/Text", Localize::DialogAppQuitIconText[l]);
  SetText("Line/Text", Localize::DialogAppQuitText[l]);
  SetText("Line/ButtonYes/Text", Localize::YesText[l]);
  SetText("Line/ButtonNo/Text", Localize::NoText[l]);
}

void DialogAppQuit::OnClickYes() {
  if (!CloseAtOnce()) return;
  Play(&SoundController::SeYesPlay);
  Device::Quit();
}

// Without CanvasGame, StartClose shrinks "Line" for 0.4 s and GlideCallback then destroys the
// dialog.
void DialogAppQuit::OnClickNo() {
  // The game stays paused behind the dialog, so it goes without the animation there.
  if (CanvasGame ? !CloseAtOnce() : !StartClose()) return;
  Play(&SoundController::SeNoPlay);
}

void DialogAppQuit::Describe(TypeBuilder<DialogAppQuit>& t) {
  DescribeDialog(t);
  t.Method("OnClickYes", &DialogAppQuit::OnClickYes).Method("OnClickNo", &DialogAppQuit::OnClickNo);
}

}  // namespace ps
