#pragma once
// The stage select: three pages of 32 stage buttons, one for each stage, drawn from the
// saved stage statuses. A playable stage opens the start dialog; the window closes with its
// cancel button, the back key, or when the start dialog starts the stage.
#include "battle/dialog.h"

namespace ps {

class PagingScrollViewController;

class UiTitleStage : public Dialog {
 public:
  static constexpr int kPages = 3;
  static constexpr int kButtonsPerPage = 32;

  Handle<Object> Canvas;
  Handle<Object> LastCopy;
  Handle<ps::PagingScrollViewController> PagingScrollViewController;

  void OnStart() override;
  // ButtonNo is the button's place on its page, 0 for the first.
  void OnClickStage(int ButtonNo);
  void OnClickCancel();
  void PageChangeCallback(int PageOld, int PageNew);
  static void Describe(TypeBuilder<UiTitleStage>& t);

 protected:
  void OnBack() override { OnClickCancel(); }

 private:
  void FillButton(Object& button, int stage);
};

}  // namespace ps
