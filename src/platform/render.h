#pragma once
// What the renderer draws: primitive meshes with materials, a directional light, blob
// shadows and particles. The GL side lives in renderer.cpp; everything here also works
// headless (particles simulate, materials load).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/texture.h"
#include "platform/world.h"

namespace ps {

struct Material {
  std::string name;
  Color color{1};
  TexturePtr texture;      // nullptr: plain colour
  vec2 texture_offset{0};  // added to the texture coordinates after scaling
  vec2 texture_scale{1};
  bool transparent = false;  // alpha blended, drawn after the solid objects
  bool lit = true;
};
using MaterialPtr = std::shared_ptr<Material>;

// A shared material from "<asset_path>.mat" (a JSON object with the fields "color",
// "texture", "offset", "scale", "transparent", "lit"), cached by path; nullptr and a logged
// error when missing or malformed.
MaterialPtr LoadMaterial(const std::string& asset_path);
void ClearMaterialCache();

// A material field: an asset path, or an inline object with the fields of a material file.
template <>
struct FieldCodec<MaterialPtr> {
  static void Read(const Json& j, FieldContext& c, MaterialPtr& out);
};

// Primitive meshes, centred on the origin: a unit box, a sphere of diameter 1, a capsule and
// a cylinder of diameter 1 and height 2 along y, a 1 x 1 plane in x-z facing +y.
enum class MeshKind { None, Box, Sphere, Capsule, Cylinder, Plane };
template <>
struct EnumNames<MeshKind> {
  static const std::vector<std::string>* Names();
};

struct MeshData {
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<std::uint16_t> indices;  // triangles
};
const MeshData& PrimitiveMesh(MeshKind kind);

// Draws a primitive mesh with slot `material_slot` of its material list, or of the list of
// `material_owner` when set: a model built of several primitives keeps one list on its main
// part (skin in slot 0, eyes in slot 1) and its other parts draw from it.
class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  int material_slot = 0;
  Handle<MeshRenderer> material_owner;

  // The list as set, possibly shared with other renderers.
  const std::vector<MaterialPtr>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials) { materials_ = std::move(materials); }
  MaterialPtr SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's own copy of slot i, made on first use (changing it changes no other
  // renderer). An empty slot becomes a new white material.
  Material& MaterialAt(size_t i);
  Material& material() { return MaterialAt(0); }
  // Own copies of every slot; assigning a list takes it as this renderer's list.
  std::vector<MaterialPtr> Materials();
  void SetMaterials(std::vector<MaterialPtr> materials) {
    SetSharedMaterials(std::move(materials));
  }

  // The material this renderer draws with, or nullptr.
  const Material* DrawMaterial() const;

  static void Describe(TypeBuilder<MeshRenderer>& b);

 private:
  bool Owns(const MaterialPtr& m) const;
  std::vector<MaterialPtr> materials_;
  std::vector<std::weak_ptr<Material>> own_;
};

// The directional light: it shines along its object's +z. The first active one counts;
// without one, lit materials show their plain colour.
class Light : public Component {
 public:
  Color color{1};
  float intensity = 0.7f;
  Color ambient{0.35f, 0.35f, 0.35f, 1};
  static void Describe(TypeBuilder<Light>& b);
};

// A soft dark disc on the floor under its object.
class BlobShadow : public Component {
 public:
  float radius = 0.5f;
  float opacity = 0.45f;
  float height = 0.02f;  // world height of the disc
  static void Describe(TypeBuilder<BlobShadow>& b);
};

struct ParticleBurst {
  float time = 0;  // seconds into the emission cycle
  int count = 10;
};
template <>
struct FieldCodec<ParticleBurst> {
  static void Read(const Json& j, FieldContext& c, ParticleBurst& out);
};

struct Particle {
  vec3 position{0};
  vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 1;
};

// Camera-facing particles, emitted at its object's position into a cone around its +y,
// simulated in world space and game time (headless runs simulate them too). Particles fade
// out over their life.
class ParticleEmitter : public Component {
 public:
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
  const std::vector<Particle>& Particles() const { return particles_; }

  // Advanced by the renderer system once a frame.
  void Simulate(float dt);

  void OnCreate() override;
  void OnStart() override;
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

// Draws every camera's view, then the UI's quads, into the current GL context; advances
// particles in every run. Its GL resources are made on the first drawn frame.
class Renderer : public System {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  void Animate(World& world, float dt) override;
  void Render(World& world) override;
  void EndFrame(World& world) override;
  int Order() const override { return 1000; }  // draws after every other system's work

  void RequestScreenshot(std::string file_path) { screenshots_.push_back(std::move(file_path)); }
  int LastDrawCalls() const { return draw_calls_; }

 private:
  struct Gl;
  std::unique_ptr<Gl> gl_;
  std::vector<std::string> screenshots_;
  int draw_calls_ = 0;
};

// Writes the screen to a PNG file after this frame is drawn (the directory must exist). In
// headless runs the picture is the screen size filled with the first camera's clear colour.
void CaptureScreenshot(const std::string& file_path);

// Writes an RGBA picture (row 0 at the top) as PNG, atomically (temporary file, rename).
bool WritePng(const std::string& file_path, int width, int height, const std::uint8_t* rgba,
              std::string* error = nullptr);

}  // namespace ps
