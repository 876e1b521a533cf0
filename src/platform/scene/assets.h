#pragma once
#include <string>
#include <string_view>

#include "platform/scene/reflect.h"

namespace ps {

class World;

// The built-in assets folder: PAWSTRIKE_ASSETS, else the one the build was made from.
std::string DefaultAssetsDir();

// Scenes ("Scenes/<name>.json") and templates ("<path>.json") under the assets folder.
//
// An object: {"name", "active", "tag", "layer", "position", "rotation" (Euler degrees),
//   "scale", "components": [{"type": "T", "enabled": bool, <field>: <value>...}],
//   "children": [...]}.
// A copy of a template inside a tree: {"template": "Prefabs/..", <object keys to set>,
//   "overrides": {...}}.
// A variant file: {"base": "Prefabs/..", "name"?, "overrides": {"<child path>": {"active",
//   "position", "rotation", "scale", "tag", "layer", "name", "components": {"T": {fields}},
//   "add_components": [...], "add_children": [...]}}}.
// References between objects are paths relative to the file's root; "/a/b" starts at a
// scene root. The descriptions themselves are reached through platform/scene/json.h.
class Assets {
 public:
  // Copies a template: the root is named "<file name>(Clone)". Errors are logged.
  static Object* Instantiate(World& world, std::string_view path, Object* parent = nullptr,
                             std::string* error = nullptr);
  // The same with the copy's root put at a world position and rotation (under parent, if
  // given) before its creation steps run.
  static Object* Instantiate(World& world, std::string_view path, const vec3& position,
                             const quat& rotation, Object* parent = nullptr,
                             std::string* error = nullptr);
  static bool LoadScene(World& world, std::string_view name, std::string* error);
  static bool Exists(World& world, std::string_view path);
  // A scene is named by a plain name (letters, digits, '_' and '-'), never by a path.
  static bool IsSceneName(std::string_view name);
  // Whether `name` is a scene name with its file under Scenes/ of the assets folder.
  static bool HasScene(const std::string& assets_dir, std::string_view name);
  // The names of the scenes there, sorted.
  static std::vector<std::string> SceneNames(const std::string& assets_dir);
  // The file path of a non-JSON asset ("Sounds/se_click.wav").
  static std::string FilePath(World& world, std::string_view relative);
  // Every scene and template (under Scenes/ and Prefabs/), as asset paths without ".json".
  static std::vector<std::string> ListTemplates(World& world);
  static void ClearCache();
};

// Game shorthands: copies a template under parent; at a world position and rotation.
Object* Instantiate(std::string_view path, Object* parent = nullptr);
Object* Instantiate(std::string_view path, const vec3& position, const quat& rotation,
                    Object* parent = nullptr);

}  // namespace ps
