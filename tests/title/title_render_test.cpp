// What the title screen, the stage select and a start dialog look like, drawn offscreen in
// English and Japanese; the promotion picture in the frame on the title's wall.
#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/io/settings.h"
#include "platform/render/camera.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/test_server.h"
#include "support/ui_input.h"

namespace ps {
namespace {

using test::Picture;

// Draws the title, the stage select and the start dialog offscreen, once in English and once in
// Japanese, and samples a few pixels of each. One test walks through all three screens by taps,
// stepping enough frames for each window to come to rest before Shot() saves and reads back a
// picture. The colours are matched with a wide tolerance, so the checks tell which element is at a
// place and in which state, not its exact shade.
struct Screen {
  const char* name;
  // Taps from the title to the screen, by scene path.
  std::vector<const char*> taps;
};

class TitlePictureTest : public test::OffscreenTest, public ::testing::WithParamInterface<int> {
 protected:
  TitlePictureTest() : OffscreenTest(1280, 720) {}
  void SetUp() override {
    Settings::Set("language", GetParam() == Localize::Jp ? "ja" : "en");
    Settings::Set("network", "on");
    OffscreenTest::SetUp();
  }
  void TearDown() override {
    OffscreenTest::TearDown();
    Settings::Reset();
  }
  std::string Lang() const { return GetParam() == Localize::Jp ? "jp" : "en"; }
};

TEST_P(TitlePictureTest, TitleStageSelectAndStartDialog) {
  world_->LoadSceneNow("Title");
  Step(1);
  Params::SetStageStatus(0, Params::StageStatusType::Cleared);
  Step(29);
  Picture title = Shot("title_" + Lang() + ".png");
  ASSERT_EQ(title.width, 1280);
  EXPECT_TRUE(test::ColourNear(title, 180, 150, {0xff, 0x9a, 0x3c}, 40)) << "the logo";
  EXPECT_TRUE(test::ColourNear(title, 880, 485, {0xff, 0x9a, 0x3c}, 40)) << "the stage button";
  EXPECT_TRUE(test::ColourNear(title, 1205, 600, {0x3f, 0xa7, 0xf0}, 40)) << "the daily button";
  EXPECT_TRUE(test::ColourNear(title, 790, 640, {0x5c, 0xc9, 0x4a}, 40)) << "the shop button";

  ASSERT_TRUE(test::TapObject(*world_, *world_->FindByPath("Canvas/UiTitle/ButtonStage")));
  Step(40);
  Picture stage = Shot("stage_select_" + Lang() + ".png");
  EXPECT_TRUE(test::ColourNear(stage, 180, 205, {0, 0xff, 0xcb}, 40)) << "stage 1, cleared";
  EXPECT_TRUE(test::ColourNear(stage, 180, 205 + 116, {217, 217, 217}, 40)) << "stage 9, locked";
  EXPECT_TRUE(test::ColourNear(stage, 180 + 120 * 2, 205, {0xff, 0xc8, 0x70}, 40)) << "stage 3, open";

  Object* button = world_->FindByPath(
      "Canvas/UiTitleStage(Clone)/Line/Scroll View/Scroll Content/Page00/Button3");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(test::TapObject(*world_, *button));
  Step(40);
  Picture start = Shot("dialog_start_" + Lang() + ".png");
  EXPECT_TRUE(test::ColourNear(start, 420, 525, {0x5c, 0xc9, 0x4a}, 40)) << "start";
  EXPECT_TRUE(test::ColourNear(start, 700, 525, {0xf0, 0x5a, 0x4a}, 40)) << "cancel";
  EXPECT_TRUE(test::ColourNear(start, 470, 185, {0xff, 0x9a, 0x3c}, 40)) << "the caption's ribbon";
}

INSTANTIATE_TEST_SUITE_P(Languages, TitlePictureTest, ::testing::Values(Localize::En, Localize::Jp),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == Localize::Jp ? "Japanese" : "English");
                         });

// The frame on the wall of the title's room shows the picture of the data folder's
// "VelquinAd.png" when there is one, and the board's own picture until then.
class TitleWallPictureTest : public test::OffscreenTest,
                             public ::testing::WithParamInterface<bool> {
 protected:
  TitleWallPictureTest() : OffscreenTest(1280, 720) {}
};

TEST_P(TitleWallPictureTest, FrameOnTheWallShowsThePromotionPicture) {
  const bool downloaded = GetParam();
  const glm::ivec3 magenta(230, 20, 200);
  if (downloaded) {
    Texture picture;
    picture.width = picture.height = 8;
    for (int i = 0; i < 64; ++i) picture.rgba.insert(picture.rgba.end(), {230, 20, 200, 255});
    std::string error;
    ASSERT_TRUE(SavePng(picture, "VelquinAd.png", &error)) << error;
  }
  world_->LoadSceneNow("Title");
  Step();
  ASSERT_TRUE(test::StepUntilReal(*world_, [] { return Pictures::Current().ActiveCount() == 0; }));
  Step(20);
  Object* board = world_->FindByName("VelquinAd");  // in the one room the title keeps
  ASSERT_NE(board, nullptr);
  Camera* camera = Camera::Find(*world_, "Main Camera");
  ASSERT_NE(camera, nullptr);
  const vec3 at = camera->WorldToScreenPoint(board->transform().Position());
  test::Picture shot = Shot(downloaded ? "title_wall_downloaded.png" : "title_wall_default.png");
  // The board's own picture, in the middle of it (it is drawn unlit).
  TexturePtr own = LoadTexture("Textures/velquin_ad_default.png");
  ASSERT_NE(own, nullptr);
  const auto middle = static_cast<size_t>((own->height / 2 * own->width + own->width / 2) * 4);
  const glm::ivec3 want =
      downloaded ? magenta
                 : glm::ivec3(own->rgba[middle], own->rgba[middle + 1], own->rgba[middle + 2]);
  EXPECT_TRUE(test::ColourNear(shot, static_cast<int>(at.x), static_cast<int>(at.y), want, 30))
      << "the middle of the frame on the wall";
}

INSTANTIATE_TEST_SUITE_P(Pictures, TitleWallPictureTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("Downloaded") : std::string("NoneYet");
});

}  // namespace
}  // namespace ps
