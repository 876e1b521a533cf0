#include "platform/render/cubemap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/base/log.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace ps {
namespace {

std::map<std::string, CubemapPtr>& Cache() {
  static std::map<std::string, CubemapPtr> c;
  return c;
}

}  // namespace

// The faces' axes are those the GPU uses to pick a face's texel: s and t across the face
// from the major axis, t = 0 on the first row uploaded.
vec3 CubeFaceDirection(int face, float u, float v) {
  // Moves u and v from [0, 1] to [-1, 1], so the middle of a face (0.5, 0.5) gives exactly its
  // axis.
  float a = 2 * u - 1, b = 2 * v - 1;
  vec3 d;
  switch (face) {
    case 0:
      d = vec3(1, -b, -a);
      break;
    case 1:
      d = vec3(-1, -b, a);
      break;
    case 2:
      d = vec3(a, 1, b);
      break;
    case 3:
      d = vec3(a, -1, -b);
      break;
    case 4:
      d = vec3(a, -b, 1);
      break;
    default:
      d = vec3(-a, -b, -1);
      break;
  }
  return glm::normalize(d);
}

int CubeFaceOf(const vec3& d, vec2* uv) {
  vec3 m = glm::abs(d);
  int face;
  float sc, tc, ma;
  // The largest component picks the face. Ties go to x before y and y before z, so a direction
  // along an edge or corner still lands on one definite face.
  if (m.x >= m.y && m.x >= m.z) {
    face = d.x >= 0 ? 0 : 1;
    ma = m.x;
    sc = d.x >= 0 ? -d.z : d.z;
    tc = -d.y;
  } else if (m.y >= m.z) {
    face = d.y >= 0 ? 2 : 3;
    ma = m.y;
    sc = d.x;
    tc = d.y >= 0 ? d.z : -d.z;
  } else {
    face = d.z >= 0 ? 4 : 5;
    ma = m.z;
    sc = d.z >= 0 ? d.x : -d.x;
    tc = -d.y;
  }
  // Dividing by the major component projects onto the face. For (2, 1, 0) the face is 0, sc is 0
  // and tc is -1, giving uv (0.5, 0.25). A zero direction has no major axis and gets the middle of
  // face 0.
  if (uv) *uv = ma > 0 ? (vec2(sc, tc) / ma + vec2(1)) * 0.5f : vec2(0.5f);
  return face;
}

CubemapPtr MakeCubemap(int size, const std::function<Color(const vec3&)>& colour) {
  auto cube = std::make_shared<Cubemap>();
  cube->size = size;
  for (int f = 0; f < kCubeFaces; ++f) {
    auto& px = cube->faces[static_cast<size_t>(f)];
    px.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The half pixel samples at pixel centres: a face of size 2 is sampled at 0.25 and 0.75,
        // never on its border.
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
        Color c = colour(CubeFaceDirection(f, u, v));
        std::uint8_t* p = &px[static_cast<size_t>((y * size + x) * 4)];
        for (int k = 0; k < 4; ++k)
          p[k] = static_cast<std::uint8_t>(std::lround(Clamp01(c[k]) * 255));
      }
  }
  return cube;
}

Color SampleCubemap(const Cubemap& cube, const vec3& direction) {
  if (cube.size <= 0) return Color(0);
  vec2 uv;
  int f = CubeFaceOf(direction, &uv);
  // A uv of exactly 1 would index one past the last pixel, so it is clamped: with size 4, 4
  // becomes 3.
  int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(cube.size)), 0, cube.size - 1);
  int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(cube.size)), 0, cube.size - 1);
  const std::uint8_t* p =
      &cube.faces[static_cast<size_t>(f)][static_cast<size_t>((y * cube.size + x) * 4)];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

Texture CubemapStrip(const Cubemap& cube) {
  Texture t;
  t.width = cube.size * kCubeFaces;
  t.height = cube.size;
  t.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
  // Bytes in one row of one face; a row of the strip is six of these. With size 2 that is 8, so
  // row 1 of face 1 starts at byte 1 * 8 * 6 + 1 * 8 = 56.
  const size_t row = static_cast<size_t>(cube.size) * 4;
  for (int f = 0; f < kCubeFaces; ++f)
    for (int y = 0; y < cube.size; ++y)
      std::copy_n(
          &cube.faces[static_cast<size_t>(f)][static_cast<size_t>(y) * row], row,
          &t.rgba[static_cast<size_t>(y) * row * kCubeFaces + static_cast<size_t>(f) * row]);
  return t;
}

CubemapPtr CubemapFromStrip(const Texture& strip, std::string* error) {
  // The width must be exactly six times the height, such as 384 x 64. The message is written
  // through error unchecked, so callers must pass a string.
  if (strip.height <= 0 || strip.width != strip.height * kCubeFaces) {
    *error = "a cube map is six square faces side by side, not " + std::to_string(strip.width) +
             " x " + std::to_string(strip.height) + " pixels";
    return nullptr;
  }
  auto cube = std::make_shared<Cubemap>();
  cube->size = strip.height;
  const size_t row = static_cast<size_t>(cube->size) * 4;
  for (int f = 0; f < kCubeFaces; ++f) {
    auto& px = cube->faces[static_cast<size_t>(f)];
    px.resize(row * static_cast<size_t>(cube->size));
    for (int y = 0; y < cube->size; ++y)
      std::copy_n(
          &strip.rgba[static_cast<size_t>(y) * row * kCubeFaces + static_cast<size_t>(f) * row],
          row, &px[static_cast<size_t>(y) * row]);
  }
  return cube;
}

CubemapPtr LoadCubemap(const std::string& asset_path) {
  if (auto it = Cache().find(asset_path); it != Cache().end()) return it->second;
  // Absolute, so that a relative assets folder is not taken for the data folder.
  std::string file = std::filesystem::absolute(Assets::FilePath(*World::Current(), asset_path));
  std::string error;
  TexturePtr strip = LoadPictureFile(file, &error, PictureLimits{64u << 20, 8192});
  CubemapPtr cube = strip ? CubemapFromStrip(*strip, &error) : nullptr;
  if (!cube) {
    LogError("cube map '" + asset_path + "': " + error);
    return nullptr;
  }
  cube->name = asset_path;
  // Only a complete cube map is cached, so a failed path is tried again on the next call. Later
  // callers get this same object.
  Cache()[asset_path] = cube;
  return cube;
}

// Holders of a cube map keep theirs alive; the next load of its path makes a separate object.
void ClearCubemapCache() { Cache().clear(); }

void FieldCodec<CubemapPtr>::Read(const JsonValue& v, FieldContext& c, CubemapPtr& out) {
  const Json& j = AsJson(v);
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a cube map path");
  out = LoadCubemap(j.get<std::string>());
  if (!out) c.Fail("cube map '" + j.get<std::string>() + "' could not be loaded");
}

}  // namespace ps
