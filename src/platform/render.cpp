/*
 * Loads materials, hands renderers the material to draw or edit, builds the primitive meshes,
 * simulates particles and writes PNG pictures. Materials read from files are shared through one
 * process-wide cache, and MeshRenderer copies a material before giving it out for editing, so a
 * change stays with that renderer. Primitive meshes are built once and then only read. An
 * emitter's Play starts a cycle, and Simulate moves the live particles, then adds new ones through
 * Emit by rate and by bursts.
 */
#include "platform/render.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/world.h"

namespace ps {

PS_COMPONENT(MeshRenderer)
PS_COMPONENT(Light)
PS_COMPONENT(BlobShadow)
PS_COMPONENT(ParticleEmitter)

// ---- Materials ----

namespace {
// Keyed by asset path without the ".mat" ending. The cache shares ownership, so a material lives
// on here after its last renderer is gone, and clearing the cache leaves renderers with the ones
// they hold.
std::map<std::string, MaterialPtr>& MaterialCache() {
  static std::map<std::string, MaterialPtr> c;
  return c;
}

// Keys that are absent keep the value m came with. c.field grows to name the key being read, such
// as "material.color", so that an error points at it, and gets its old value back after the loop.
void ReadMaterial(const Json& j, FieldContext& c, Material& m) {
  if (!j.is_object()) c.Fail("expected a material path or object");
  std::string base = c.field;
  for (auto& [key, value] : j.items()) {
    c.field = base + "." + key;
    if (key == "color")
      FieldCodec<vec4>::Read(value, c, m.color);
    else if (key == "texture")
      FieldCodec<TexturePtr>::Read(value, c, m.texture);
    else if (key == "offset")
      FieldCodec<vec2>::Read(value, c, m.texture_offset);
    else if (key == "scale")
      FieldCodec<vec2>::Read(value, c, m.texture_scale);
    else if (key == "transparent")
      FieldCodec<bool>::Read(value, c, m.transparent);
    else if (key == "lit")
      FieldCodec<bool>::Read(value, c, m.lit);
    else if (key == "name")
      FieldCodec<std::string>::Read(value, c, m.name);
    else
      c.Fail("unknown material field");
  }
  c.field = base;
}

MaterialPtr LoadMaterialFile(const std::string& asset_path, std::string* error) {
  if (auto it = MaterialCache().find(asset_path); it != MaterialCache().end()) return it->second;
  // Only a cache miss needs a current World, through which the path is resolved.
  std::string file = Assets::FilePath(*World::Current(), asset_path + ".mat");
  std::ifstream in(file);
  if (!in) {
    *error = "material '" + asset_path + "' not found";
    return nullptr;
  }
  // The last argument turns parse exceptions off: bad JSON comes back as a discarded value, tested
  // next.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    *error = "material '" + asset_path + "' is not valid JSON";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // The default name is the last part of the path: "fx/smoke" gives "smoke". Without a slash, npos
  // + 1 wraps to 0 and the whole path is taken. Set before reading, so a "name" key in the file
  // wins.
  m->name = asset_path.substr(asset_path.rfind('/') + 1);
  FieldContext c;
  c.file = "material file";
  c.object_path = asset_path + ".mat";
  c.field = "material";
  try {
    ReadMaterial(j, c, *m);
  } catch (const LoadError& e) {
    *error = e.what();
    return nullptr;
  }
  // Stored only after a full read, so a material that failed is tried again on the next request.
  MaterialCache()[asset_path] = m;
  return m;
}
}  // namespace

MaterialPtr LoadMaterial(const std::string& asset_path) {
  std::string error;
  MaterialPtr m = LoadMaterialFile(asset_path, &error);
  if (!m) LogError(error);
  return m;
}

void ClearMaterialCache() { MaterialCache().clear(); }

// A path gives the shared cached material; an inline object makes a new one on each read, even
// when two objects are equal. Unlike LoadMaterial, which logs and returns null, a bad path here
// goes to c.Fail.
void FieldCodec<MaterialPtr>::Read(const Json& j, FieldContext& c, MaterialPtr& out) {
  if (j.is_null()) {
    out = nullptr;
  } else if (j.is_string()) {
    std::string error;
    out = LoadMaterialFile(j.get<std::string>(), &error);
    if (!out) c.Fail(error);
  } else {
    out = std::make_shared<Material>();
    ReadMaterial(j, c, *out);
  }
}

// ---- Mesh renderer ----

const std::vector<std::string>* EnumNames<MeshKind>::Names() {
  static const std::vector<std::string> names{"None",    "Box",      "Sphere",
                                              "Capsule", "Cylinder", "Plane"};
  return &names;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("material_slot", &MeshRenderer::material_slot)
      .Field("material_owner", &MeshRenderer::material_owner)
      .Custom("materials",
              [](MeshRenderer& r, const Json& j, FieldContext& c) {
                FieldCodec<std::vector<MaterialPtr>>::Read(j, c, r.materials_);
              })
      .Custom("material", [](MeshRenderer& r, const Json& j, FieldContext& c) {
        MaterialPtr m;
        FieldCodec<MaterialPtr>::Read(j, c, m);
        r.SetSharedMaterial(m);
      });
}

// Replaces slot 0 only; further slots stay. No copy is made, so m is still shared with its other
// holders.
void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(m);
}

