#pragma once
// The JSON side of the loader, for the files that parse JSON themselves: the loader, the
// codecs of the field kinds and the few that read JSON data of their own. Component headers
// and component code include reflect.h, never this.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/scene/reflect.h"

namespace ps {

using Json = nlohmann::json;

inline const Json& AsJson(const JsonValue& v) { return *static_cast<const Json*>(v.Raw()); }

// Reads a JSON value as a field of type T, as the loader would.
template <typename T>
void ReadField(const Json& j, FieldContext& c, T& out) {
  FieldCodec<T>::Read(JsonValue(&j), c, out);
}

// N numbers (at least min_count) into out.
void ReadFloats(const Json& j, FieldContext& c, float* out, int n, int min_count);

// The description of a file with every template and variant expanded; throws LoadError.
const Json& ExpandedAsset(World& world, std::string_view path);
// Builds an object tree from a description (tests use this for inline fixtures). Errors
// are logged and given in *error.
Object* BuildFromJson(World& world, const Json& description, std::string_view file_label,
                      Object* parent, std::string* error);

}  // namespace ps
