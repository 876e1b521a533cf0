#pragma once
// The review request that the title opens now and then: review (the store page opens and
// the request never comes again) or not now. It gives no coins.
#include "battle/dialog.h"

namespace ps {

class DialogReview : public Dialog {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/DialogReview";

  void OnStart() override;
  void OnClickReview();
  void OnClickCancel();

  static void Describe(TypeBuilder<DialogReview>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
};

}  // namespace ps
