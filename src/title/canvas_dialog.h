#pragma once
// Dialogs that open further dialogs as the last child of "Canvas", and the transfer dialogs'
// watch on a request in flight.
#include "battle/dialog.h"
#include "platform/net/http.h"
#include "platform/scene/routine.h"

namespace ps {

class CanvasDialog : public Dialog {
 public:
  // "Canvas", the parent of every dialog opened from here.
  Handle<Object> Canvas;

  // Finds the canvas, then takes the backdrop and the sound player.
  void OnStart() override;

 protected:
  // A copy of the template as the last child of "Canvas"; nullptr (logged) when it fails.
  Object* OpenOnCanvas(const char* path);
};

class TransferDialog : public CanvasDialog {
 public:
  // Waits until the request has finished or `timeout` seconds of game time have passed
  // since it was sent (this frame), then one frame more. When time runs out first, OnTimeOut
  // runs, unless the dialog is already closing.
  Routine CheckTimeOut(HttpRequestPtr request, float timeout);

 protected:
  virtual void OnTimeOut() = 0;
};

}  // namespace ps
