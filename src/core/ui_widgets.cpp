/*
 * Small effects that animate their own object through the tween library. Most start in OnStart and
 * need no caller, while FadeInOut waits for FadeInStart or FadeOutStart. Values that are not
 * scales are driven by a tween whose update calls the component's SetAlpha. Completions and
 * updates reach the component through a handle, so they do nothing once it is gone.
 */
#include "core/ui_widgets.h"

#include <utility>

#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/render/mesh.h"
#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

tween::Args Tween(float time, const char* ease, tween::LoopType loop = tween::LoopType::None) {
  tween::Args a;
  a.time = time;
  if (ease) a.ease = ease;  // else the library's default
  a.loop = loop;
  return a;
}

void PopIn(Object& o, float time, const char* ease) {
  // The scale is zeroed before the tween is made, since the tween is given only its target, 1, and
  // grows from the current scale.
  o.transform().SetLocalScale(vec3(0));
  tween::ScaleTo(o, vec3(1), Tween(time, ease));
}

// Completions go to the component itself, so another component's method of the same name on
// the object is never called.
template <typename C, typename F>
std::function<void()> Later(C* self, F method) {
  // The tween may finish after the component is destroyed; the handle then gives null and the call
  // is skipped, where a captured raw pointer would dangle.
  return [h = Handle<C>(self), method] {
    if (C* c = h.Get()) (c->*method)();
  };
}

template <typename C>
std::function<void(float)> Alpha(C* self) {
  return [h = Handle<C>(self)](float v) {
    if (C* c = h.Get()) c->SetAlpha(v);
  };
}

}  // namespace

void DialogScale::OnStart() { PopIn(object(), 0.4f, "easeOutBack"); }

void DialogBounce::OnStart() { PopIn(object(), 1.5f, "easeOutBounce"); }

void PageScale::OnStart() { PopIn(object(), 0.7f, "easeOutBack"); }

void NewScale::OnStart() {
  // Swings between the scale the object starts with and 1.25, with no completion to end it.
  tween::ScaleTo(object(), vec2(1.25f), Tween(0.5f, "easeOutBack", tween::LoopType::PingPong));
}

void PresectScale::OnStart() {
  // The other end of the swing is the object's starting scale, so an object that starts at 1 shows
  // no movement.
  tween::ScaleTo(object(), vec2(1), Tween(0.5f, "easeOutQuad", tween::LoopType::PingPong));
}

// ---- HandScale ----

void HandScale::OnStart() { Grow(); }

void HandScale::Grow() {
  object().transform().SetLocalScale(vec3(0.5f));
  tween::Args a = Tween(0.4f, "easeOutBack");
  // Closes the cycle: growing ends in GlideCallback, which starts the routine that waits and calls
  // Grow again. One round takes about 1.4 seconds, 0.4 growing and 1 waiting at full size.
  a.complete = Later(this, &HandScale::GlideCallback);
  tween::ScaleTo(object(), vec3(1), std::move(a));
}

void HandScale::GlideCallback() { StartRoutine(IEnumeratorLoop()); }

Routine HandScale::IEnumeratorLoop() {
  co_await WaitSeconds(1);
  Grow();
}

void HandScale::Describe(TypeBuilder<HandScale>& t) {
  t.Method("GlideCallback", &HandScale::GlideCallback);
}

// ---- ItemAreaColor ----

void ItemAreaColor::OnStart() {
  renderer = object().Get<MeshRenderer>();
  if (!renderer) {
    LogError("ItemAreaColor on '" + object().Path() + "' has no renderer");
    return;
  }
  // Matches the tween's first value, so the area does not show its material's own alpha before the
  // first update.
  SetAlpha(0.25f);
  tween::Args a = Tween(time, nullptr, tween::LoopType::PingPong);
  // The tween only produces numbers between 0.25 and 0.5; this update is what writes them to the
  // material.
  a.update = Alpha(this);
  tween::ValueTo(object(), 0.25f, 0.5f, std::move(a));
}

