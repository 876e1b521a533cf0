#pragma once
// The continue question after a knock-out: counts down from 10 (the first number stays 1.5 s,
// the others 1 s) and closes by itself at 0. Yes continues the battle, cancel, the back key
// and the end of the count give up; the answer reaches UiGame.OnContinue once the whole dialog
// has shrunk away (Params::isContinue holds it).
#include "battle/dialog.h"
#include "platform/scene/routine.h"

namespace ps {

class UiGame;

class DialogContinue : public Dialog {
 public:
  static constexpr float kFirstNumberSeconds = 1.5f;
  static constexpr int kCountFrom = 10;

  Handle<ps::UiGame> UiGame;

  void OnStart() override;
  void OnClickYes();
  void OnClickCancel();
  // Shows 10 to 0, then gives up; it keeps counting while a close runs.
  Routine coroutineCount();
  static void Describe(TypeBuilder<DialogContinue>& t);

 protected:
  void OnBack() override { OnClickCancel(); }
  void OnGlide() override;
  void OnGlide2() override;

 private:
  // Shrinks the whole dialog, then the completion answers.
  bool Close(const char* completion) { return StartClose(completion, kBackdropAlpha, &object()); }
  void Answer(bool carry_on);
};

}  // namespace ps
