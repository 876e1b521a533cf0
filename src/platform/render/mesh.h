#pragma once
// Primitive meshes and the component that draws one with its materials.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace ps {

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

}  // namespace ps
