#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/scene/handle.h"

namespace ps {

class Object;
class Transform;
class World;
class Routine;
struct RoutineId;
struct Collision;
class Collider;
struct TypeInfo;

// The argument of a method called by name: none, a float, an int or a string.
struct MethodArg {
  std::variant<std::monostate, float, int, std::string> value;
  MethodArg() = default;
  MethodArg(float f) : value(f) {}
  MethodArg(int i) : value(i) {}
  MethodArg(std::string s) : value(std::move(s)) {}
  MethodArg(const char* s) : value(std::string(s)) {}
};

// Behaviour attached to an object, driven by the frame's callbacks.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const;
  const TypeInfo* Type() const { return type_; }
  const std::shared_ptr<Life>& LifeToken() const { return life_; }

  // Callbacks.
  virtual void OnCreate() {}           // creation step, inside the instantiation
  virtual void OnStart() {}            // before the first frame step
  virtual void OnFrame() {}            // frame step
  virtual void OnLateFrame() {}        // after all frame steps and routines
  virtual void OnEnabled() {}          // became active and enabled
  virtual void OnDisabled() {}         // stopped being active and enabled
  virtual void OnDestroyed() {}        // last callback
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Routines belong to this component and end with it.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls a registered method of this component by name; false if it has none of that name
  // or the argument does not fit.
  bool Call(std::string_view method, const MethodArg& arg = {});
  bool HasMethod(std::string_view method) const;

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // creation step ran
  bool started_ = false;     // start step ran
  bool live_ = false;        // OnEnabled reported and not yet OnDisabled
  std::uint64_t seq_ = 0;    // creation order
  std::uint64_t frame_created_ = 0;
  std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

// ---- Reflection: component types, fields and methods callable by name ----

class FieldContext;
using FieldReader = std::function<void(Component&, const void* json, FieldContext&)>;
using MethodInvoker = std::function<bool(Component&, const MethodArg&)>;

struct MethodInfo {
  MethodInvoker invoke;
  int arg_kind = 0;  // 0 none, 1 float, 2 int, 3 string
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  int execution_order = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldReader, std::less<>> fields;
  std::map<std::string, MethodInfo, std::less<>> methods;
  const TypeInfo* base = nullptr;
  std::type_index base_type{typeid(void)};  // resolved when a world starts

  const FieldReader* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
};

class Registry {
 public:
  static Registry& Get();
  TypeInfo& Add(std::string name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;
  // Links each type to its registered base (static registration order is unknown).
  void LinkBases();

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
  std::map<std::type_index, TypeInfo*> by_type_;
};

template <typename T>
const TypeInfo* TypeOf() {
  return Registry::Get().Find(std::type_index(typeid(T)));
}

// ---- Object template members that need Component complete ----

}  // namespace ps
