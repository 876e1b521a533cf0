#pragma once
// Component types as data sees them: how fields are read from JSON, named methods, and the
// TypeBuilder that a component's `static void Describe(TypeBuilder<T>&)` fills.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace ps {

using Json = nlohmann::json;

// Thrown only inside the loader and caught at its boundary; the message names the file,
// the object path and the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// How a field type is read from JSON. Subsystems add their own specialisations.
template <typename T, typename Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, FieldContext& c, bool& out) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) out = j.get<int>() == 1;
    else c.Fail("expected true or false");
  }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, FieldContext& c, T& out) {
    if (!j.is_number_integer()) c.Fail("expected a whole number");
    out = j.get<T>();
  }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, FieldContext& c, T& out) {
    if (!j.is_number()) c.Fail("expected a number");
    out = j.get<T>();
  }
};

// Enumerations by number, or by name where EnumNames<E> lists them.
template <typename E>
struct EnumNames {
  static const std::vector<std::string>* Names() { return nullptr; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Json& j, FieldContext& c, T& out) {
    if (j.is_number_integer()) {
      out = static_cast<T>(j.get<int>());
      return;
    }
    if (j.is_string()) {
      if (auto* names = EnumNames<T>::Names()) {
        for (size_t i = 0; i < names->size(); ++i)
          if ((*names)[i] == j.get<std::string>()) {
            out = static_cast<T>(i);
            return;
          }
        c.Fail("unknown value '" + j.get<std::string>() + "'");
      }
    }
    c.Fail("expected an enumeration value");
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, FieldContext& c, std::string& out) {
    if (!j.is_string()) c.Fail("expected a text");
    out = j.get<std::string>();
  }
};

template <int N>
void ReadFloats(const Json& j, FieldContext& c, float* out, int min_count = N) {
  if (!j.is_array() || static_cast<int>(j.size()) < min_count || static_cast<int>(j.size()) > N)
    c.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) c.Fail("expected numbers");
    out[i] = j[i].get<float>();
  }
}

template <>
struct FieldCodec<vec2> {
  static void Read(const Json& j, FieldContext& c, vec2& o) { ReadFloats<2>(j, c, &o.x); }
};
template <>
struct FieldCodec<vec3> {
  static void Read(const Json& j, FieldContext& c, vec3& o) { ReadFloats<3>(j, c, &o.x); }
};
// vec4 doubles as Color: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<vec4> {
  static void Read(const Json& j, FieldContext& c, vec4& o);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<quat> {
  static void Read(const Json& j, FieldContext& c, quat& o) {
    vec3 e(0);
    ReadFloats<3>(j, c, &e.x);
    o = Euler(e);
  }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, FieldContext& c, std::vector<T>& out) {
    if (!j.is_array()) c.Fail("expected an array");
    out.clear();
    out.resize(j.size());
    std::string base = c.field;
    for (size_t i = 0; i < j.size(); ++i) {
      c.field = base + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], c, out[i]);
    }
    c.field = base;
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(const Json& j, FieldContext& c, TemplateRef& out);
};

template <>
struct FieldCodec<Binding> {
  static void Read(const Json& j, FieldContext& c, Binding& out);
};

// A reference to an object, or to a component on it, by path.
template <>
struct FieldCodec<Handle<Object>> {
  static void Read(const Json& j, FieldContext& c, Handle<Object>& out) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_string()) c.Fail("expected an object path");
    std::string path = j.get<std::string>();
    FieldContext copy = c;
    Handle<Object>* slot = &out;
    c.Defer([copy, path, slot] {
      Object* o = copy.Resolve(path);
      if (!o) copy.Fail("no object at '" + path + "'");
      *slot = Handle<Object>(o);
    });
  }
};

template <typename T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, FieldContext& c, Handle<T>& out) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_string()) c.Fail("expected an object path");
    std::string path = j.get<std::string>();
    FieldContext copy = c;
    Handle<T>* slot = &out;
    c.Defer([copy, path, slot] {
      Object* o = copy.Resolve(path);
      if (!o) copy.Fail("no object at '" + path + "'");
      T* t = o->Get<T>();
      if (!t) copy.Fail("object '" + path + "' has no such component");
      *slot = Handle<T>(t);
    });
  }
};

