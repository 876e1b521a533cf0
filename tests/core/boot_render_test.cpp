// What the boot scene and the screen transition look like, drawn offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/transition_scale_mask.h"
#include "platform/app/desktop.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Picture;
using test::ReadPng;


// Compares red, green and blue separately and accepts a difference of up to 12 in each, so slight
// blending or rounding passes. A wrong channel does not stop the test, and the message gives the
// whole colour found.
void ExpectColour(const Picture& pic, int x, int y, glm::ivec3 want, const char* what) {
  glm::ivec3 got = glm::ivec3(pic.At(x, y));
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], 12) << what << " at (" << x << ", " << y << "): got (" << got.r
                                     << ", " << got.g << ", " << got.b << ")";
}

const glm::ivec3 kWhite(255, 255, 255), kLogoOrange(0xff, 0x9a, 0x3c), kMask(0x2a, 0x1a, 0x40);

TEST(BootPictureTest, ProgramShowsTheLogoOnWhite) {
  test::TempDir dir;
  const std::string file = dir.File("boot.png");
  // Runs the real program as a process of its own. The quotes keep a temporary path with spaces as
  // one argument for the shell.
  const std::string cmd =
      std::string(PS_BINARY) + " --window 640x360 --frames 30 --screenshot '" + file + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture pic = ReadPng(file);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 360);
  ExpectColour(pic, 5, 5, kWhite, "background");
  ExpectColour(pic, 634, 354, kWhite, "background");
  // The logo (600 x 200 on a 1280 x 720 canvas) stands in the middle at half size.
  ExpectColour(pic, 320, 145, kLogoOrange, "logo band above the name");
  // At half size the logo measures 300 x 100 around (320, 180), so it covers x 170 to 470 and y
  // 130 to 230, and this point lies inside it.
  ExpectColour(pic, 215, 191, kWhite, "the paw");
}

class TransitionPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!test::OpenOffscreen(640, 360, world_, frontend_, &error))
      GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
  }
  // Releases the world before the frontend. Left to the destructor, the members would go in
  // reverse order of declaration, the frontend first.
  void TearDown() override {
    world_.reset();
    frontend_.reset();
  }
  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  test::TempDir dir_;
};

TEST_F(TransitionPictureTest, ClosingShowsTheSceneThroughTheShrinkingHole) {
  world_->LoadSceneNow("Title");
  world_->Step(1.0 / 60);
  Object* ui = world_->FindByPath("Canvas/UiTransition");
  ASSERT_NE(ui, nullptr);
  auto* mask = ui->Get<TransitionScaleMask>();
  // The open title, to compare the view through the hole with.
  const std::string open = dir_.File("open.png");
  // The order is request, step, read: the file is read only after the step that follows the
  // request.
  CaptureScreenshot(open);
  world_->Step(1.0 / 60);
  // Taken before the mask starts, at the same pixel that is compared through the hole and again
  // when closed.
  const glm::ivec3 scene(ReadPng(open).At(440, 150));
  mask->MaskInStart({});
  for (int i = 0; i < 8; ++i) world_->Step(1.0 / 60);  // side about 1.4 of 150
  const std::string file = dir_.File("closing.png");
  CaptureScreenshot(file);
  world_->Step(1.0 / 60);
  Picture pic = ReadPng(file);
  ASSERT_EQ(pic.width, 640);
  ExpectColour(pic, 3, 3, kMask, "the mask's edge repeated into the corner");
  ExpectColour(pic, 636, 356, kMask, "the mask's edge repeated into the corner");
  ExpectColour(pic, 440, 150, scene, "the title through the hole, beside the logo");
  ExpectColour(pic, 320, 152, kLogoOrange, "the logo over the middle");

  // Closed: only the edge colour and the logo.
  for (int i = 0; i < 60; ++i) world_->Step(1.0 / 60);
  // Makes sure the movement has ended after the further second of steps, so the next picture shows
  // the closed state.
  ASSERT_FALSE(mask->isScale);
  const std::string closed = dir_.File("closed.png");
  CaptureScreenshot(closed);
  world_->Step(1.0 / 60);
  Picture shut = ReadPng(closed);
  ExpectColour(shut, 440, 150, kMask, "covered beside the logo");
  ExpectColour(shut, 320, 152, kLogoOrange, "the logo stays");
}

}  // namespace
}  // namespace ps
