// What the quit question looks like over the title, drawn offscreen.
#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "platform/scene/assets.h"
#include "platform/ui/text_layout.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

using test::Picture;

class DialogPictureTest : public test::OffscreenTest {
 protected:
  DialogPictureTest() : OffscreenTest(1280, 720) {}
};

TEST_F(DialogPictureTest, QuitQuestionShowsAPanelWithAGreenYesAndARedNo) {
  for (int language : {Localize::En, Localize::Jp}) {
    world_->LoadSceneNow("Title");
    Step();
    Localize::Language = language;
    text::SetCjkFace(Localize::CjkFaceOf(language));
    Instantiate("Prefabs/Ui/DialogAppQuit", world_->FindByPath("Canvas"));
    Step(40);
    Picture pic = Shot(std::string("dialog_app_quit_") + (language ? "en" : "jp") + ".png");
    ASSERT_EQ(pic.width, 1280);
    EXPECT_TRUE(test::ColourNear(pic, 400, 260, {0xff, 0xe9, 0xc7}, 40)) << "the panel";
    EXPECT_TRUE(test::ColourNear(pic, 370, 515, {0x5c, 0xc9, 0x4a}, 40)) << "Yes";
    EXPECT_TRUE(test::ColourNear(pic, 910, 515, {0xf0, 0x5a, 0x4a}, 40)) << "No";
  }
}

}  // namespace
}  // namespace ps