namespace detail {
template <typename C, typename F>
MethodInfo MakeMethod(F C::*fn) {
  MethodInfo m;
  using Fn = F C::*;
  if constexpr (std::is_invocable_v<Fn, C&>) {
    m.arg_kind = 0;
    m.invoke = [fn](Component& c, const MethodArg& a) {
      (void)a;
      (static_cast<C&>(c).*fn)();
      return true;
    };
  } else if constexpr (std::is_invocable_v<Fn, C&, float> && !std::is_invocable_v<Fn, C&, std::string>) {
    constexpr bool takes_int = std::is_invocable_v<Fn, C&, int> && std::is_same_v<F, void(int)>;
    m.arg_kind = takes_int ? 2 : 1;
    m.invoke = [fn](Component& c, const MethodArg& a) {
      if (auto* f = std::get_if<float>(&a.value)) {
        if constexpr (takes_int) (static_cast<C&>(c).*fn)(static_cast<int>(*f));
        else (static_cast<C&>(c).*fn)(*f);
        return true;
      }
      if (auto* i = std::get_if<int>(&a.value)) {
        if constexpr (takes_int) (static_cast<C&>(c).*fn)(*i);
        else (static_cast<C&>(c).*fn)(static_cast<float>(*i));
        return true;
      }
      return false;
    };
  } else if constexpr (std::is_invocable_v<Fn, C&, std::string>) {
    m.arg_kind = 3;
    m.invoke = [fn](Component& c, const MethodArg& a) {
      if (auto* s = std::get_if<std::string>(&a.value)) {
        (static_cast<C&>(c).*fn)(*s);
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

// What a component type's Describe sets: its fields, named methods, base and execution order.
template <typename T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}
  template <typename F>
  TypeBuilder& Field(const char* name, F T::*member) {
    NewField(name) = [member](Component& c, const void* j, FieldContext& ctx) {
      FieldCodec<F>::Read(*static_cast<const Json*>(j), ctx, static_cast<T&>(c).*member);
    };
    return *this;
  }
  // A field read by a custom function.
  TypeBuilder& Custom(const char* name, std::function<void(T&, const Json&, FieldContext&)> f) {
    NewField(name) = [f](Component& c, const void* j, FieldContext& ctx) {
      f(static_cast<T&>(c), *static_cast<const Json*>(j), ctx);
    };
    return *this;
  }
  template <typename F>
  TypeBuilder& Method(const char* name, F T::*fn) {
    if (info_.methods.count(name))
      throw RegistryError("'" + info_.name + "' names two methods '" + name + "'");
    info_.methods[name] = detail::MakeMethod<T>(fn);
    return *this;
  }
  // The registered type whose fields and methods this one inherits; it must be registered
  // before this one.
  template <typename B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    info_.base = &registry_.BaseOf(info_, std::type_index(typeid(B)));
    return *this;
  }
  TypeBuilder& Order(int execution_order) {
    info_.execution_order = execution_order;
    return *this;
  }

 private:
  FieldReader& NewField(const char* name) {
    if (info_.fields.count(name))
      throw RegistryError("'" + info_.name + "' names two fields '" + name + "'");
    return info_.fields[name];
  }
  Registry& registry_;
  TypeInfo& info_;
};

namespace detail {
template <typename T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };
}  // namespace detail

template <typename T>
TypeBuilder<T> Registry::AddComponent(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  TypeInfo& info = NewType(std::move(name), std::type_index(typeid(T)));
  info.create = [] { return std::unique_ptr<Component>(new T()); };
  info.has_frame_step = kHasFrameStep<T>;
  info.has_late_step = kHasLateStep<T>;
  TypeBuilder<T> b(*this, info);
  if constexpr (detail::Describable<T>) T::Describe(b);
  return b;
}

}  // namespace ps
