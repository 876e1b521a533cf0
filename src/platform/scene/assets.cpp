#include "platform/scene/assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/base/log.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace fs = std::filesystem;

namespace ps {

namespace {

// Finished expansions by asset path without ".json". An entry stays until ClearCache, so a file
// edited on disk is not read again before that. The transparent std::less<> lets a string_view be
// looked up without making a string.
struct Cache {
  std::map<std::string, Json, std::less<>> expanded;
};
Cache& TheCache() {
  static Cache c;
  return c;
}

// A key outside this set stops the load, so a misspelt one is reported instead of being ignored.
// "__file" is the mark that ExpandFile puts on the root of every expanded file.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "active", "tag", "layer", "position", "rotation", "scale", "components", "children",
    "template", "overrides", "__file"};
// "children" and "template" are absent: an override reaches an existing child through its path and
// adds new ones with "add_children".
const std::set<std::string, std::less<>> kOverrideKeys = {
    "name", "active", "tag", "layer", "position", "rotation", "scale", "components",
    "add_components", "add_children"};

// The last part of an asset path: "Prefabs/UI/Button" gives "Button", and a path without a slash
// gives itself.
std::string Stem(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Throws "file: object: message", leaving the object out when it is empty. It does not return, so
// callers go on as if the checked condition held.
[[noreturn]] void Fail(std::string_view file, std::string_view obj, const std::string& msg) {
  std::string m(file);
  if (!obj.empty()) m += ": " + std::string(obj);
  throw LoadError(m + ": " + msg);
}

Json ReadJsonFile(World& world, std::string_view asset_path) {
  std::string file = Assets::FilePath(world, std::string(asset_path) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(std::string(asset_path) + ".json", "", "no such asset");
  std::stringstream ss;
  ss << in.rdbuf();
  // The arguments mean no callback, no exceptions and comments allowed. A syntax error therefore
  // comes back as a discarded value, which the next line turns into a LoadError with the file's
  // name.
  Json j = Json::parse(ss.str(), nullptr, false, true);
  if (j.is_discarded()) Fail(std::string(asset_path) + ".json", "", "not valid JSON");
  if (!j.is_object()) Fail(std::string(asset_path) + ".json", "", "expected an object at the top");
  return j;
}

// Finds the description of a child by a path of names inside an expanded tree.
Json* FindNode(Json& node, std::string_view path) {
  // An empty path means the node itself, which is how an override addresses the root.
  if (path.empty()) return &node;
  size_t slash = path.find('/');
  std::string_view part = path.substr(0, slash);
  if (!node.contains("children")) return nullptr;
  for (Json& ch : node["children"]) {
    // The first child with the name is taken at each level, with no way back: for "A/B" with two
    // children named A, only the first is searched for B.
    if (ch.value("name", std::string()) == part) {
      if (slash == std::string_view::npos) return &ch;
      return FindNode(ch, path.substr(slash + 1));
    }
  }
  return nullptr;
}

// Changes an expanded tree in place. For {"Body/Hand": {"active": false}}, FindNode walks from the
// root to Body and then to Hand, and "active" is replaced there. Plain keys replace the whole
// value, "components" merges field by field, and the "add_" keys append.
void ApplyOverrides(Json& root, const Json& overrides, std::string_view file) {
  if (!overrides.is_object()) Fail(file, "", "'overrides' must be an object");
  for (auto& [path, ov] : overrides.items()) {
    Json* node = FindNode(root, path);
    if (!node) Fail(file, path, "override names no object");
    if (!ov.is_object()) Fail(file, path, "an override must be an object");
    for (auto& [key, value] : ov.items()) {
      if (!kOverrideKeys.count(key)) Fail(file, path, "unknown override key '" + key + "'");
      if (key == "components") {
        if (!value.is_object()) Fail(file, path, "'components' override must be an object");
        for (auto& [type, fields] : value.items()) {
          // Components are matched by type and the first match is the target, so a second one of
          // the same type on the object cannot be reached.
          Json* target = nullptr;
          if (node->contains("components"))
            for (Json& c : (*node)["components"])
              if (c.value("type", std::string()) == type) {
                target = &c;
                break;
              }
          if (!target) Fail(file, path, "override of component '" + type + "' that the object does not have");
          if (!fields.is_object()) Fail(file, path, "fields of '" + type + "' must be an object");
          // Fields that the override does not mention keep the template's values.
          for (auto& [f, v] : fields.items()) (*target)[f] = v;
        }
      } else if (key == "add_components") {
        for (auto& c : value) (*node)["components"].push_back(c);
      } else if (key == "add_children") {
        for (auto& c : value) (*node)["children"].push_back(c);
      } else {
        (*node)[key] = value;
      }
    }
  }
}

// Declared ahead because ExpandFile and ExpandNode call each other.
Json ExpandNode(World& world, const Json& node, std::string_view file, std::set<std::string>& stack);

// Expands one file through the cache. The stack holds the files being expanded right now, from the
// outermost inward: if A uses B and B uses A, the second request for A finds it there and fails
// instead of recursing forever. The result is returned by value, so callers can apply overrides
// without touching the cached copy.
Json ExpandFile(World& world, std::string_view path, std::set<std::string>& stack) {
  std::string p(path);
  if (stack.count(p)) Fail(p + ".json", "", "template includes itself");
  auto& cache = TheCache().expanded;
  if (auto it = cache.find(p); it != cache.end()) return it->second;
  stack.insert(p);
  Json raw = ReadJsonFile(world, p);
  std::string file = p + ".json";
  Json out;
  if (raw.contains("base")) {
    if (!raw["base"].is_string()) Fail(file, "", "'base' must be a template path");
    // A variant describes only differences, so object keys such as "components" are refused at its
    // top level and belong under "overrides".
    for (auto& [k, v] : raw.items())
      if (k != "base" && k != "name" && k != "overrides") Fail(file, "", "unknown key '" + k + "' in a variant");
    out = ExpandFile(world, raw["base"].get<std::string>(), stack);
    if (raw.contains("overrides")) ApplyOverrides(out, raw["overrides"], file);
    // Comes after the overrides, so the variant's own name wins over a root name set there.
    // Without one the variant keeps the name of its base.
    if (raw.contains("name")) out["name"] = raw["name"];
  } else {
    out = ExpandNode(world, raw, file, stack);
  }
  // Takes effect for plain templates only, since an expanded base already has a name.
  if (!out.contains("name")) out["name"] = Stem(p);
  // Marks the root as the start of a file for BuildNode. In a variant this replaces the mark of
  // the base, so errors name the variant's file.
  out["__file"] = file;
  // Taken off once finished, so the same template may appear again beside this one; only nesting
  // inside itself is an error.
  stack.erase(p);
  cache[p] = out;
  return out;
}

// Expands one object and, through recursion, its children. A node with "template" starts from that
// file's expansion and is laid over it; any other node is copied key by key.
Json ExpandNode(World& world, const Json& node, std::string_view file, std::set<std::string>& stack) {
  if (!node.is_object()) Fail(file, "", "an object description must be a JSON object");
  Json out;
  if (node.contains("template")) {
    if (!node["template"].is_string()) Fail(file, node.value("name", ""), "'template' must be a path");
    out = ExpandFile(world, node["template"].get<std::string>(), stack);
    // Runs before the node's own keys are merged. Those keys therefore win over an override of the
    // root, and override paths see the template's children but not the ones this node adds below.
    if (node.contains("overrides")) ApplyOverrides(out, node["overrides"], file);
    for (auto& [k, v] : node.items()) {
      if (k == "template" || k == "overrides") continue;
      if (!kObjectKeys.count(k)) Fail(file, node.value("name", ""), "unknown key '" + k + "'");
      if (k == "children") {
        // Children and components add to those of the template; the other keys replace its values.
        for (auto& c : v) out["children"].push_back(ExpandNode(world, c, file, stack));
      } else if (k == "components") {
        for (auto& c : v) out["components"].push_back(c);
      } else {
        out[k] = v;
      }
    }
    return out;
  }
  for (auto& [k, v] : node.items()) {
    if (!kObjectKeys.count(k)) Fail(file, node.value("name", ""), "unknown key '" + k + "'");
    if (k == "children") {
      if (!v.is_array()) Fail(file, node.value("name", ""), "'children' must be an array");
      Json kids = Json::array();
      for (auto& c : v) kids.push_back(ExpandNode(world, c, file, stack));
      out["children"] = std::move(kids);
    } else {
      out[k] = v;
    }
  }
  return out;
}

struct Builder {
  World& world;
  // Queued by field readers through the FieldContext, which points at this vector. The caller runs
  // them after the last BuildNode.
  std::vector<std::function<void()>> deferred;
  // The top object of each tree, also when it was placed under an existing parent, because the
  // test is on the path within the build and not on the parent.
  std::vector<Object*> created_roots;

  // Scene files resolve their references from the scene roots; a template's from its root.
  Object* BuildNode(const Json& node, Object* parent, Object* ref_root, std::string file,
                    const std::string& parent_path, bool scene_level = false) {
    bool own_root = node.contains("__file");
    if (own_root) {
      file = node["__file"].get<std::string>();
      scene_level = false;
    }
    std::string name = node.value("name", std::string("Object"));
    std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    Object* o = world.CreateObject(name, parent, false);
    if (parent_path.empty()) created_roots.push_back(o);
    if (own_root || (!ref_root && !scene_level)) ref_root = o;
    auto vec = [&](const char* key, vec3 def) {
      if (!node.contains(key)) return def;
      FieldContext c{file, path, key, ref_root, o, &deferred};
      vec3 v = def;
      ReadField(node[key], c, v);
      return v;
    };
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) Fail(file, path, "'active' must be true or false");
      o->SetActive(node["active"].get<bool>());
    }
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) Fail(file, path, "'tag' must be a text");
      o->SetTag(node["tag"].get<std::string>());
    }
    if (node.contains("layer")) {
      if (!node["layer"].is_number_integer()) Fail(file, path, "'layer' must be a whole number");
      o->SetLayer(node["layer"].get<int>());
    }
    o->transform().SetLocalPosition(vec("position", vec3(0)));
    o->transform().SetLocalRotation(Euler(vec("rotation", vec3(0))));
    o->transform().SetLocalScale(vec("scale", vec3(1)));
    if (node.contains("components")) {
      if (!node["components"].is_array()) Fail(file, path, "'components' must be an array");
      for (const Json& cj : node["components"]) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          Fail(file, path, "a component needs a \"type\"");
        std::string type_name = cj["type"].get<std::string>();
        const TypeInfo* type = o->world().GetRegistry().Find(type_name);
        if (!type) Fail(file, path, "unknown component type '" + type_name + "'");
        Component* comp = o->AddByType(*type);
        for (auto& [key, value] : cj.items()) {
          if (key == "type") continue;
          if (key == "enabled") {
            if (!value.is_boolean()) Fail(file, path, type_name + ".enabled must be true or false");
            comp->SetEnabled(value.get<bool>());
            continue;
          }
          const FieldReader* reader = type->FindField(key);
          if (!reader) Fail(file, path, "component '" + type_name + "' has no field '" + key + "'");
          FieldContext c{file, path, type_name + "." + key, ref_root, o, &deferred};
          (*reader)(*comp, JsonValue(&value), c);
        }
      }
    }
    if (node.contains("children"))
      for (const Json& ch : node["children"]) BuildNode(ch, o, ref_root, file, path, scene_level);
    return o;
  }

  // Undoes a failed load. The pointers are dropped as well, so a second call does nothing.
  void Abort() {
    for (Object* r : created_roots) world.DestroyNow(r);
    created_roots.clear();
  }
};

}  // namespace

