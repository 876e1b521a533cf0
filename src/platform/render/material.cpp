#include "platform/render/material.h"

#include <fstream>
#include <map>

#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace ps {

namespace {
std::map<std::string, MaterialPtr>& MaterialCache() {
  static std::map<std::string, MaterialPtr> c;
  return c;
}

void ReadMaterial(const Json& j, FieldContext& c, Material& m) {
  if (!j.is_object()) c.Fail("expected a material path or object");
  std::string base = c.field;
  for (auto& [key, value] : j.items()) {
    c.field = base + "." + key;
    if (key == "color")
      ReadField(value, c, m.color);
    else if (key == "texture")
      ReadField(value, c, m.texture);
    else if (key == "offset")
      ReadField(value, c, m.texture_offset);
    else if (key == "scale")
      ReadField(value, c, m.texture_scale);
    else if (key == "transparent")
      ReadField(value, c, m.transparent);
    else if (key == "lit")
      ReadField(value, c, m.lit);
    else if (key == "reflection") {
      ReadField(value, c, m.reflection);
      if (m.reflection < 0 || m.reflection > 1) c.Fail("a reflection is between 0 and 1");
    } else if (key == "name")
      ReadField(value, c, m.name);
    else
      c.Fail("unknown material field");
  }
  c.field = base;
}

MaterialPtr LoadMaterialFile(const std::string& asset_path, std::string* error) {
  if (auto it = MaterialCache().find(asset_path); it != MaterialCache().end()) return it->second;
  std::string file = Assets::FilePath(*World::Current(), asset_path + ".mat");
  std::ifstream in(file);
  if (!in) {
    *error = "material '" + asset_path + "' not found";
    return nullptr;
  }
  // With exceptions off, a syntax error comes back as a discarded value and is tested below.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    *error = "material '" + asset_path + "' is not valid JSON";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // The part after the last slash is the default name, so "a/b/red" gives "red". Without a slash
  // rfind returns npos, and adding 1 wraps to 0, which keeps the whole path. A "name" field read
  // later replaces it.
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
  // Stored only after every field was read, so a malformed file never leaves a half-filled
  // material in the cache.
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

void FieldCodec<MaterialPtr>::Read(const JsonValue& v, FieldContext& c, MaterialPtr& out) {
  const Json& j = AsJson(v);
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

}  // namespace ps
