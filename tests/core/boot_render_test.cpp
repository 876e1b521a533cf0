// What the boot scene and the screen transition look like, drawn offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/transition_scale_mask.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Picture;
using test::ReadPng;


void ExpectColour(const Picture& pic, int x, int y, glm::ivec3 want, const char* what) {
  test::ExpectPixel(pic, x, y, want, what, 12);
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

class TransitionPictureTest : public test::OffscreenTest {
 protected:
  TransitionPictureTest() : OffscreenTest(640, 360) {}
};

TEST_F(TransitionPictureTest, ClosingShowsTheSceneThroughTheShrinkingHole) {
  world_->LoadSceneNow("Title");
  Step();
  Object* ui = world_->FindByPath("Canvas/UiTransition");
  ASSERT_NE(ui, nullptr);
  auto* mask = ui->Get<TransitionScaleMask>();
  // The open title, to compare the view through the hole with.
  const glm::ivec3 scene(Shot("transition_open.png").At(440, 150));
  mask->MaskInStart({});
  Step(8);  // side about 1.4 of 150
  Picture pic = Shot("transition_closing.png");
  ASSERT_EQ(pic.width, 640);
  ExpectColour(pic, 3, 3, kMask, "the mask's edge repeated into the corner");
  ExpectColour(pic, 636, 356, kMask, "the mask's edge repeated into the corner");
  ExpectColour(pic, 440, 150, scene, "the title through the hole, beside the logo");
  ExpectColour(pic, 320, 152, kLogoOrange, "the logo over the middle");

  // Closed: only the edge colour and the logo.
  Step(60);
  ASSERT_FALSE(mask->isScale);
  Picture shut = Shot("transition_closed.png");
  ExpectColour(shut, 440, 150, kMask, "covered beside the logo");
  ExpectColour(shut, 320, 152, kLogoOrange, "the logo stays");
}

}  // namespace
}  // namespace ps
