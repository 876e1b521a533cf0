#pragma once
// Small animations of the object they sit on: pop-ins (DialogScale, DialogBounce,
// PageScale), endless pulses (NewScale, PresectScale, HandScale, ItemAreaColor), a one-shot
// flash that removes itself (DialogCameraFlash) and a full-screen fade (FadeInOut). All run
// on tweens in game time and end with their object.
#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Image;
class MeshRenderer;

// Grows from scale 0 to 1 in 0.4 s, "easeOutBack".
class DialogScale : public Component {
 public:
  void OnStart() override;
};

// Grows from scale 0 to 1 in 1.5 s, "easeOutBounce".
class DialogBounce : public Component {
 public:
  void OnStart() override;
};

// Grows from scale 0 to 1 in 0.7 s, "easeOutBack".
class PageScale : public Component {
 public:
  void OnStart() override;
};

// Pulses x and y between the template's scale and 1.25, 0.5 s a leg, "easeOutBack".
class NewScale : public Component {
 public:
  void OnStart() override;
};

// Pulses x and y between the template's scale and 1, 0.5 s a leg, "easeOutQuad".
class PresectScale : public Component {
 public:
  void OnStart() override;
};

// Grows from 0.5 to 1 in 0.4 s, rests 1 s, and again: a 1.4 s cycle.
class HandScale : public Component {
 public:
  void OnStart() override;
  void GlideCallback();
  Routine IEnumeratorLoop();
  static void Describe(TypeBuilder<HandScale>& t);

 private:
  void Grow();
};

// Pulses the alpha of its renderer's own material between 0.25 and 0.5, `time` a leg.
class ItemAreaColor : public Component {
 public:
  Handle<MeshRenderer> renderer;
  float time = 0.5f;
  void OnStart() override;
  void SetAlpha(float value);
  static void Describe(TypeBuilder<ItemAreaColor>& t);
};

// Its image at full opacity fades to nothing in 1 s; then the object is destroyed.
class DialogCameraFlash : public Component {
 public:
  Handle<ps::Image> Image;
  void OnStart() override;
  void SetAlpha(float value);
  void GlideCallback();
  static void Describe(TypeBuilder<DialogCameraFlash>& t);
};

// A full-screen image faded out (FadeInStart: the scene appears) or in (FadeOutStart: the
// scene goes dark) in 0.5 s. A start while a fade runs is ignored with its callback.
class FadeInOut : public Component {
 public:
  using onComplete = std::function<void()>;
  Handle<ps::Image> Image;
  bool isFade = false;
  onComplete FadeInCallback;
  onComplete FadeOutCallback;

  void OnCreate() override;
  void FadeInStart(onComplete Callback);
  void FadeOutStart(onComplete Callback);
  void SetAlpha(float value);
  void GlideCallbackFadeIn();
  void GlideCallbackFadeOut();
  static void Describe(TypeBuilder<FadeInOut>& t);
};

}  // namespace ps
