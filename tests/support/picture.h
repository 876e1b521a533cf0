#pragma once
// Pictures for tests and benchmarks: reading and checking a PNG the game wrote, making PNG
// and JPEG files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/texture.h"

namespace ps::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  glm::ivec4 At(int x, int y) const {
    const std::uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  glm::ivec4 At(vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

// Each channel of the pixel within `tolerance` of the wanted colour.
inline void ExpectPixel(const Picture& pic, int x, int y, glm::ivec3 want, const char* what,
                        int tolerance = 3) {
  glm::ivec4 got = pic.At(x, y);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], tolerance) << what << " at (" << x << ", " << y << "): got ("
                                            << got.r << ", " << got.g << ", " << got.b << ")";
}

// How many pixels are near the colour: the channels' distances from it add up to less than
// `tolerance`.
inline int CountNear(const Picture& pic, glm::ivec3 colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      const glm::ivec3 d = glm::abs(glm::ivec3(pic.At(x, y)) - colour);
      n += d.r + d.g + d.b < tolerance;
    }
  return n;
}

// An empty picture when the file is missing or does not decode.
inline Picture ReadPng(const std::string& file) {
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return pic;
  image.format = PNG_FORMAT_RGBA;
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  pic.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pic.rgba.data(), 0, nullptr)) pic = {};
  return pic;
}

// A left-to-right, top-to-bottom colour ramp with a varying alpha.
Texture Gradient(int width, int height);

std::string PngFile(const Texture& picture);

// A promotion picture of our own, 64 x 36: a green board with a white bar across its middle
// (rows 14 to 21).
Texture PromotionBoard();

enum class JpegScans {
  Baseline,     // one scan
  Progressive,  // the usual progression of about ten scans
  // A valid progressive file of 190 scans: each AC coefficient of each colour in a scan of
  // its own. Small, and the decoder passes over the whole picture once per scan.
  OneScanPerCoefficient,
};
// A JPEG of `width` x `height`: a flat grey, or with `photo` a colour field with fine
// grain that compresses about as badly as a photograph.
std::string JpegFile(int width, int height, JpegScans scans = JpegScans::Baseline,
                     bool photo = false, int quality = 95);

// Whether the pixel is within `tolerance` of the colour on each channel.
inline ::testing::AssertionResult ColourNear(const Picture& pic, int x, int y, glm::ivec3 want,
                                             int tolerance) {
  if (x < 0 || y < 0 || x >= pic.width || y >= pic.height)
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the picture";
  const glm::ivec3 got(pic.At(x, y));
  for (int k = 0; k < 3; ++k)
    if (std::abs(got[k] - want[k]) > tolerance)
      return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): got (" << got.r
                                           << ", " << got.g << ", " << got.b << "), want ("
                                           << want.r << ", " << want.g << ", " << want.b << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace ps::test