// An expired entry locks to null and would match a null m, so MaterialAt tests the slot for null
// before it asks.
bool MeshRenderer::Owns(const MaterialPtr& m) const {
  for (auto& w : own_)
    if (w.lock() == m) return true;
  return false;
}

// Copies on first access: a shared material is cloned into the slot, an empty slot gets a default
// one, and later calls return the same copy. Index 2 on an empty list grows it to three, leaving 0
// and 1 null. The reference points at the material, not into the list, so growing the list does
// not move it.
Material& MeshRenderer::MaterialAt(size_t i) {
  if (i >= materials_.size()) materials_.resize(i + 1);
  MaterialPtr& slot = materials_[i];
  if (!slot || !Owns(slot)) {
    slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    own_.push_back(slot);
  }
  return *slot;
}

// Makes every slot this renderer's own first. The returned list is a copy, but its pointers are
// live: editing a material shows, replacing an entry does not.
std::vector<MaterialPtr> MeshRenderer::Materials() {
  for (size_t i = 0; i < materials_.size(); ++i) MaterialAt(i);
  return materials_;
}

// The slot number is this renderer's, the list is the owner's. Only one step is followed: the
// owner's own material_owner is not looked at.
const Material* MeshRenderer::DrawMaterial() const {
  const MeshRenderer* from = material_owner ? material_owner.Get() : this;
  if (material_slot < 0 || static_cast<size_t>(material_slot) >= from->materials_.size())
    return nullptr;
  return from->materials_[static_cast<size_t>(material_slot)].get();
}

void Light::Describe(TypeBuilder<Light>& b) {
  b.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambient", &Light::ambient);
}

void BlobShadow::Describe(TypeBuilder<BlobShadow>& b) {
  b.Field("radius", &BlobShadow::radius)
      .Field("opacity", &BlobShadow::opacity)
      .Field("height", &BlobShadow::height);
}

// ---- Primitive meshes ----

namespace {
// Indices are 16-bit, so one mesh may have at most 65536 vertices; the largest here, the sphere,
// has 11 rings of 13, or 143.
struct MeshBuilder {
  MeshData m;
  std::uint16_t Vertex(vec3 p, vec3 n, vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint16_t>(m.positions.size() - 1);
  }
  // Winds every triangle so that its outside faces the renderer's front (left-handed).
  void Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    // The summed vertex normals give the outward direction, so callers may pass corners in either
    // turn, but normals must be right. For the plane's first triangle x is (0, -1, 0) and n is (0,
    // 3, 0): the dot product is -3 and the order stays.
    vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    vec3 x = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(x) < 1e-9f) return;  // degenerate at the poles
    if (glm::dot(x, n) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // Corners must follow the outline, as the quad is split along a-c. At a pole one half collapses
  // and is dropped while the other remains.
  void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

constexpr int kSlices = 12;

// Rings of latitude (angle from the top, height offset) joined around the y axis.
MeshData Lathe(const std::vector<std::pair<float, float>>& rings, float total_height) {
  MeshBuilder b;
  for (size_t r = 0; r < rings.size(); ++r) {
    auto [phi, offset] = rings[r];
    // Runs to kSlices inclusive: the 13th vertex sits where the first does but has u = 1 instead
    // of 0, so the last quad does not run the texture backwards.
    for (int s = 0; s <= kSlices; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / kSlices;
      vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      vec3 p = n * 0.5f + vec3(0, offset, 0);
      b.Vertex(p, n, vec2(static_cast<float>(s) / kSlices, 0.5f - p.y / total_height));
    }
  }
  const int row = kSlices + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < kSlices; ++s) {
      auto i = static_cast<std::uint16_t>(static_cast<int>(r) * row + s);
      b.Quad(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 1 + row),
             static_cast<std::uint16_t>(i + row));
    }
  return b.m;
}

