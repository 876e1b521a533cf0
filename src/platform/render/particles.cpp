#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"
#include "platform/scene/json.h"
#include "platform/scene/object.h"

namespace ps {

void FieldCodec<ParticleBurst>::Read(const JsonValue& v, FieldContext& c, ParticleBurst& out) {
  const Json& j = AsJson(v);
  if (!j.is_object()) c.Fail("expected a burst {\"time\", \"count\"}");
  for (auto& [key, value] : j.items()) {
    if (key == "time")
      ReadField(value, c, out.time);
    else if (key == "count")
      ReadField(value, c, out.count);
    else
      c.Fail("unknown burst field '" + key + "'");
  }
}

template <>
struct EnumNames<ParticleEmitter::Space> {
  static const std::vector<std::string>* Names() {
    static const std::vector<std::string> n{"World", "Local"};
    return &n;
  }
};

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& b) {
  b.Field("simulation_space", &ParticleEmitter::simulation_space)
      .Field("play_on_start", &ParticleEmitter::play_on_start)
      .Field("loop", &ParticleEmitter::loop)
      .Field("duration", &ParticleEmitter::duration)
      .Field("rate", &ParticleEmitter::rate)
      .Field("bursts", &ParticleEmitter::bursts)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("start_speed", &ParticleEmitter::start_speed)
      .Field("start_size", &ParticleEmitter::start_size)
      .Field("color", &ParticleEmitter::color)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("spread", &ParticleEmitter::spread)
      .Field("max_particles", &ParticleEmitter::max_particles)
      .Field("texture", &ParticleEmitter::texture)
      .Field("seed", &ParticleEmitter::seed)
      .Method("Play", &ParticleEmitter::Play)
      .Method("Stop", &ParticleEmitter::Stop)
      .Method("Emit", &ParticleEmitter::Emit)
      .Method("Clear", &ParticleEmitter::Clear);
}

// Play and Emit call this themselves when it has not run yet, so that their directions still
// follow from `seed`.
void ParticleEmitter::OnCreate() {
  random_.Seed(seed);
  seeded_ = true;
}

void ParticleEmitter::OnEnabled() {
  if (auto* r = world().GetSystem<Renderer>()) r->AddEmitter(this);
}

void ParticleEmitter::OnDisabled() {
  if (auto* r = world().GetSystem<Renderer>()) r->RemoveEmitter(this);
}

// An emitter already playing is left alone, since Play would restart its cycle.
void ParticleEmitter::OnStart() {
  if (play_on_start && !playing_) Play();
}

void ParticleEmitter::Play() {
  if (!seeded_) OnCreate();
  playing_ = true;
  cycle_time_ = 0;
  emit_accumulator_ = 0;
  cycle_fresh_ = true;
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

// A mirrored axis counts by its size: a scale of (2, 1, -3) gives 2.
float ParticleEmitter::WorldScale() const {
  vec3 s = glm::abs(transform().LossyScale());
  return (s.x + s.y + s.z) / 3;
}

void ParticleEmitter::Emit(int count) {
  if (!seeded_) OnCreate();
  // Local particles start at the origin of the object's own space and take its scale when
  // drawn; world ones take the scale in their speed now and in their size when drawn.
  const bool local = simulation_space == Space::Local;
  vec3 origin = local ? vec3(0) : transform().Position();
  quat rot = local ? kIdentity : transform().Rotation();
  float speed = start_speed * (local ? 1 : WorldScale());
  float cos_max = std::cos(std::min(spread, 180.0f) * kDeg2Rad);
  // Stops at max_particles; the rest of `count` is dropped, not put off.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // Uniform over the spherical cap around +y.
    float z = random_.Range(cos_max, 1.0f);
    // Equal steps in height cut equal areas from a sphere, so a uniform z favours no direction:
    // spread 180 draws z from -1 to 1, spread 90 from 0 to 1.
    float th = random_.Range(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    vec3 dir = rot * vec3(r * std::cos(th), z, r * std::sin(th));
    particles_.push_back({origin, dir * speed, 0, lifetime, start_size});
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  vec3 g(0, -9.81f * gravity, 0);
  // Down as the object's own space sees it; its scale applies when drawn.
  if (simulation_space == Space::Local)
    g = glm::inverse(transform().Rotation()) * g;
  else
    g *= WorldScale();
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Before emission, so the dead make room under max_particles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float before = cycle_time_, after = cycle_time_ + dt;
  float end = std::min(after, duration);
  EmitBursts(before, end);
  // The fraction carries over: rate 10 at dt 0.25 adds 2.5, emits 2 and keeps 0.5. A looping
  // emitter counts the whole step, past the cycle's end too.
  emit_accumulator_ += rate * (loop ? dt : end - before);
  int n = static_cast<int>(emit_accumulator_);
  emit_accumulator_ -= static_cast<float>(n);
  Emit(n);
  cycle_time_ = end;
  if (after < duration) return;
  if (!loop) {
    playing_ = false;
    return;
  }
  cycle_fresh_ = true;
  cycle_time_ = 0;
  // With duration 1, a step from 0.9 to 1.2 covers bursts up to 1, then 0 to 0.2 of the next
  // cycle. The cap keeps a very long step to one further cycle.
  float rest = std::min(after - duration, duration);
  EmitBursts(0, rest);
  cycle_time_ = rest;
}

void ParticleEmitter::Drawn(std::vector<DrawnParticle>& out) const {
  const float scale = WorldScale();
  const bool local = simulation_space == Space::Local;
  const mat4 m = local ? transform().WorldMatrix() : mat4(1);
  // The floor on lifetime avoids dividing by zero.
  for (const Particle& p : particles_)
    out.push_back({local ? vec3(m * vec4(p.position, 1)) : p.position, p.size * scale,
                   1 - p.age / std::max(p.lifetime, 1e-4f)});
}

// The window leaves out `from`, so a burst on the border of two steps fires once; cycle_fresh_
// lets one at time 0 fire.
void ParticleEmitter::EmitBursts(float from, float to) {
  for (auto& b : bursts)
    if ((b.time > from || (cycle_fresh_ && b.time == from)) && b.time <= to) Emit(b.count);
  cycle_fresh_ = false;
}

}  // namespace ps
