#pragma once
// Particles: emitted, simulated and faded in game time; the renderer draws them.
#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/base/random.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace ps {

struct ParticleBurst {
  float time = 0;  // seconds into the emission cycle
  int count = 10;
};
template <>
struct FieldCodec<ParticleBurst> {
  static void Read(const JsonValue& j, FieldContext& c, ParticleBurst& out);
};

struct Particle {
  vec3 position{0};
  vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
};

// A particle as drawn this frame: world position and size, and its opacity.
struct DrawnParticle {
  vec3 position{0};
  float size = 0;
  float alpha = 1;
};

// Camera-facing particles, emitted at its object's position into a cone around its +y and
// simulated in game time (headless runs simulate them too). Particles fade out over their
// life. In world space they stay where they were emitted; in local space they move, turn and
// scale with the object (an effect on the cat goes along with it). Either way the effect
// follows the object's world scale: speeds and gravity at emission and sizes as drawn, so a
// copy at half scale is the same effect at half size and shrinking the object shrinks what it
// has emitted.
class ParticleEmitter : public Component {
 public:
  enum class Space { World, Local };
  Space simulation_space = Space::World;
  bool play_on_start = true;
  bool loop = true;
  float duration = 1;  // seconds of one emission cycle
  float rate = 10;     // particles per second while playing
  std::vector<ParticleBurst> bursts;
  float lifetime = 1;
  float start_speed = 3;
  float start_size = 0.3f;
  Color color{1};
  float gravity = 0;   // multiples of 9.81 downward
  float spread = 180;  // cone half-angle in degrees; 180 emits in every direction
  int max_particles = 500;
  TexturePtr texture;  // nullptr: a soft round dot
  std::uint64_t seed = 1;

  void Play();
  void Stop();  // ends emission; live particles run out their lives
  void Emit(int count);
  void Clear();
  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // In the simulation space: world, or the object's own (before its scale).
  const std::vector<Particle>& Particles() const { return particles_; }
  void Drawn(std::vector<DrawnParticle>& out) const;
  // The object's world scale as one factor (the mean of its axes).
  float WorldScale() const;

  // Advanced by the renderer system once a frame.
  void Simulate(float dt);

  void OnCreate() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  static void Describe(TypeBuilder<ParticleEmitter>& b);

 private:
  std::vector<Particle> particles_;
  Random random_;
  bool playing_ = false;
  bool seeded_ = false;
  float cycle_time_ = 0;
  float emit_accumulator_ = 0;
  bool cycle_fresh_ = false;  // bursts at the cycle's start time are still due
  void EmitBursts(float from, float to);
};

}  // namespace ps
