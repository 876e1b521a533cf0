/*
 * Moves, spins, shrinks or removes objects, each component acting on its own object. Timed work is
 * handed to a tween, a routine or a delayed Destroy, either at the start step or in the first
 * frame that finds Switch set. The shadow, the spin and the texture scroll are instead worked out
 * again in every frame step.
 */
#include "battle/effects.h"

#include <cmath>
#include <utility>

#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/render/mesh.h"
#include "platform/scene/world.h"

namespace ps {

// ---- ParticleOff ----

void ParticleOff::OnStart() { world().Destroy(&object(), OffTime); }

void ParticleOff::Describe(TypeBuilder<ParticleOff>& t) { t.Field("OffTime", &ParticleOff::OffTime); }

// ---- ParticleOffSwitch ----

void ParticleOffSwitch::OnFrame() {
  if (!Switch || Switch2) return;
  // Set before the tween starts; without it every later frame would start another shrink.
  Switch2 = true;
  tween::Args a;
  a.time = OffTime;
  a.ease = "easeOutQuad";
  // The handle comes back empty if the object is destroyed before the shrink ends, so the callback
  // then does nothing.
  a.complete = [self = Handle<ParticleOffSwitch>(this)] {
    if (ParticleOffSwitch* s = self.Get()) s->GlideCallback();
  };
  tween::ScaleTo(object(), vec3(0), std::move(a));
}

void ParticleOffSwitch::GlideCallback() { world().Destroy(&object()); }

void ParticleOffSwitch::Describe(TypeBuilder<ParticleOffSwitch>& t) {
  t.Field("OffTime", &ParticleOffSwitch::OffTime)
      .Field("Switch", &ParticleOffSwitch::Switch)
      .Method("GlideCallback", &ParticleOffSwitch::GlideCallback);
}

// ---- ParticleOffSwitchRotation ----

void ParticleOffSwitchRotation::OnFrame() {
  Transform& tr = transform();
  // Scaled by frame time: at 1/60 s a frame adds 10 degrees. It stands before the Switch test, so
  // the spin goes on during the last 0.5 s.
  tr.SetEulerAngles(vec3(0, tr.EulerAnglesWorld().y + 600 * world().DeltaTime(), 0));
  if (!Switch || Switch2) return;
  Switch2 = true;
  StartRoutine(coroutineDestroy());
}

Routine ParticleOffSwitchRotation::coroutineDestroy() {
  transform().Translate(vec3(0, -100, 0));
  co_await WaitSeconds(0.5);
  world().Destroy(&object());
}

void ParticleOffSwitchRotation::Describe(TypeBuilder<ParticleOffSwitchRotation>& t) {
  t.Field("Switch", &ParticleOffSwitchRotation::Switch);
}

// ---- RawImageRotate ----

void RawImageRotate::OnStart() {
  // 4000 s is a whole number of turns, so each loop starts where the last one ended.
  tween::Args a;
  a.time = 4000;
  a.ease = "linear";
  a.loop = tween::LoopType::Loop;
  // 720000 degrees are 2000 turns; over 4000 s that makes 180 degrees a second.
  tween::RotateTo(object(), vec3(0, 0, -720000), std::move(a));
}

// ---- Shadow ----

void Shadow::OnFrame() {
  Transform& tr = transform();
  // Going back to the parent's origin first makes x and z follow the parent; only the world height
  // is then replaced.
  tr.SetLocalPosition(vec3(0));
  vec3 p = tr.Position();
  tr.SetPosition(vec3(p.x, kHeight, p.z));
  tr.SetLocalEulerAngles(vec3(90, 0, 0));
}

// ---- TextureUvScroll ----

void TextureUvScroll::OnFrame() {
  auto* r = object().Get<MeshRenderer>();
  MaterialPtr m = r ? r->SharedMaterial() : nullptr;
  if (!m) return;
  const float t = static_cast<float>(world().Time());
  // Keeps the fractional part so the offset doesn't grow with time: at t = 5, -1.5 becomes 0.5 and
  // -1 becomes 0.
  auto wrap = [](float v) { return v - std::floor(v); };
  m->texture_offset = vec2(wrap(-0.3f * t), wrap(-0.2f * t));
}

// ---- AnimationSpeed ----

void AnimationSpeed::OnStart() {
  anim = object().Get<Animation>();
  if (Animation* a = anim.Get())
    a->SetSpeed(AnamationName, AnamationSpeed);
  else
    LogError("AnimationSpeed on '" + object().Path() + "' has no animation player");
}

void AnimationSpeed::Describe(TypeBuilder<AnimationSpeed>& t) {
  t.Field("AnamationName", &AnimationSpeed::AnamationName)
      .Field("AnamationSpeed", &AnimationSpeed::AnamationSpeed);
}

}  // namespace ps
