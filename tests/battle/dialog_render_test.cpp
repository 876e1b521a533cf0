// What the quit question looks like over the title, drawn offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/localize.h"
#include "platform/app/desktop.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/ui/text_layout.h"
#include "support/harness.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/shots.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Picture;

// Opens the quit dialog over the title scene in English and in Japanese, saves a picture of each
// and compares three points with the colours of the panel and the two buttons. The points are
// pixels of a 1280 x 720 picture, so they hold for that size alone. Without an OpenGL context the
// test is skipped, not failed.
TEST(DialogPictureTest, QuitQuestionShowsAPanelWithAGreenYesAndARedNo) {
  std::unique_ptr<World> world;
  std::unique_ptr<DesktopFrontend> frontend;
  std::string error;
  if (!test::OpenOffscreen(1280, 720, world, frontend, &error))
    GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
  test::TempDir dir;
  for (int language : {Localize::En, Localize::Jp}) {
    world->LoadSceneNow("Title");
    world->Step(1.0 / 60);
    Localize::Language = language;
    text::SetCjkFace(Localize::CjkFaceOf(language));
    Instantiate("Prefabs/Ui/DialogAppQuit", world->FindByPath("Canvas"));
    for (int i = 0; i < 40; ++i) world->Step(1.0 / 60);
    const std::string file = dir.File("quit.png");
    // This asks for the picture and the step after it draws the frame, so the file can be read
    // after that step.
    CaptureScreenshot(file);
    world->Step(1.0 / 60);
    test::KeepShot(file, std::string("dialog_app_quit_") + (language ? "en" : "jp") + ".png");
    Picture pic = test::ReadPng(file);
    ASSERT_EQ(pic.width, 1280);
    EXPECT_TRUE(test::ColourNear(pic, 400, 260, {0xff, 0xe9, 0xc7}, 40)) << "the panel";
    EXPECT_TRUE(test::ColourNear(pic, 370, 515, {0x5c, 0xc9, 0x4a}, 40)) << "Yes";
    EXPECT_TRUE(test::ColourNear(pic, 910, 515, {0xf0, 0x5a, 0x4a}, 40)) << "No";
  }
  // The world goes first, while the frontend it was opened with still exists.
  world.reset();
  frontend.reset();
}

}  // namespace
}  // namespace ps
