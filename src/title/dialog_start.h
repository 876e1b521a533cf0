#pragma once
// The confirmations between the title and the battle: DialogStart for the stage picked in
// the stage select, DialogStart2 for the daily stage. Start closes the dialog and, when the
// close has ended, the title controller leaves for the game.
#include "battle/dialog.h"

namespace ps {

class UiTitle;
class UiTitleStage;

class DialogStart : public Dialog {
 public:
  Handle<ps::UiTitle> UiTitle;
  Handle<ps::UiTitleStage> UiTitleStage;

  void OnStart() override;
  virtual void OnClickStart();
  void OnClickCancel();
  static void Describe(TypeBuilder<DialogStart>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
  void OnGlide2() override;
};

class DialogStart2 : public DialogStart {
 public:
  void OnStart() override;
  void OnClickStart() override;
  static void Describe(TypeBuilder<DialogStart2>& t);

 protected:
  void OnGlide2() override;
};

}  // namespace ps
