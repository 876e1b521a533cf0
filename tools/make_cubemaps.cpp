// Draws the reflection cube maps of the eight room themes: how a room of each theme looks
// from its middle (floor, walls with windows and a skirting board, the back paper above
// with a light), each face 64 pixels, as a strip of six faces. The output depends only on
// this code.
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

// The rooms' own colours (those of tools/make_rooms.py): floor, walls, trim and the back
// paper that shows above the walls and through the windows.
struct Theme {
  unsigned floor, wall, trim, back;
};

// 0 kitchen, 1 garden, 2 beach, 3 snow, 4 library, 5 candy, 6 cave, 7 night.
const Theme kThemes[8] = {
    {0xf3e3c3, 0x9ed9c8, 0xffffff, 0xfff3b0}, {0x8fcf6a, 0xb07a45, 0x7a5230, 0xa8dcf5},
    {0xf0d9a0, 0x4cc3c9, 0xfdf6e3, 0x5fb6e8}, {0xe4f4fc, 0x8fb8de, 0xffffff, 0x34507a},
    {0xb5825a, 0x9c3b3b, 0xe8c15a, 0x8a6548}, {0xffc6dc, 0xb48be0, 0xfff0a8, 0xffb0cc},
    {0x9a9490, 0x6b5444, 0x4a3a30, 0x4a3658}, {0x55659a, 0x2e3a5e, 0xf2d16b, 0x1c2244},
};

Color Hex(unsigned rgb) {
  return Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
}

Color Shade(const Color& c, float f) { return Color(vec3(c) * f, 1); }

float Smooth(float e0, float e1, float x) {
  float t = std::fmin(std::fmax((x - e0) / (e1 - e0), 0.0f), 1.0f);
  return t * t * (3 - 2 * t);
}

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

// The room seen along a direction (unit length, y up).
Color RoomColour(const Theme& th, const vec3& d) {
  // Floor: a checker seen in perspective.
  float fx = d.x / std::fmax(-d.y, 0.05f), fz = d.z / std::fmax(-d.y, 0.05f);
  bool check =
      (static_cast<int>(std::floor(fx * 1.5f)) + static_cast<int>(std::floor(fz * 1.5f))) & 1;
  Color floor = check ? Hex(th.floor) : Shade(Hex(th.floor), 0.88f);
  // Walls: broad stripes round the room, windows onto the back paper, a skirting board.
  float around = std::atan2(d.x, d.z) / (2 * kPi) + 0.5f;  // 0..1 round the room
  float height = d.y / std::sqrt(std::fmax(1 - d.y * d.y, 1e-4f));
  bool stripe = static_cast<int>(std::floor(around * 24)) & 1;
  Color wall = stripe ? Hex(th.wall) : Shade(Hex(th.wall), 1.08f);
  float pane = std::fmod(around * 8, 1.0f);
  if (pane > 0.3f && pane < 0.7f && height > 0.05f && height < 0.4f) wall = Hex(th.back);
  if (height < -0.25f) wall = Hex(th.trim);
  // Above the walls the back paper, with a light straight overhead.
  Color above = Mix(Hex(th.back), Color(1, 1, 1, 1), Smooth(0.9f, 0.98f, d.y));
  Color c = Mix(floor, wall, Smooth(-0.45f, -0.35f, d.y));
  return Mix(c, above, Smooth(0.55f, 0.65f, d.y));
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