void ItemAreaColor::SetAlpha(float value) {
  // The renderer's own copy: objects that share the material pulse on their own.
  if (MeshRenderer* r = renderer.Get()) r->material().color.a = value;
}

void ItemAreaColor::Describe(TypeBuilder<ItemAreaColor>& t) {
  t.Field("time", &ItemAreaColor::time).Method("SetAlpha", &ItemAreaColor::SetAlpha);
}

// ---- DialogCameraFlash ----

void DialogCameraFlash::OnStart() {
  // The member Image hides the class of the same name here, hence the qualified ps::Image.
  Image = object().Get<ps::Image>();
  // The flash starts fully opaque and fades to nothing in one second, after which GlideCallback
  // removes it.
  SetAlpha(1);
  tween::Args a = Tween(1, nullptr);
  a.update = Alpha(this);
  a.complete = Later(this, &DialogCameraFlash::GlideCallback);
  tween::ValueTo(object(), 1, 0, std::move(a));
}

void DialogCameraFlash::SetAlpha(float value) {
  if (ps::Image* image = Image.Get()) image->SetAlpha(value);
}

// Destroys the whole object, not just this component, so anything else on it goes too.
void DialogCameraFlash::GlideCallback() { world().Destroy(&object()); }

void DialogCameraFlash::Describe(TypeBuilder<DialogCameraFlash>& t) {
  t.Method("SetAlpha", &DialogCameraFlash::SetAlpha)
      .Method("GlideCallback", &DialogCameraFlash::GlideCallback);
}

// ---- FadeInOut ----

void FadeInOut::OnCreate() {
  isFade = false;
  Image = object().Get<ps::Image>();
  // The image stays off until a fade is asked for, so it does not cover the screen meanwhile.
  if (ps::Image* image = Image.Get()) image->SetEnabled(false);
}

void FadeInOut::FadeInStart(onComplete Callback) {
  // One flag serves both directions: a request during a running fade is dropped and its callback
  // is never called.
  if (isFade) return;
  isFade = true;
  if (ps::Image* image = Image.Get()) image->SetEnabled(true);
  // Set at once so that the newly enabled image does not appear with the alpha left by an earlier
  // fade.
  SetAlpha(1);
  tween::Args a = Tween(0.5f, nullptr);
  a.update = Alpha(this);
  a.complete = Later(this, &FadeInOut::GlideCallbackFadeIn);
  tween::ValueTo(object(), 1, 0, std::move(a));
  FadeInCallback = std::move(Callback);
}

void FadeInOut::FadeOutStart(onComplete Callback) {
  if (isFade) return;
  isFade = true;
  if (ps::Image* image = Image.Get()) image->SetEnabled(true);
  SetAlpha(0);
  tween::Args a = Tween(0.5f, nullptr);
  a.update = Alpha(this);
  a.complete = Later(this, &FadeInOut::GlideCallbackFadeOut);
  tween::ValueTo(object(), 0, 1, std::move(a));
  FadeOutCallback = std::move(Callback);
}

void FadeInOut::SetAlpha(float value) {
  if (ps::Image* image = Image.Get()) image->SetAlpha(value);
}

void FadeInOut::GlideCallbackFadeIn() {
  isFade = false;
  // The image is fully transparent by now and can be switched off. The fade out leaves it on at
  // alpha 1, so the screen stays covered until a fade in.
  if (ps::Image* image = Image.Get()) image->SetEnabled(false);
  // isFade is already false and a copy is called, so the callback may start another fade, even one
  // that replaces FadeInCallback.
  if (onComplete done = FadeInCallback) done();
}

void FadeInOut::GlideCallbackFadeOut() {
  isFade = false;
  if (onComplete done = FadeOutCallback) done();
}

void FadeInOut::Describe(TypeBuilder<FadeInOut>& t) {
  t.Method("SetAlpha", &FadeInOut::SetAlpha)
      .Method("GlideCallbackFadeIn", &FadeInOut::GlideCallbackFadeIn)
      .Method("GlideCallbackFadeOut", &FadeInOut::GlideCallbackFadeOut);
}

}  // namespace ps
