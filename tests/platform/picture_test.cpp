#include <cstring>

#include "platform/io/files.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "support/harness.h"
#include "support/picture.h"
#include "support/test_server.h"

namespace ps {
namespace {

using test::Gradient;
using test::JpegScans;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<uint8_t> Png(const Texture& t) { return Bytes(test::PngFile(t)); }
std::vector<uint8_t> Jpeg(int w, int h, JpegScans scans = JpegScans::Baseline) {
  return Bytes(test::JpegFile(w, h, scans));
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

// Each scan of a JPEG is a pass over the whole picture: a small file of very many scans
// would hold the decoder for minutes, so the scans are capped.
TEST(PicturesTest, JpegScansAreCapped) {
  struct Case {
    const char* what;
    JpegScans scans;
    int max_scans;
    bool decodes;
  };
  const Case cases[] = {
      {"baseline", JpegScans::Baseline, PictureLimits{}.max_scans, true},
      {"usual progression", JpegScans::Progressive, PictureLimits{}.max_scans, true},
      {"190 scans", JpegScans::OneScanPerCoefficient, PictureLimits{}.max_scans, false},
      {"190 scans with a cap of 190", JpegScans::OneScanPerCoefficient, 190, true},
      {"190 scans with a cap of 189", JpegScans::OneScanPerCoefficient, 189, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureLimits limits;
    limits.max_scans = c.max_scans;
    std::string error;
    TexturePtr t = DecodePicture(Jpeg(64, 48, c.scans), &error, limits);
    EXPECT_EQ(t != nullptr, c.decodes) << error;
    if (!c.decodes) {
      EXPECT_EQ(error, "JPEG picture does not decode: more than " + std::to_string(c.max_scans) +
                           " scans (the cap)");
    }
  }
}

// The worker decodes (and saves) on its own thread; the frame loop hands the result over at
// the start of a frame, never inside the call that queued the work.
TEST(PicturesTest, WorkerResultsArriveInAFrame) {
  test::Harness h;
  Pictures& pictures = Pictures::Current();
  Texture t = Gradient(20, 10);
  PictureTaskPtr saved = pictures.Decode(test::PngFile(t), {}, "VelquinAd.png");
  PictureTaskPtr broken = pictures.Decode("not a picture");
  PictureTaskPtr read = pictures.LoadFile("missing.png");
  PictureTaskPtr outside = pictures.Decode(test::PngFile(t), {}, "../outside.png");
  EXPECT_FALSE(saved->Finished());
  EXPECT_EQ(pictures.ActiveCount(), 3u);
  EXPECT_TRUE(outside->Finished());  // refused at once, nothing queued
  EXPECT_NE(outside->Error().find("leaves the data folder"), std::string::npos);

  ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return pictures.ActiveCount() == 0; }));
  ASSERT_TRUE(saved->Succeeded()) << saved->Error();
  EXPECT_EQ(saved->Picture()->rgba, t.rgba);
  std::string error;
  TexturePtr file = LoadPictureFile("VelquinAd.png", &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->rgba, t.rgba);
  EXPECT_FALSE(broken->Succeeded());
  EXPECT_EQ(broken->Error(), "not a PNG or JPEG picture");
  EXPECT_EQ(broken->Picture(), nullptr);
  EXPECT_FALSE(read->Succeeded());
  EXPECT_NE(read->Error().find("cannot read"), std::string::npos) << read->Error();

  // Read back through the worker, too.
  PictureTaskPtr again = pictures.LoadFile("VelquinAd.png");
  ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return again->Finished(); }));
  ASSERT_TRUE(again->Succeeded()) << again->Error();
  EXPECT_EQ(again->Picture()->rgba, t.rgba);
}

// A task nobody holds any more is dropped: the picture it would have saved is not written.
TEST(PicturesTest, ATaskLetGoBeforeItsTurnWritesNothing) {
  test::Harness h;
  Pictures& pictures = Pictures::Current();
  // The first keeps the worker busy while the frame notices the second was let go.
  PictureTaskPtr busy = pictures.Decode(test::JpegFile(2048, 2048, JpegScans::Progressive, true));
  pictures.Decode(test::PngFile(Gradient(4, 4)), {}, "VelquinAd.png");
  h.Step();
  EXPECT_EQ(pictures.ActiveCount(), 1u);
  ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return busy->Finished(); }, 60));
  EXPECT_TRUE(busy->Succeeded()) << busy->Error();
  EXPECT_FALSE(Files::Exists("VelquinAd.png"));
}

}  // namespace
}  // namespace ps
