// Draws the reflection cube maps of the eight room themes: how a room of each theme looks
// from its middle (floor, walls with windows and a skirting board, ceiling with a lamp),
// each face 64 pixels, as a strip of six faces. The output depends only on this code.
//
//   build/debug/make_cubemaps assets/Textures/Cubemaps
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/render/cubemap.h"
#include "platform/render/texture.h"

namespace ps {
namespace {

struct Theme {
  unsigned floor, floor_alt, wall, wall_alt, trim, ceiling, window;
};

// 0 wooden house, 1 blue tiles, 2 garden, 3 sweets, 4 desert, 5 lavender, 6 night, 7 snow.
const Theme kThemes[8] = {
    {0xb0773a, 0x8f5a28, 0xf3e2c2, 0xe8d2a8, 0x7a4a22, 0xfff6e6, 0xfff4c8},
    {0x9cc8e8, 0x7fb0d8, 0xd8ecf8, 0xc4e0f4, 0x3a78b0, 0xf4fbff, 0xe8f8ff},
    {0x6cae4a, 0x5a9a3c, 0xa8d88a, 0x94c878, 0x4a7a30, 0xbfe4ff, 0xfffbe0},
    {0xf4a6c0, 0xe888aa, 0xffe0ea, 0xfff0b0, 0xd0507a, 0xfff4f8, 0xfffce8},
    {0xe0c088, 0xd0aa70, 0xe8a070, 0xd88c5c, 0x9a5a30, 0xcfe8f8, 0xfff0c0},
    {0xa890d0, 0x9278c0, 0xd8ccf0, 0xc8b8e8, 0x6a4a9a, 0xf4f0ff, 0xfff8ff},
    {0x2a3050, 0x222844, 0x38406a, 0x30385e, 0x181c30, 0x141830, 0xfff0a0},
    {0xf4f8fc, 0xe0eaf4, 0xdce8f4, 0xc8dcf0, 0x6a90b8, 0xffffff, 0xe8f4ff},
};

Color Hex(unsigned rgb) {
  return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
}

float Smooth(float e0, float e1, float x) {
  float t = std::fmin(std::fmax((x - e0) / (e1 - e0), 0.0f), 1.0f);
  return t * t * (3 - 2 * t);
}

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// The room seen along a direction (unit length, y up).
Color RoomColour(const Theme& th, const vec3& d) {
  // Floor: a checker of planks or tiles, seen in perspective.
  float fx = d.x / std::fmax(-d.y, 0.05f), fz = d.z / std::fmax(-d.y, 0.05f);
  bool check =
      (static_cast<int>(std::floor(fx * 1.5f)) + static_cast<int>(std::floor(fz * 1.5f))) & 1;
  Color floor = check ? Hex(th.floor) : Hex(th.floor_alt);
  // Walls: broad stripes round the room, two windows on each side, a skirting board.
  float around = std::atan2(d.x, d.z) / (2 * kPi) + 0.5f;  // 0..1 round the room
  float height = d.y / std::sqrt(std::fmax(1 - d.y * d.y, 1e-4f));
  bool stripe = static_cast<int>(std::floor(around * 24)) & 1;
  Color wall = stripe ? Hex(th.wall) : Hex(th.wall_alt);
  float pane = std::fmod(around * 8, 1.0f);
  if (pane > 0.3f && pane < 0.7f && height > 0.05f && height < 0.45f) wall = Hex(th.window);
  if (height < -0.25f) wall = Hex(th.trim);
  // Ceiling with a lamp straight above.
  Color ceiling = Mix(Hex(th.ceiling), Color(1, 1, 1, 1), Smooth(0.9f, 0.98f, d.y));
  Color c = Mix(floor, wall, Smooth(-0.45f, -0.35f, d.y));
  return Mix(c, ceiling, Smooth(0.55f, 0.65f, d.y));
}

}  // namespace
}  // namespace ps

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cubemaps OUTPUT_DIR\n");
    return 2;
  }
  // Relative paths would name the data folder.
  std::string dir = std::filesystem::absolute(argv[1]).string();
  std::filesystem::create_directories(dir);
  bool ok = true;
  for (int t = 0; t < 8; ++t) {
    ps::CubemapPtr cube =
        ps::MakeCubemap(64, [t](const ps::vec3& d) { return ps::RoomColour(ps::kThemes[t], d); });
    std::string file = dir + "/room_" + std::to_string(t) + ".png", error;
    if (!ps::SavePng(ps::CubemapStrip(*cube), file, &error)) {
      std::fprintf(stderr, "make_cubemaps: %s: %s\n", file.c_str(), error.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
