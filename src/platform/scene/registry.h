#pragma once
// What each module adds to the program: component types, systems with the frame phases they
// join, command-line options and resets of process-wide state. Every module has one
// registration function (RegisterPlatform, RegisterCore, ...) that fills a Registry; the
// program and the test harness call them in a fixed order and make their worlds from it.
// Nothing registers itself from a static initialiser.
//
// Mistakes are found at registration and throw RegistryError, naming both sides of a clash:
// a component type, system or option name given twice, one class under two names without
// an argument bound to each, a field
// or named method given twice in one type, a base registered after the type that names it,
// two systems at one order in one phase.
//
// Components are added with AddComponent (defined in reflect.h, which also has the
// TypeBuilder that Describe receives); systems with AddSystem (defined in world.h). One class
// may stand under several names, each with its own constructor arguments bound to it:
//   r.AddComponent<ShopItemPage>("UiShopGlove", std::cref(shop::Glove));
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace ps {

class Component;
class System;
class World;
class FieldContext;
class JsonValue;
struct MethodArg;
enum class Phase : int;
template <typename T>
class TypeBuilder;

class RegistryError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The readable C++ name of a type, for messages ("ps::UiShadow").
std::string TypeName(std::type_index type);

using FieldReader = std::function<void(Component&, const JsonValue&, FieldContext&)>;
using MethodInvoker = std::function<bool(Component&, const MethodArg&)>;

struct MethodInfo {
  MethodInvoker invoke;
  int arg_kind = 0;  // 0 none, 1 float, 2 int, 3 string
};

// A registered component type: its data name, fields, named methods and frame steps.
struct TypeInfo {
  std::string name;  // as data files write it
  std::type_index type{typeid(void)};
  int execution_order = 0;      // lower takes its frame steps first
  bool has_frame_step = false;  // the class overrides OnFrame
  bool has_late_step = false;   // the class overrides OnLateFrame
  bool bound = false;           // made with arguments bound to this name
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldReader, std::less<>> fields;
  std::map<std::string, MethodInfo, std::less<>> methods;
  const TypeInfo* base = nullptr;  // fields and methods are inherited from it

  const FieldReader* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // This type or one derived from it.
  bool IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return false;
  }
};

// A registered system: every world makes one and runs it in the phases it joined, each
// at an order unique within that phase (lower runs first).
struct SystemInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<System>(World&)> create;
  std::vector<std::pair<Phase, int>> phases;
};

// A command-line option of the program.
struct OptionSpec {
  std::string name;   // "--frames"
  std::string value;  // "N", or empty for a flag
  std::string help;
  std::function<bool(const std::string& value, std::string* error)> apply;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers component type T under `name` and runs `T::Describe(TypeBuilder<T>&)` when T
  // has one. Each component made under the name is T(bound...); a class registered with
  // bound arguments may be registered again under other names with arguments of their own.
  // Defined in reflect.h.
  template <typename T, typename... Bound>
  TypeBuilder<T> AddComponent(std::string name, Bound... bound);

  // Registers system T (made with T(World&)) for the given phases, each with its order.
  // Only the phases with a system hook may be named (see Phase in world.h), T must
  // override the hook of each phase it names and name each phase whose hook it overrides.
  // Defined in world.h.
  template <typename T>
  void AddSystem(std::string name, std::initializer_list<std::pair<Phase, int>> phases);

  void AddOption(OptionSpec option);
  // Puts process-wide state back to how it was at start (tests call ResetStatics between
  // cases). Resets run in the order they were added.
  void AddReset(std::function<void()> reset);

  const TypeInfo* Find(std::string_view name) const;
  // The type of a class; nullptr when the class stands under several names.
  const TypeInfo* Find(std::type_index type) const;
  template <typename T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // In registration order.
  const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return types_; }
  const std::vector<SystemInfo>& Systems() const { return systems_; }
  const std::vector<OptionSpec>& Options() const { return options_; }
  void ResetStatics() const;

  // Used by AddComponent, AddSystem and TypeBuilder.
  TypeInfo& NewType(std::string name, std::type_index type, bool bound);
  void NewSystem(SystemInfo system);
  const TypeInfo& BaseOf(const TypeInfo& derived, std::type_index base) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, const TypeInfo*, std::less<>> types_by_name_;
  std::map<std::type_index, const TypeInfo*> types_by_type_;
  std::vector<SystemInfo> systems_;
  std::vector<OptionSpec> options_;
  std::vector<std::function<void()>> resets_;
};

}  // namespace ps
