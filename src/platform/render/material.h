#pragma once
// Materials: a colour, an optional texture with offset and scale, blending and lighting.
#include <memory>
#include <string>

#include "platform/base/math.h"
#include "platform/render/texture.h"
#include "platform/scene/reflect.h"

namespace ps {

struct Material {
  std::string name;
  Color color{1};
  TexturePtr texture;      // nullptr: plain colour
  vec2 texture_offset{0};  // added to the texture coordinates after scaling
  vec2 texture_scale{1};
  bool transparent = false;  // alpha blended, drawn after the solid objects
  bool lit = true;
  // How much of the scene's reflection cube map shows on it, 0 to 1 (see Renderer).
  float reflection = 0;
};
using MaterialPtr = std::shared_ptr<Material>;

// A shared material from "<asset_path>.mat" (a JSON object with the fields "color",
// "texture", "offset", "scale", "transparent", "lit", "reflection"), cached by path; nullptr
// and a logged error when missing or malformed.
MaterialPtr LoadMaterial(const std::string& asset_path);
void ClearMaterialCache();

// A material field: an asset path, or an inline object with the fields of a material file.
template <>
struct FieldCodec<MaterialPtr> {
  static void Read(const JsonValue& j, FieldContext& c, MaterialPtr& out);
};

}  // namespace ps
