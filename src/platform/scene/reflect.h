#pragma once
// Component types as data sees them: the field kinds a component declares, template
// references, bindings, named methods, and the TypeBuilder that a component's
// `static void Describe(TypeBuilder<T>&)` fills. The JSON library stays out of this header:
// codecs read a JsonValue through the functions below, defined with the loader
// (platform/scene/json.h is for the few files that parse JSON themselves).
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace ps {

// Thrown only inside the loader and caught at its boundary; the message names the file,
// the object path and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value of a description file, as a codec receives it.
class JsonValue {
 public:
  explicit JsonValue(const void* json) : json_(json) {}
  const void* Raw() const { return json_; }
  bool IsArray() const;
  // The elements of an array.
  std::size_t Size() const;
  JsonValue operator[](std::size_t i) const;

 private:
  const void* json_;
};

// A template by asset path ("Prefabs/Ui/DialogContinue"), checked to exist when loaded.
struct TemplateRef {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  // Copies the template under parent (or at the scene root); nullptr and a logged error on failure.
  Object* Instantiate(Object* parent = nullptr) const;
  // The same with the copy at a world position and rotation before its creation steps run.
  Object* Instantiate(const vec3& position, const quat& rotation, Object* parent = nullptr) const;
};

// A method of a component called by name, as a button's click binding.
struct Binding {
  Handle<Object> target;
  std::string component;  // optional: only that component type
  std::string method;
  MethodArg arg;
  bool has_arg = false;
  // Calls it; an argument given by the caller takes the place of the bound one.
  bool Invoke() const;
  bool Invoke(const MethodArg& value) const;
};

class FieldContext {
 public:
  std::string file;
  std::string object_path;
  std::string field;
  Object* ref_root = nullptr;   // relative references start here
  Object* self = nullptr;       // the object that carries the component
  std::vector<std::function<void()>>* deferred = nullptr;

  [[noreturn]] void Fail(const std::string& message) const;
  // Resolves a reference after the whole tree stands ("/x/y" from a scene root).
  Object* Resolve(const std::string& path) const;
  void Defer(std::function<void()> f) const { deferred->push_back(std::move(f)); }
};

// Readers of plain values; each fails through the context when the value is of another kind.
namespace detail {
long long ReadInteger(const JsonValue& j, FieldContext& c);
double ReadNumber(const JsonValue& j, FieldContext& c);
// By number, or by name where `names` lists them.
int ReadEnum(const JsonValue& j, FieldContext& c, const std::vector<std::string>* names);
// The element count of an array.
std::size_t ReadArraySize(const JsonValue& j, FieldContext& c);
// An object path: `found` gets the object there once the whole tree stands (failing when
// there is none), or nullptr at once for null.
using ObjectFound = std::function<void(Object*, const FieldContext&, const std::string& path)>;
void ReadObjectPath(const JsonValue& j, FieldContext& c, ObjectFound found);
}  // namespace detail

// How a field type is read from a description. Subsystems add their own specialisations,
// declared in their headers and defined in their .cpp files.
template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static void Read(const JsonValue& j, FieldContext& c, bool& out);
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const JsonValue& j, FieldContext& c, T& out) {
    out = static_cast<T>(detail::ReadInteger(j, c));
  }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const JsonValue& j, FieldContext& c, T& out) {
    out = static_cast<T>(detail::ReadNumber(j, c));
  }
};

// Enumerations by number, or by name where EnumNames<E> lists them.
template <typename E>
struct EnumNames {
  static const std::vector<std::string>* Names() { return nullptr; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const JsonValue& j, FieldContext& c, T& out) {
    out = static_cast<T>(detail::ReadEnum(j, c, EnumNames<T>::Names()));
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const JsonValue& j, FieldContext& c, std::string& out);
};

template <>
struct FieldCodec<vec2> {
  static void Read(const JsonValue& j, FieldContext& c, vec2& o);
};
template <>
struct FieldCodec<vec3> {
  static void Read(const JsonValue& j, FieldContext& c, vec3& o);
};
// vec4 doubles as Color: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<vec4> {
  static void Read(const JsonValue& j, FieldContext& c, vec4& o);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<quat> {
  static void Read(const JsonValue& j, FieldContext& c, quat& o);
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Read(const JsonValue& j, FieldContext& c, std::vector<T>& out) {
    const std::size_t n = detail::ReadArraySize(j, c);
    out.clear();
    out.resize(n);
    std::string base = c.field;
    for (std::size_t i = 0; i < n; ++i) {
      c.field = base + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], c, out[i]);
    }
    c.field = base;
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const JsonValue& j, FieldContext& c, TemplateRef& out);
};

template <>
struct FieldCodec<Binding> {
  static void Read(const JsonValue& j, FieldContext& c, Binding& out);
};

// A reference to an object, or to a component on it, by path.
template <>
struct FieldCodec<Handle<Object>> {
  static void Read(const JsonValue& j, FieldContext& c, Handle<Object>& out);
};

