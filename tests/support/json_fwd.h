#pragma once
// The JSON type by name only, for support headers; a test that builds or reads JSON includes
// platform/scene/json.h.
#include <nlohmann/json_fwd.hpp>

namespace ps {
using Json = nlohmann::json;
}  // namespace ps
