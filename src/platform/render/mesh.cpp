#include "platform/render/mesh.h"

#include <cmath>

#include "platform/scene/object.h"

namespace ps {

// ---- Mesh renderer ----

const std::vector<std::string>* EnumNames<MeshKind>::Names() {
  // The order must match the MeshKind enumerators, since a name's position stands for the value.
  static const std::vector<std::string> names{"None",    "Box",      "Sphere",
                                              "Capsule", "Cylinder", "Plane"};
  return &names;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("material_slot", &MeshRenderer::material_slot)
      .Field("material_owner", &MeshRenderer::material_owner)
      .Custom("materials",
              [](MeshRenderer& r, const JsonValue& j, FieldContext& c) {
                FieldCodec<std::vector<MaterialPtr>>::Read(j, c, r.materials_);
              })
      .Custom("material", [](MeshRenderer& r, const JsonValue& j, FieldContext& c) {
        MaterialPtr m;
        FieldCodec<MaterialPtr>::Read(j, c, m);
        r.SetSharedMaterial(m);
      });
}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(m);
}

// Weak pointers record the copies without keeping them alive. An expired entry locks to null and
// would equal a null m, so the caller rules out empty slots first.
bool MeshRenderer::Owns(const MaterialPtr& m) const {
  for (auto& w : own_)
    if (w.lock() == m) return true;
  return false;
}

Material& MeshRenderer::MaterialAt(size_t i) {
  if (i >= materials_.size()) materials_.resize(i + 1);
  // Taken after the resize, which may move the vector's elements.
  MaterialPtr& slot = materials_[i];
  if (!slot || !Owns(slot)) {
    // Copies the shared material, or makes a default one for an empty slot. If two slots hold the
    // same shared material, each gets a separate copy. Expired records are dropped here so that
    // own_ does not grow with every replaced material.
    slot = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    std::erase_if(own_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
    own_.push_back(slot);
  }
  return *slot;
}

std::vector<MaterialPtr> MeshRenderer::Materials() {
  for (size_t i = 0; i < materials_.size(); ++i) MaterialAt(i);
  // The list is copied but its pointers are not, so changing a returned material changes what this
  // renderer holds.
  return materials_;
}

const Material* MeshRenderer::DrawMaterial() const {
  // The slot number is this renderer's even when the list is the owner's. Only one step is
  // followed: the owner's own material_owner is not looked at.
  const MeshRenderer* from = material_owner ? material_owner.Get() : this;
  if (material_slot < 0 || static_cast<size_t>(material_slot) >= from->materials_.size())
    return nullptr;
  return from->materials_[static_cast<size_t>(material_slot)].get();
}

// ---- Primitive meshes ----

namespace {
struct MeshBuilder {
  MeshData m;
  std::uint16_t Vertex(vec3 p, vec3 n, vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    // Indices are 16 bits wide, so one mesh can hold at most 65536 vertices.
    return static_cast<std::uint16_t>(m.positions.size() - 1);
  }
  // Winds every triangle so that its outside faces the renderer's front (left-handed).
  void Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // The cross product must point against the summed normals; otherwise two corners are swapped.
    // Callers can therefore pass corners in either direction, but the normals must be right. For
    // the plane's first triangle the product is (0, -1, 0) against normals of +y, so it stays as
    // given.
    vec3 x = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::length(x) < 1e-9f) return;  // degenerate at the poles
    if (glm::dot(x, n) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  // The corners must follow one another around the edge, because the quad is split along the
  // diagonal from a to c.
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
    // Runs one past the last slice: the 13th vertex lies at the first one's place but has u = 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int s = 0; s <= kSlices; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / kSlices;
      vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      vec3 p = n * 0.5f + vec3(0, offset, 0);
      // v goes from 0 at the top to 1 at the bottom: a capsule of height 2 has its top at y = 1,
      // giving 0.5 - 1 / 2 = 0.
      b.Vertex(p, n, vec2(static_cast<float>(s) / kSlices, 0.5f - p.y / total_height));
    }
  }
  const int row = kSlices + 1;
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < kSlices; ++s) {
      // Rings lie one after another, 13 vertices each. Ring 2, slice 3 is vertex 29, joined to 30
      // beside it and to 42 and 43 in the next ring.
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
          vec3 u(0), v(0);
          // u and v span the face along the two other axes. Each face has four vertices of its
          // own, 24 in all, because corners shared between faces could not keep flat normals.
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
      // The equator appears twice, at offsets 0.5 and -0.5; the band joining those two rings is
      // the straight side wall. The caps reach 0.5 further, to y = 1 and -1.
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
          // The cap has its own rim vertices, apart from the side's, so that the edge stays sharp
          // in the lighting.
          auto i = b.Vertex(p, n, {0.5f + p.x, 0.5f + p.z});
          if (s == 0)
            first = i;
          else
            b.Tri(centre, static_cast<std::uint16_t>(i - 1), i);
        }
        (void)first;
      }
      auto base = static_cast<std::uint16_t>(b.m.positions.size());
      for (int s = 0; s <= kSlices; ++s) {
        float th = 2 * kPi * static_cast<float>(s) / kSlices;
        vec3 n(std::cos(th), 0, std::sin(th));
        float u = static_cast<float>(s) / kSlices;
        b.Vertex(vec3(n.x * 0.5f, -1, n.z * 0.5f), n, {u, 1});
        b.Vertex(vec3(n.x * 0.5f, 1, n.z * 0.5f), n, {u, 0});
      }
      for (int s = 0; s < kSlices; ++s) {
        // Side vertices come in pairs, bottom then top. The caps take 14 vertices each, so base is
        // 28, and slice 3 joins 34 and 35 to the next pair, 36 and 37.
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
  // The enumerator's value is the index, so this list must keep the enum's order. The references
  // handed out stay valid until the program ends.
  static const MeshData meshes[] = {Build(MeshKind::None),     Build(MeshKind::Box),
                                    Build(MeshKind::Sphere),   Build(MeshKind::Capsule),
                                    Build(MeshKind::Cylinder), Build(MeshKind::Plane)};
  return meshes[static_cast<int>(kind)];
}

}  // namespace ps
