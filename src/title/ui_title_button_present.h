#pragma once
// The two floating bonus buttons of the title: UiTitleButtonPresent offers the review or the
// share bonus (whichever is due at the click), UiTitleButtonPresentMovie the video bonus.
// A click opens the offer dialog and the button shrinks away; the offer and the bonus
// received dialog put back the buttons whose offers are still due when they close.
#include "core/params.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class SoundController;

class UiTitleButtonPresent : public Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/UiTitleButtonPresent";
  static constexpr const char* kCopyName = "UiTitleButtonPresent(Clone)";
  static constexpr float kLeaveTime = 0.3f;

  Handle<Object> Canvas;
  Handle<ps::SoundController> SoundController;
  // Pressed and leaving.
  bool isDestroy = false;

  void OnStart() override;
  void OnClickPresent();
  void GlideCallback();

  // Under `canvas`, each button that is missing and whose offer is due now.
  static void PutBack(Object* canvas);

  static void Describe(TypeBuilder<UiTitleButtonPresent>& t);

 protected:
  // The kind of offer the dialog shows.
  virtual Params::PresentType Kind() const;
};

class UiTitleButtonPresentMovie : public UiTitleButtonPresent {
 public:
  static constexpr const char* kTemplate = "Prefabs/Ui/UiTitleButtonPresentMovie";
  static constexpr const char* kCopyName = "UiTitleButtonPresentMovie(Clone)";
  static void Describe(TypeBuilder<UiTitleButtonPresentMovie>& t);

 protected:
  Params::PresentType Kind() const override { return Params::PresentType::Ad; }
};

}  // namespace ps