// A variable that is set but empty counts as not set.
std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("PAWSTRIKE_ASSETS"); env && *env) return env;
  return PS_ASSETS_DIR;
}

std::string Assets::FilePath(World& world, std::string_view relative) {
  return (fs::path(world.AssetsDir()) / fs::path(std::string(relative))).string();
}

// Checks only that the file is there, not that it can be parsed or expanded.
bool Assets::Exists(World& world, std::string_view path) {
  return fs::exists(FilePath(world, std::string(path) + ".json"));
}

bool Assets::IsSceneName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
  });
}

bool Assets::HasScene(const std::string& assets_dir, std::string_view name) {
  std::error_code ec;
  return IsSceneName(name) &&
         fs::is_regular_file(fs::path(assets_dir) / "Scenes" / (std::string(name) + ".json"), ec);
}

std::vector<std::string> Assets::SceneNames(const std::string& assets_dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(assets_dir) / "Scenes", ec))
    if (e.path().extension() == ".json" && IsSceneName(e.path().stem().string()))
      out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

void Assets::ClearCache() { TheCache().expanded.clear(); }

const Json& ExpandedAsset(World& world, std::string_view path) {
  auto& cache = TheCache().expanded;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::set<std::string> stack;
  ExpandFile(world, path, stack);
  return cache.find(path)->second;
}

