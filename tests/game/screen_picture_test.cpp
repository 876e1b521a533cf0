// Every screen and dialog of the game, drawn offscreen in every language at 1280 x 720,
// 800 x 600 and 600 x 800. With $PAWSTRIKE_SHOTS set the pictures are kept there, to be
// looked at (tools/screens.sh keeps them all).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/base/clock.h"
#include "platform/io/settings.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "support/looks.h"
#include "support/offscreen.h"
#include "support/screen_tour.h"
#include "support/shots.h"

namespace ps {
namespace {

class ScreenPictureTest : public ::testing::TestWithParam<test::TourCase> {
 protected:
  void TearDown() override {
    SetUiDrawSource(nullptr);
    world_.reset();
    frontend_.reset();
    Settings::Reset();
    Clock::SetSource({});
  }
  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  test::TempDir dir_;
};

TEST_P(ScreenPictureTest, EveryScreenDraws) {
  const auto& [part, look] = GetParam();
  Settings::Set("language", look.tag);
  std::string error;
  if (!test::OpenOffscreen(look.width, look.height, world_, frontend_, &error))
    GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
  // Only the frames pictured are drawn: the software renderer's time goes there.
  world_->SetDrawing(false);
  test::Tour(*world_, part, [&](const test::TourStop& stop) {
    const std::string name = stop.name + "_" + test::LookName(look) + ".png";
    const std::string file = dir_.File(name);
    world_->SetDrawing(true);
    CaptureScreenshot(file);
    world_->Step(1.0 / 60);
    world_->SetDrawing(false);
    test::KeepShot(file, name);
    const test::Picture pic = test::ReadPng(file);
    EXPECT_EQ(pic.width, look.width) << name;
    EXPECT_EQ(pic.height, look.height) << name;
  });
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPictureTest, test::EveryTourCase(), test::TourCaseName);

}  // namespace
}  // namespace ps
