#pragma once
// Cube maps: six square faces around a point, looked up by direction. A room's cube map is
// what its surroundings look like from its middle; reflective materials show it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/reflect.h"

namespace ps {

// The faces in the order +x, -x, +y, -y, +z, -z.
inline constexpr int kCubeFaces = 6;

struct Cubemap {
  int size = 0;                                             // pixels along a face's side
  std::array<std::vector<std::uint8_t>, kCubeFaces> faces;  // RGBA, row 0 at the top
  std::uint64_t version = 1;
  std::string name;
};
using CubemapPtr = std::shared_ptr<Cubemap>;

// The direction through a point of a face, with u and v in [0, 1] from the face's top left,
// as the renderer looks faces up (so a face picture seen from the middle is upright and not
// mirrored in the left-handed world: +x face with +z on its left, -z face with +x on its
// right...).
vec3 CubeFaceDirection(int face, float u, float v);
// The face a direction falls on and the point on it, the inverse of CubeFaceDirection.
int CubeFaceOf(const vec3& direction, vec2* uv = nullptr);

// A cube map drawn from a colour per direction (unit length), one sample a pixel centre.
CubemapPtr MakeCubemap(int size, const std::function<Color(const vec3&)>& colour);
// The colour of the nearest pixel in a direction.
Color SampleCubemap(const Cubemap& cube, const vec3& direction);

// A picture of the six faces side by side (6 x size wide, size high) and back.
struct Texture;
Texture CubemapStrip(const Cubemap& cube);
CubemapPtr CubemapFromStrip(const Texture& strip, std::string* error);

// A cube map from the assets folder ("Textures/Cubemaps/room_3.png", a strip of six faces),
// cached by path; nullptr and a logged error when missing or not a strip.
CubemapPtr LoadCubemap(const std::string& asset_path);
void ClearCubemapCache();

template <>
struct FieldCodec<CubemapPtr> {
  static void Read(const JsonValue& j, FieldContext& c, CubemapPtr& out);
};

}  // namespace ps