namespace {

// Where a copy's root goes in the world, set before its creation steps run.
struct Placement {
  vec3 position;
  quat rotation;
};

// The order matters: the whole tree is built, the root is placed, references are resolved, and
// then the creation steps run, so OnCreate already sees the final position and bound targets.
Object* BuildPlaced(World& world, const Json& description, std::string_view file_label,
                    Object* parent, std::string* error, const Placement* placement) {
  Builder b{world, {}, {}};
  try {
    std::set<std::string> stack;
    // A description that carries the mark comes out of the cache fully expanded; an inline one
    // still has to go through ExpandNode.
    Json expanded = description.contains("__file") ? description
                                                     : ExpandNode(world, description, file_label, stack);
    // Gives an inline description a file of its own, so its root becomes the start of its
    // references, as with a template.
    if (!expanded.contains("__file")) expanded["__file"] = std::string(file_label);
    Object* root = b.BuildNode(expanded, parent, nullptr, std::string(file_label), "");
    if (placement) {
      // Replaces the position and rotation from the description with world values; the scale from
      // the description stays.
      root->transform().SetPosition(placement->position);
      root->transform().SetRotation(placement->rotation);
    }
    for (auto& d : b.deferred) d();
    world.RunCreation(root);
    return root;
  } catch (const LoadError& e) {
    b.Abort();
    if (error) *error = e.what();
    LogError(e.what());
    return nullptr;
  } catch (const Json::exception& e) {
    b.Abort();
    std::string msg = std::string(file_label) + ": " + e.what();
    if (error) *error = msg;
    LogError(msg);
    return nullptr;
  }
}

Object* InstantiatePlaced(World& world, std::string_view path, Object* parent, std::string* error,
                          const Placement* placement) {
  try {
    const Json& desc = ExpandedAsset(world, path);
    Json copy = desc;
    copy["name"] = Stem(path) + "(Clone)";
    return BuildPlaced(world, copy, std::string(path) + ".json", parent, error, placement);
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    LogError(e.what());
    return nullptr;
  }
}

}  // namespace