MeshData Build(MeshKind kind) {
  MeshBuilder b;
  switch (kind) {
    case MeshKind::None:
      break;
    case MeshKind::Box:
      for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
          vec3 n(0);
          n[axis] = sign;
          // u and v span the face along the other two axes. Each face has its own four vertices,
          // since a corner needs a different normal on each of its three faces.
          vec3 u(0), v(0);
          u[(axis + 1) % 3] = 0.5f;
          v[(axis + 2) % 3] = 0.5f;
          vec3 c = n * 0.5f;
          auto a = b.Vertex(c - u - v, n, {0, 1});
          auto bb = b.Vertex(c + u - v, n, {1, 1});
          auto cc = b.Vertex(c + u + v, n, {1, 0});
          auto d = b.Vertex(c - u + v, n, {0, 0});
          b.Quad(a, bb, cc, d);
        }
      break;
    case MeshKind::Sphere: {
      std::vector<std::pair<float, float>> rings;
      for (int i = 0; i <= 10; ++i) rings.push_back({kPi * static_cast<float>(i) / 10, 0.0f});
      return Lathe(rings, 1);
    }
    case MeshKind::Capsule: {
      std::vector<std::pair<float, float>> rings;
      // Both halves include the ring at pi/2, at offsets 0.5 and -0.5; the strip joining those two
      // is the straight side. The ends lie at y = 1 and -1, hence the total height of 2.
      for (int i = 0; i <= 4; ++i) rings.push_back({kPi / 2 * static_cast<float>(i) / 4, 0.5f});
      for (int i = 0; i <= 4; ++i)
        rings.push_back({kPi / 2 * (1 + static_cast<float>(i) / 4), -0.5f});
      return Lathe(rings, 2);
    }
    case MeshKind::Cylinder: {
      for (float y : {-1.0f, 1.0f}) {
        vec3 n(0, y, 0);
        auto centre = b.Vertex(vec3(0, y, 0), n, {0.5f, 0.5f});
        std::uint16_t first = 0;
        for (int s = 0; s <= kSlices; ++s) {
          float th = 2 * kPi * static_cast<float>(s) / kSlices;
          vec3 p(0.5f * std::cos(th), y, 0.5f * std::sin(th));
          auto i = b.Vertex(p, n, {0.5f + p.x, 0.5f + p.z});
          if (s == 0)
            first = i;
          else
            b.Tri(centre, static_cast<std::uint16_t>(i - 1), i);
        }
        (void)first;
      }
      // The side gets new vertices with radial normals, which keeps the rim a hard edge. They
      // start at 28, after two caps of 14, in pairs of bottom then top, so i + 2 is the next
      // bottom and i + 3 the next top.
      auto base = static_cast<std::uint16_t>(b.m.positions.size());
      for (int s = 0; s <= kSlices; ++s) {
        float th = 2 * kPi * static_cast<float>(s) / kSlices;
        vec3 n(std::cos(th), 0, std::sin(th));
        float u = static_cast<float>(s) / kSlices;
        b.Vertex(vec3(n.x * 0.5f, -1, n.z * 0.5f), n, {u, 1});
        b.Vertex(vec3(n.x * 0.5f, 1, n.z * 0.5f), n, {u, 0});
      }
      for (int s = 0; s < kSlices; ++s) {
        auto i = static_cast<std::uint16_t>(base + 2 * s);
        b.Quad(i, static_cast<std::uint16_t>(i + 2), static_cast<std::uint16_t>(i + 3),
               static_cast<std::uint16_t>(i + 1));
      }
      break;
    }
    case MeshKind::Plane: {
      vec3 n(0, 1, 0);
      auto a = b.Vertex({-0.5f, 0, -0.5f}, n, {0, 1});
      auto bb = b.Vertex({0.5f, 0, -0.5f}, n, {1, 1});
      auto c = b.Vertex({0.5f, 0, 0.5f}, n, {1, 0});
      auto d = b.Vertex({-0.5f, 0, 0.5f}, n, {0, 0});
      b.Quad(a, bb, c, d);
      break;
    }
  }
  return b.m;
}
}  // namespace