template <typename T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const JsonValue& j, FieldContext& c, Handle<T>& out) {
    Handle<T>* slot = &out;
    detail::ReadObjectPath(j, c,
                           [slot](Object* o, const FieldContext& at, const std::string& path) {
                             T* t = o ? o->Get<T>() : nullptr;
                             if (o && !t) at.Fail("object '" + path + "' has no such component");
                             *slot = Handle<T>(t);
                           });
  }
};

namespace detail {
// A named method of component type T: a member function of T or of a class T derives from.
template <typename T, typename B, typename F>
MethodInfo MakeMethod(F B::*fn) {
  static_assert(std::is_base_of_v<B, T>, "a named method is a member of the type or of its base");
  MethodInfo m;
  using Fn = F B::*;
  if constexpr (std::is_invocable_v<Fn, T&>) {
    m.arg_kind = 0;
    m.invoke = [fn](Component& c, const MethodArg&) {
      (static_cast<T&>(c).*fn)();
      return true;
    };
  } else if constexpr (std::is_invocable_v<Fn, T&, float> &&
                       !std::is_invocable_v<Fn, T&, std::string>) {
    constexpr bool takes_int = std::is_invocable_v<Fn, T&, int> && std::is_same_v<F, void(int)>;
    m.arg_kind = takes_int ? 2 : 1;
    m.invoke = [fn](Component& c, const MethodArg& a) {
      if (auto* f = std::get_if<float>(&a.value)) {
        if constexpr (takes_int)
          (static_cast<T&>(c).*fn)(static_cast<int>(*f));
        else
          (static_cast<T&>(c).*fn)(*f);
        return true;
      }
      if (auto* i = std::get_if<int>(&a.value)) {
        if constexpr (takes_int)
          (static_cast<T&>(c).*fn)(*i);
        else
          (static_cast<T&>(c).*fn)(static_cast<float>(*i));
        return true;
      }
      return false;
    };
  } else if constexpr (std::is_invocable_v<Fn, T&, std::string>) {
    m.arg_kind = 3;
    m.invoke = [fn](Component& c, const MethodArg& a) {
      if (auto* s = std::get_if<std::string>(&a.value)) {
        (static_cast<T&>(c).*fn)(*s);
        return true;
      }
      return false;
    };
  } else {
    static_assert(sizeof(F) == 0, "a named method takes nothing, a float, an int or a text");
  }
  return m;
}
}  // namespace detail

// What every TypeBuilder does whatever its type.
class TypeBuilderBase {
 protected:
  TypeBuilderBase(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}
  FieldReader& NewField(const char* name);
  void AddMethod(const char* name, MethodInfo method);
  void SetBase(std::type_index base);
  void SetOrder(int execution_order);

 private:
  Registry& registry_;
  TypeInfo& info_;
};

// What a component type's Describe sets: its fields, named methods, base and execution order.
// Fields and methods may be members of T or of a class T derives from.
template <typename T>
class TypeBuilder : private TypeBuilderBase {
 public:
  TypeBuilder(Registry& registry, TypeInfo& info) : TypeBuilderBase(registry, info) {}
  template <typename F, typename B>
  TypeBuilder& Field(const char* name, F B::*member) {
    static_assert(std::is_base_of_v<B, T> && !std::is_function_v<F>);
    NewField(name) = [member](Component& c, const JsonValue& j, FieldContext& ctx) {
      FieldCodec<F>::Read(j, ctx, static_cast<T&>(c).*member);
    };
    return *this;
  }
  // A field read by a custom function.
  TypeBuilder& Custom(const char* name,
                      std::function<void(T&, const JsonValue&, FieldContext&)> f) {
    NewField(name) = [f](Component& c, const JsonValue& j, FieldContext& ctx) {
      f(static_cast<T&>(c), j, ctx);
    };
    return *this;
  }
  template <typename F, typename B>
  TypeBuilder& Method(const char* name, F B::*fn) {
    AddMethod(name, detail::MakeMethod<T>(fn));
    return *this;
  }
  // The registered type whose fields and methods this one inherits; it must be registered
  // before this one.
  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    SetBase(std::type_index(typeid(B)));
    return *this;
  }
  TypeBuilder& Order(int execution_order) {
    SetOrder(execution_order);
    return *this;
  }
};

namespace detail {
template <typename T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };
}  // namespace detail

template <typename T, typename... Bound>
TypeBuilder<T> Registry::AddComponent(std::string name, Bound... bound) {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(std::is_constructible_v<T, const Bound&...>,
                "the class is made from the arguments bound to its name");
  TypeInfo& info = NewType(std::move(name), std::type_index(typeid(T)), sizeof...(Bound) > 0);
  info.create = [bound...] { return std::unique_ptr<Component>(new T(bound...)); };
  info.has_frame_step = kHasFrameStep<T>;
  info.has_late_step = kHasLateStep<T>;
  TypeBuilder<T> b(*this, info);
  if constexpr (detail::Describable<T>) T::Describe(b);
  return b;
}

}  // namespace ps
