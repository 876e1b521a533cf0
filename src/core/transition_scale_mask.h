#pragma once
// The screen transition: a full-screen mask zoomed through its texture-coordinate square so
// that the view closes towards the centre (MaskInStart) or opens from it (MaskOutStart), with
// the game's logo of the display language shown while it runs.
#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class RawImage;

class TransitionScaleMask : public Component {
 public:
  enum class MaskStatusType { Disable = 0, In = 1, Out = 2 };
  // Callers pass one of their own methods; capture a handle, not a raw pointer.
  using onComplete = std::function<void()>;

  float SPEED = 8;
  // SIZE_MAX in data files; the C library owns the macro of that name.
  float SizeMax = 150;
  bool isScale = false;
  Handle<RawImage> Image;
  float Size = 0;
  float Pos = 0;
  Handle<Object> LogoObject;
  onComplete MaskInCallback;
  onComplete MaskOutCallback;
  MaskStatusType MaskStatus = MaskStatusType::Disable;

  void OnCreate() override;
  void OnFrame() override;

  // Closes the screen, then calls Callback. Ignored (Callback never called) while one runs.
  void MaskInStart(onComplete Callback);
  // Opens the screen, then calls Callback. Ignored (Callback never called) while one runs.
  void MaskOutStart(onComplete Callback);
  void MaskInUpdate();
  void MaskOutUpdate();

  static void Describe(TypeBuilder<TransitionScaleMask>& t);

 private:
  void SetRect();
  void Show(bool on);
};

}  // namespace ps