const MeshData& PrimitiveMesh(MeshKind kind) {
  // Indexed by the value of kind, so this order must match the enum. All six are built on the
  // first call.
  static const MeshData meshes[] = {Build(MeshKind::None),     Build(MeshKind::Box),
                                    Build(MeshKind::Sphere),   Build(MeshKind::Capsule),
                                    Build(MeshKind::Cylinder), Build(MeshKind::Plane)};
  return meshes[static_cast<int>(kind)];
}

// ---- Particles ----

void FieldCodec<ParticleBurst>::Read(const Json& j, FieldContext& c, ParticleBurst& out) {
  if (!j.is_object()) c.Fail("expected a burst {\"time\", \"count\"}");
  for (auto& [key, value] : j.items()) {
    if (key == "time")
      FieldCodec<float>::Read(value, c, out.time);
    else if (key == "count")
      FieldCodec<int>::Read(value, c, out.count);
    else
      c.Fail("unknown burst field '" + key + "'");
  }
}

void ParticleEmitter::Describe(TypeBuilder<ParticleEmitter>& b) {
  b.Field("play_on_start", &ParticleEmitter::play_on_start)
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

void ParticleEmitter::OnCreate() {
  random_.Seed(seed);
  seeded_ = true;
}

void ParticleEmitter::OnStart() {
  // Play may already have been called; a second call would restart the cycle and repeat its bursts
  // at time 0.
  if (play_on_start && !playing_) Play();
}

// Restarts the cycle but keeps live particles and the random sequence, so a replay sends particles
// in other directions than the first run.
void ParticleEmitter::Play() {
  if (!seeded_) OnCreate();
  playing_ = true;
  cycle_time_ = 0;
  emit_accumulator_ = 0;
  cycle_fresh_ = true;
}

// Live particles still move and age out in Simulate.
void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
  if (!seeded_) OnCreate();
  vec3 origin = transform().Position();
  quat rot = transform().Rotation();
  // spread is the half-angle in degrees: 0 sends everything along the emitter's up axis, 90 fills
  // a hemisphere, 180 the full sphere.
  float cos_max = std::cos(std::min(spread, 180.0f) * kDeg2Rad);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // Uniform over the spherical cap around +y.
    float z = random_.Range(cos_max, 1.0f);
    float th = random_.Range(0.0f, 2 * kPi);
    // The max keeps rounding from putting a negative number under the root.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    vec3 dir = rot * vec3(r * std::cos(th), z, r * std::sin(th));
    // Position and velocity are in world space, so particles already out do not follow an emitter
    // that moves.
    particles_.push_back({origin, dir * start_speed, 0, lifetime, start_size});
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  vec3 g(0, -9.81f * gravity, 0);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  // Expired particles go before new ones are emitted, which frees their room under max_particles.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  float before = cycle_time_, after = cycle_time_ + dt;
  float end = std::min(after, duration);
  EmitBursts(before, end);
  // The fraction carries over: at rate 10 and dt 0.06 the sum is 0.6 and emits none, then 1.2
  // emits one and keeps 0.2. Without loop, time past duration does not count.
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
  // With duration 1, a step of 0.3 from 0.9 fires bursts up to 1, then those from 0 to 0.2 of the
  // next cycle. The cap means a very long step fires at most one further cycle.
  float rest = std::min(after - duration, duration);
  EmitBursts(0, rest);
  cycle_time_ = rest;
}

void ParticleEmitter::EmitBursts(float from, float to) {
  for (auto& b : bursts)
    if ((b.time > from || (cycle_fresh_ && b.time == from)) && b.time <= to) Emit(b.count);
  cycle_fresh_ = false;
}

// ---- PNG ----

bool WritePng(const std::string& file_path, int width, int height, const std::uint8_t* rgba,
              std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Written beside the target and renamed when complete, so a failed write leaves an earlier
  // picture as it was.
  std::string temp = file_path + ".tmp";
  // A row stride of 0 means tightly packed rows: rgba must hold width * height * 4 bytes.
  bool ok = png_image_write_to_file(&image, temp.c_str(), 0, rgba, 0, nullptr) != 0;
  if (ok) ok = std::rename(temp.c_str(), file_path.c_str()) == 0;
  if (!ok) {
    std::remove(temp.c_str());
    if (error) *error = "could not write the picture '" + file_path + "'";
  }
  png_image_free(&image);
  return ok;
}

}  // namespace ps
