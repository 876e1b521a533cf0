#include <cstdio>
// jpeglib.h needs FILE declared first.
#include <jpeglib.h>

#include "platform/io/files.h"
#include "platform/render/texture.h"
#include "support/harness.h"

namespace ps {
namespace {

Texture Gradient(int w, int h) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      p[3] = static_cast<uint8_t>((x + y) & 0xff);
    }
  return t;
}

std::vector<uint8_t> Png(const Texture& t) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(EncodePng(t, &out, &error)) << error;
  return out;
}

std::vector<uint8_t> Jpeg(int w, int h) {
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
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 200);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

TEST(PictureTest, PngRoundTripsExactlyThroughBytesAndFiles) {
  Texture t = Gradient(37, 19);
  std::string error;
  TexturePtr back = DecodePicture(Png(t), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 37);
  EXPECT_EQ(back->height, 19);
  EXPECT_EQ(back->rgba, t.rgba);

  ASSERT_TRUE(SavePng(t, "Social.png", &error)) << error;
  TexturePtr loaded = LoadPictureFile("Social.png", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->rgba, t.rgba);
}

TEST(PictureTest, JpegDecodesToOpaqueRgba) {
  std::string error;
  TexturePtr t = DecodePicture(Jpeg(64, 48), &error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->width, 64);
  EXPECT_EQ(t->height, 48);
  ASSERT_EQ(t->rgba.size(), 64u * 48 * 4);
  EXPECT_NEAR(t->rgba[0], 200, 3);
  EXPECT_EQ(t->rgba[3], 255);
}

TEST(PictureTest, OversizedDamagedAndNonPicturesAreRefusedClearly) {
  std::vector<uint8_t> png = Png(Gradient(16, 16)), jpeg = Jpeg(32, 32);
  std::vector<uint8_t> over_cap = png;
  over_cap.resize((8u << 20) + 1, 0);
  auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"over 8 MiB", over_cap, "over the cap"},
      {"too wide PNG", Png(Gradient(5000, 1)), "5000 x 1 pixels"},
      {"too tall JPEG", Jpeg(8, 4097), "8 x 4097 pixels"},
      {"text", text("<html>not found</html>"), "not a PNG or JPEG picture"},
      {"empty", {}, "not a PNG or JPEG picture"},
      {"cut-short PNG",
       {png.begin(), png.begin() + static_cast<long>(png.size() / 2)},
       "PNG picture"},
      {"cut-short JPEG",
       {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)},
       "JPEG picture"},
      {"PNG header only", {png.begin(), png.begin() + 8}, "PNG picture does not decode"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // A file over the cap is not even read whole.
  std::string error;
  ASSERT_TRUE(Files::WriteAtomic("VelquinAd.png", over_cap, &error));
  EXPECT_FALSE(LoadPictureFile("VelquinAd.png", &error));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  EXPECT_FALSE(LoadPictureFile("missing.png", &error));
}

}  // namespace
}  // namespace ps
