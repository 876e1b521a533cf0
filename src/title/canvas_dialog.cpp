/*
 * Finds the canvas that further dialogs open on, and polls a request each frame until it finishes
 * or its time is up.
 */
#include "title/canvas_dialog.h"

#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/world.h"

namespace ps {

void CanvasDialog::OnStart() {
  Canvas = world().FindByName("Canvas");
  if (!Canvas) LogError("dialog '" + object().Path() + "': the scene has no Canvas");
  Dialog::OnStart();
}

Object* CanvasDialog::OpenOnCanvas(const char* path) { return Instantiate(path, Canvas.Get()); }

// An answer and a timeout return alike, so the caller must test Finished itself.
Routine TransferDialog::CheckTimeOut(HttpRequestPtr request, float timeout) {
  const double sent = world().Time();
  while (!request->Finished()) {
    if (world().Time() - sent >= timeout) {
      if (!IsClosing()) OnTimeOut();
      break;
    }
    co_await NextFrame();
  }
  co_await NextFrame();
}

}  // namespace ps