Object* BuildFromJson(World& world, const Json& description, std::string_view file_label,
                      Object* parent, std::string* error) {
  return BuildPlaced(world, description, file_label, parent, error, nullptr);
}

Object* Assets::Instantiate(World& world, std::string_view path, Object* parent,
                            std::string* error) {
  return InstantiatePlaced(world, path, parent, error, nullptr);
}

Object* Assets::Instantiate(World& world, std::string_view path, const vec3& position,
                            const quat& rotation, Object* parent, std::string* error) {
  Placement placement{position, rotation};
  return InstantiatePlaced(world, path, parent, error, &placement);
}

// Loads all objects of a scene or none. Unlike the template functions it does not log: the message
// goes only to error, and the caller has to report it.
bool Assets::LoadScene(World& world, std::string_view name, std::string* error) {
  std::string path = "Scenes/" + std::string(name);
  Builder b{world, {}, {}};
  try {
    Json raw = ReadJsonFile(world, path);
    std::string file = path + ".json";
    for (auto& [k, v] : raw.items())
      if (k != "objects") Fail(file, "", "unknown key '" + k + "' in a scene");
    if (!raw.contains("objects") || !raw["objects"].is_array()) Fail(file, "", "a scene needs \"objects\"");
    // Every object is expanded before the first is built, so a bad template is found while the
    // world is still untouched.
    std::vector<Json> expanded;
    std::set<std::string> stack;
    for (auto& o : raw["objects"]) {
      Json e = ExpandNode(world, o, file, stack);
      expanded.push_back(std::move(e));
    }
    std::vector<Object*> roots;
    for (auto& e : expanded) {
        roots.push_back(b.BuildNode(e, nullptr, nullptr, file, "", true));
    }
    // References are resolved across all roots before any creation step, so the order of objects
    // in the file does not limit what they can refer to.
    for (auto& d : b.deferred) d();
    for (Object* r : roots) world.RunCreation(r);
    return true;
  } catch (const LoadError& e) {
    b.Abort();
    if (error) *error = e.what();
    return false;
  } catch (const Json::exception& e) {
    b.Abort();
    if (error) *error = std::string(path) + ".json: " + e.what();
    return false;
  }
}

// Returns names in the form that Instantiate takes: "Prefabs/UI/Button.json" under the root
// becomes "Prefabs/UI/Button". A missing folder gives an empty list.
std::vector<std::string> Assets::ListTemplates(World& world) {
  std::vector<std::string> out;
  fs::path root(world.AssetsDir());
  if (!fs::exists(root)) return out;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    fs::path rel = fs::relative(entry.path(), root);
    std::string s = rel.replace_extension().generic_string();
    // Scenes and templates; other JSON files (manifests) are data of their own.
    if (s.rfind("Scenes/", 0) == 0 || s.rfind("Prefabs/", 0) == 0) out.push_back(s);
  }
  // Directory iteration has no defined order; sorting makes the list the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Field types of the loader ----

