#pragma once
// The quit question, opened on the back key by the game scene and the title screen. In the
// game scene (where "CanvasGame" exists) No removes it at once; elsewhere it closes animated.
#include "battle/dialog.h"

namespace ps {

class DialogAppQuit : public Dialog {
 public:
  // "CanvasGame" when the dialog starts; none outside the game scene.
  Handle<Object> CanvasGame;

  void OnStart() override;
  void OnClickYes();
  void OnClickNo();
  static void Describe(TypeBuilder<DialogAppQuit>& t);

 protected:
  void OnBack() override { OnClickNo(); }
};

}  // namespace ps
