#include "platform/scene/reflect.h"

#include "platform/scene/json.h"

namespace ps {

bool JsonValue::IsArray() const { return AsJson(*this).is_array(); }
std::size_t JsonValue::Size() const { return AsJson(*this).size(); }
JsonValue JsonValue::operator[](std::size_t i) const { return JsonValue(&AsJson(*this)[i]); }

namespace detail {

long long ReadInteger(const JsonValue& v, FieldContext& c) {
  const Json& j = AsJson(v);
  if (!j.is_number_integer()) c.Fail("expected a whole number");
  return j.get<long long>();
}

double ReadNumber(const JsonValue& v, FieldContext& c) {
  const Json& j = AsJson(v);
  if (!j.is_number()) c.Fail("expected a number");
  return j.get<double>();
}

int ReadEnum(const JsonValue& v, FieldContext& c, const std::vector<std::string>* names) {
  const Json& j = AsJson(v);
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_string() && names) {
    const std::string& s = j.get_ref<const std::string&>();
    for (size_t i = 0; i < names->size(); ++i)
      if ((*names)[i] == s) return static_cast<int>(i);
    c.Fail("unknown value '" + s + "'");
  }
  c.Fail("expected an enumeration value");
}

std::size_t ReadArraySize(const JsonValue& v, FieldContext& c) {
  const Json& j = AsJson(v);
  if (!j.is_array()) c.Fail("expected an array");
  return j.size();
}

void ReadObjectPath(const JsonValue& v, FieldContext& c, ObjectFound found) {
  const Json& j = AsJson(v);
  if (j.is_null()) {
    found(nullptr, c, "");
    return;
  }
  if (!j.is_string()) c.Fail("expected an object path");
  c.Defer([at = c, path = j.get<std::string>(), found = std::move(found)] {
    Object* o = at.Resolve(path);
    if (!o) at.Fail("no object at '" + path + "'");
    found(o, at, path);
  });
}

}  // namespace detail

void ReadFloats(const Json& j, FieldContext& c, float* out, int n, int min_count) {
  if (!j.is_array() || static_cast<int>(j.size()) < min_count || static_cast<int>(j.size()) > n)
    c.Fail("expected an array of " + std::to_string(n) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) c.Fail("expected numbers");
    out[i] = j[i].get<float>();
  }
}

void FieldCodec<bool>::Read(const JsonValue& v, FieldContext& c, bool& out) {
  const Json& j = AsJson(v);
  if (j.is_boolean())
    out = j.get<bool>();
  else if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1))
    out = j.get<int>() == 1;
  else
    c.Fail("expected true or false");
}

void FieldCodec<std::string>::Read(const JsonValue& v, FieldContext& c, std::string& out) {
  const Json& j = AsJson(v);
  if (!j.is_string()) c.Fail("expected a text");
  out = j.get<std::string>();
}

void FieldCodec<vec2>::Read(const JsonValue& v, FieldContext& c, vec2& o) {
  ReadFloats(AsJson(v), c, &o.x, 2, 2);
}

void FieldCodec<vec3>::Read(const JsonValue& v, FieldContext& c, vec3& o) {
  ReadFloats(AsJson(v), c, &o.x, 3, 3);
}

void FieldCodec<quat>::Read(const JsonValue& v, FieldContext& c, quat& o) {
  vec3 e(0);
  ReadFloats(AsJson(v), c, &e.x, 3, 3);
  o = Euler(e);
}

void FieldCodec<vec4>::Read(const JsonValue& v, FieldContext& c, vec4& o) {
  const Json& j = AsJson(v);
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    auto hex = [&](size_t i) {
      unsigned n = 0;
      for (size_t k = i; k < i + 2; ++k) {
        char ch = s[k];
        n <<= 4;
        if (ch >= '0' && ch <= '9')
          n |= static_cast<unsigned>(ch - '0');
        else if (ch >= 'a' && ch <= 'f')
          n |= static_cast<unsigned>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F')
          n |= static_cast<unsigned>(ch - 'A' + 10);
        else
          c.Fail("bad colour digit");
      }
      return static_cast<float>(n) / 255.0f;
    };
    o = vec4(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
    return;
  }
  o = vec4(0, 0, 0, 1);
  ReadFloats(j, c, &o.x, 4, 3);
}

void FieldCodec<Handle<Object>>::Read(const JsonValue& j, FieldContext& c, Handle<Object>& out) {
  Handle<Object>* slot = &out;
  detail::ReadObjectPath(j, c, [slot](Object* o, const FieldContext&, const std::string&) {
    *slot = Handle<Object>(o);
  });
}

FieldReader& TypeBuilderBase::NewField(const char* name) {
  if (info_.fields.count(name))
    throw RegistryError("'" + info_.name + "' names two fields '" + name + "'");
  return info_.fields[name];
}

void TypeBuilderBase::AddMethod(const char* name, MethodInfo method) {
  if (info_.methods.count(name))
    throw RegistryError("'" + info_.name + "' names two methods '" + name + "'");
  info_.methods[name] = std::move(method);
}

void TypeBuilderBase::SetBase(std::type_index base) { info_.base = &registry_.BaseOf(info_, base); }

void TypeBuilderBase::SetOrder(int execution_order) { info_.execution_order = execution_order; }

}  // namespace ps
