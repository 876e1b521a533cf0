#include "support/picture.h"

#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include <algorithm>

namespace ps::test {

Texture Gradient(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Spans 0 to 255 across the width: at w = 5, x = 2 gives 510 / 4 = 127. The max avoids
      // dividing by zero when w is 1.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      p[3] = static_cast<uint8_t>((x + y) & 0xff);
    }
  return t;
}

Texture PromotionBoard() {
  Texture t;
  t.width = 64;
  t.height = 36;
  t.rgba.resize(static_cast<size_t>(t.width * t.height * 4));
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      std::uint8_t* p = &t.rgba[static_cast<size_t>((y * t.width + x) * 4)];
      const bool bar = y >= 14 && y < 22;
      p[0] = bar ? 255 : 40;
      p[1] = bar ? 255 : 170;
      p[2] = bar ? 255 : 60;
      p[3] = 255;
    }
  return t;
}

// Returns an empty string when encoding fails.
std::string PngFile(const Texture& picture) {
  std::vector<std::uint8_t> out;
  std::string error;
  if (!EncodePng(picture, &out, &error)) return {};
  return std::string(out.begin(), out.end());
}

std::string JpegFile(int w, int h, JpegScans scans, bool photo, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Reads in_color_space, so that is set first; it also resets quality and scans, so those follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  std::vector<jpeg_scan_info> script;
  if (scans == JpegScans::Progressive) jpeg_simple_progression(&c);
  if (scans == JpegScans::OneScanPerCoefficient) {
    // The DC terms of all three colours share the first scan; AC scans may hold only one
    // component, giving 1 + 3 * 63 = 190. The script must live until compression finishes.
    script.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
    for (int component = 0; component < 3; ++component)
      for (int k = 1; k < 64; ++k) script.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
    c.scan_info = script.data();
    c.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&c, TRUE);
  // Without `photo` this grey row is written unchanged for each line.
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 200);
  std::uint32_t grain = 12345;
  while (c.next_scanline < c.image_height) {
    if (photo) {
      const int y = static_cast<int>(c.next_scanline);
      for (int x = 0; x < w; ++x) {
        grain = grain * 1664525u + 1013904223u;
        const int n = static_cast<int>(grain >> 27) - 16;  // -16 .. 15
        uint8_t* p = &row[static_cast<size_t>(x) * 3];
        // Clamped before narrowing: at x = 0 a grain of -16 gives 0 instead of wrapping to 240.
        p[0] = static_cast<uint8_t>(std::clamp(x * 255 / w + n, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(y * 255 / h + n, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(((x ^ y) & 255) / 2 + 64 + n, 0, 255));
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<const char*>(mem), size);
  jpeg_destroy_compress(&c);
  // jpeg_mem_dest leaves its buffer to the caller, so it is freed once copied.
  std::free(mem);
  return out;
}

}  // namespace ps::test