void FieldContext::Fail(const std::string& message) const {
  throw LoadError(file + ": " + object_path + ": " + field + ": " + message);
}

// A leading slash, or a null ref_root as in a scene's own objects, searches the whole world; other
// paths start at the file's root object.
Object* FieldContext::Resolve(const std::string& path) const {
  if (!ref_root || (!path.empty() && path[0] == '/')) return self->world().FindByPath(path);
  return ref_root->Find(path);
}

void FieldCodec<TemplateRef>::Read(const JsonValue& v, FieldContext& c, TemplateRef& out) {
  const Json& j = AsJson(v);
  if (j.is_null()) {
    out.path.clear();
    return;
  }
  if (!j.is_string()) c.Fail("expected a template path");
  out.path = j.get<std::string>();
  if (!Assets::Exists(c.self->world(), out.path)) c.Fail("no template '" + out.path + "'");
}

void FieldCodec<Binding>::Read(const JsonValue& v, FieldContext& c, Binding& out) {
  const Json& j = AsJson(v);
  if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
    c.Fail("a binding is {\"target\": path, \"method\": name, \"arg\"?: value}");
  for (auto& [k, v] : j.items())
    if (k != "target" && k != "method" && k != "arg" && k != "component") c.Fail("unknown binding key '" + k + "'");
  out.method = j["method"].get<std::string>();
  if (j.contains("component")) out.component = j["component"].get<std::string>();
  if (j.contains("arg")) {
    const Json& a = j["arg"];
    out.has_arg = true;
    if (a.is_number_integer()) out.arg = MethodArg(a.get<int>());
    else if (a.is_number()) out.arg = MethodArg(a.get<float>());
    else if (a.is_string()) out.arg = MethodArg(a.get<std::string>());
    else c.Fail("a binding's argument is a number or a text");
  }
  std::string path = j.value("target", std::string());
  FieldContext copy = c;
  Binding* slot = &out;
  c.Defer([copy, path, slot] {
    Object* o = path.empty() ? copy.self : copy.Resolve(path);
    if (!o) copy.Fail("binding target '" + path + "' not found");
    bool found = false;
    for (auto& comp : o->Components()) {
      if (!slot->component.empty() && comp->Type() && comp->Type()->name != slot->component) continue;
      if (comp->HasMethod(slot->method)) found = true;
    }
    if (!found) copy.Fail("no component of '" + o->Name() + "' has a method '" + slot->method + "'");
    slot->target = Handle<Object>(o);
  });
}

bool Binding::Invoke() const { return has_arg ? Invoke(arg) : Invoke(MethodArg{}); }

// Calls the method on every matching component of the target and returns whether at least one call
// succeeded.
bool Binding::Invoke(const MethodArg& value) const {
  Object* o = target.Get();
  if (!o) {
    LogError("binding '" + method + "': its target is gone");
    return false;
  }
  bool any = false;
  // A called method may destroy the object or change its components. The handle ends the loop when
  // the object is gone, and indexing afresh on each pass avoids iterators that a changed list
  // would invalidate.
  Handle<Object> keep(o);
  for (size_t i = 0; i < o->Components().size() && keep; ++i) {
    Component* comp = o->Components()[i].get();
    if (comp->IsDestroyed()) continue;
    if (!component.empty() && comp->Type() && comp->Type()->name != component) continue;
    if (!comp->HasMethod(method)) continue;
    // The call stands first on purpose: with "any ||" in front, the components after the first
    // success would be skipped.
    any = comp->Call(method, value) || any;
  }
  if (!any) LogError("binding '" + method + "' found no component to call on '" + o->Name() + "'");
  return any;
}

namespace {
bool Named(const TemplateRef& t) {
  if (!t.path.empty()) return true;
  LogError("instantiate: empty template reference");
  return false;
}
}  // namespace

// Needs a current world. An empty reference is logged and gives null.
Object* TemplateRef::Instantiate(Object* parent) const {
  return Named(*this) ? Assets::Instantiate(*World::Current(), path, parent) : nullptr;
}

Object* TemplateRef::Instantiate(const vec3& position, const quat& rotation, Object* parent) const {
  return Named(*this) ? Assets::Instantiate(*World::Current(), path, position, rotation, parent)
                      : nullptr;
}

Object* Instantiate(std::string_view path, Object* parent) {
  return Assets::Instantiate(*World::Current(), path, parent);
}

Object* Instantiate(std::string_view path, const vec3& position, const quat& rotation,
                    Object* parent) {
  return Assets::Instantiate(*World::Current(), path, position, rotation, parent);
}

}  // namespace ps
