// The promotion dialog: its picture box follows the screen's shape, the downloaded picture
// (or the template's when there is none that decodes), its texts, and the two ways out.
#include "title/dialog_osusume.h"

#include <gtest/gtest.h>

#include <string>

#include "core/params.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"
#include "support/test_server.h"
#include "title/title_fixture.h"

namespace ps {
namespace {

// Opens the promotion dialog over the title and checks its picture box, texts and buttons against
// values the tests choose. The picture goes through a real file: SavePromotion writes a PNG under
// Params::VelquinAdFileName, and OpenOsusume makes the dialog, waits until the picture worker is
// idle and steps once more so that the result is in the RawImage. A test therefore has to save or
// delete that file before it opens the dialog. The message, link and language are statics of
// Localize, so they outlive a test, and the constructor sets the first two anew for each one.
class DialogOsusumeTest : public test::TitleDialogTest {
 protected:
  DialogOsusumeTest() {
    // One distinct text per language, in the order of the language index, so a lookup with the
    // wrong index gives a visibly wrong text.
    Localize::VelquinAdMessage = {"新作です", "Our new game is out!", "新游戏", "新遊戲",
                                  "¡Nuevo juego!"};
    Localize::VelquinAdUrl = "market://details?id=com.velquin.kittyfarm";
  }
  // Opened, and past the frame that gets the picture back from the picture worker.
  Object* OpenOsusume() {
    Object* o = Open(DialogOsusume::kTemplate);
    // The worker finishes in real time, so a fixed number of game frames would not be a reliable
    // wait.
    EXPECT_TRUE(
        test::StepUntilReal(h.world(), [] { return Pictures::Current().ActiveCount() == 0; }));
    h.Step();
    return o;
  }
  RawImage* Picture(Object& dialog) { return dialog.Find("Line/RawImage")->Get<RawImage>(); }

  // A small picture of the given size, saved as the downloaded promotion picture.
  static void SavePromotion(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    // Four bytes a pixel, each 200, alpha included: a 60 by 34 picture takes 8160 bytes.
    t.rgba.assign(static_cast<size_t>(w * h * 4), 200);
    std::string error;
    ASSERT_TRUE(SavePng(t, Params::VelquinAdFileName, &error)) << error;
  }
};

TEST_F(DialogOsusumeTest, PictureBoxHasTheScreensShapeAndIs180High) {
  struct Case {
    int w, h;
    float box_w;
  };
  // The expected width is 180 times the screen's width over its height: 180 * 1920 / 1080 = 320,
  // and upright 180 * 1080 / 1920 = 101.25.
  for (const Case c : {Case{1920, 1080, 320}, Case{1080, 1920, 101.25f}, Case{1280, 720, 320},
                       Case{800, 800, 180}}) {
    // The box must not depend on the picture. The saved one is square, so a box that took its
    // shape would be 180 wide on a 1920 by 1080 screen too.
    for (bool picture : {false, true}) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (picture ? " picture" : ""));
      if (picture) SavePromotion(8, 8);
      else Files::Delete(Params::VelquinAdFileName);
      h.world().SetScreenSize(c.w, c.h);
      Object* dialog = OpenOsusume();
      const vec2 size = dialog->Find("Line/RawImage")->Get<Rect>()->size_delta;
      EXPECT_FLOAT_EQ(size.x, c.box_w);
      EXPECT_FLOAT_EQ(size.y, 180);
      h.world().DestroyNow(dialog);
    }
  }
}

TEST_F(DialogOsusumeTest, ShowsTheDownloadedPictureUnsmoothed) {
  // The sides differ, so a swapped width and height would show.
  SavePromotion(60, 34);
  Object* dialog = OpenOsusume();
  const TexturePtr& t = Picture(*dialog)->texture;
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width, 60);
  EXPECT_EQ(t->height, 34);
  EXPECT_TRUE(t->point_filter);
}

TEST_F(DialogOsusumeTest, NoPictureThatDecodesLeavesTheTemplatesPicture) {
  Object* reference = OpenOsusume();
  // Copied, not held by reference as in the test above, because the RawImage it comes from is
  // destroyed next.
  const TexturePtr fallback = Picture(*reference)->texture;
  ASSERT_TRUE(fallback);
  h.world().DestroyNow(reference);

  // Keeps the bytes of a good PNG, from which the damaged cases below are made.
  std::string png;
  {
    SavePromotion(40, 40);
    std::string error;
    auto bytes = Files::Read(Params::VelquinAdFileName, &error);
    ASSERT_TRUE(bytes);
    png.assign(bytes->begin(), bytes->end());
  }
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
  };
  // The last case is a whole PNG followed by 9 MiB of zeros (9 << 20 = 9437184 bytes), so the
  // picture itself is intact and its length is what must get it refused.
  for (const Case& c : {Case{"missing", ""}, Case{"not a picture", "<html>Not Found</html>"},
                        Case{"cut short", png.substr(0, png.size() / 2)},
                        Case{"over the size cap", png + std::string(9u << 20, '\0')}}) {
    SCOPED_TRACE(c.name);
    // Removes what the case before left behind; the missing case then stays without a file.
    Files::Delete(Params::VelquinAdFileName);
    std::string error;
    if (!c.bytes.empty()) {
      ASSERT_TRUE(Files::WriteAtomic(Params::VelquinAdFileName, c.bytes, &error));
    }
    Object* dialog = OpenOsusume();
    EXPECT_EQ(Picture(*dialog)->texture, fallback);
    EXPECT_FALSE(Canvas()->LastChild()->Get<DialogOsusume>()->IsClosing()) << "it opens all the same";
    h.world().DestroyNow(dialog);
  }
}

TEST_F(DialogOsusumeTest, TextsFollowTheLanguageAndChineseGetsTheBuiltInFont) {
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    // Made directly and stepped once, without the wait for the picture worker, since the texts do
    // not depend on the picture.
    Object* dialog = h.Instantiate(DialogOsusume::kTemplate, Canvas());
    h.Step();
    const bool chinese = language == Localize::Cn || language == Localize::Tw;
    const size_t l = static_cast<size_t>(language);
    Text* title = dialog->Find("Line/Icon/Text")->Get<Text>();
    Text* message = dialog->Find("Line/Text")->Get<Text>();
    EXPECT_EQ(title->text, Localize::OsusumeGameText[l]);
    EXPECT_EQ(message->text, Localize::VelquinAdMessage[l]);
    // Comparing two truth values catches both a Chinese text without this font and another
    // language that has it.
    EXPECT_EQ(title->font == "Arial.ttf", chinese) << language;
    EXPECT_EQ(message->font == "Arial.ttf", chinese) << language;
    h.world().DestroyNow(dialog);
  }
}

class DialogOsusumeCloseTest : public DialogOsusumeTest,
                               public ::testing::WithParamInterface<const char*> {};

// Both buttons close the dialog the same way; only the download records and opens the
// store page, and nothing else of the game changes.
TEST_P(DialogOsusumeCloseTest, ClosesAlikeAndOnlyTheDownloadOpensTheStore) {
  const bool download = std::string(GetParam()) == "ButtonDownload";
  Settings::Set("store_web_base", "https://store.example/apps/");
  Device::ClearOpenedUrls();
  const std::string transfer = Params::GetRestoreData();
  // The dialog is destroyed during the test; a Handle turns false then, where a plain pointer
  // would dangle.
  Handle<Object> dialog(OpenOsusume());
  ASSERT_TRUE(Tap(*dialog, std::string("Line/") + GetParam()));
  EXPECT_TRUE(dialog->Get<Dialog>()->IsClosing());
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FLOAT_EQ(dialog->Get<Image>()->color.a, 0.375f);
  h.StepSeconds(0.45);
  EXPECT_FALSE(dialog);
  if (download) {
    EXPECT_EQ(Prefs::GetString("VelquinAdRequestFinish"), "market://details?id=com.velquin.kittyfarm");
    ASSERT_EQ(Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Device::OpenedUrls()[0], "https://store.example/apps/details?id=com.velquin.kittyfarm");
  } else {
    EXPECT_FALSE(Prefs::HasKey("VelquinAdRequestFinish"));
    EXPECT_TRUE(Device::OpenedUrls().empty());
  }
  EXPECT_EQ(Params::GetRestoreData(), transfer);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogOsusumeCloseTest,
                         ::testing::Values("ButtonDownload", "ButtonCancel"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // The button names hold only letters, as gtest requires of a test name
                           // suffix.
                           return std::string(i.param);
                         });

TEST_F(DialogOsusumeTest, BackKeyClosesItOnlyOnTop) {
  Handle<Object> dialog(OpenOsusume());
  Handle<Object> above(Open("Prefabs/Ui/DialogAppQuit"));
  Back();
  EXPECT_FALSE(dialog->Get<Dialog>()->IsClosing());
  h.StepSeconds(0.45);
  // The second press says something about the promotion dialog only once the quit dialog above it
  // is gone.
  ASSERT_FALSE(above);
  Back();
  EXPECT_TRUE(dialog->Get<Dialog>()->IsClosing());
  h.StepSeconds(0.45);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(Device::OpenedUrls().empty()) << "the back key is the cancel";
}

}  // namespace
}  // namespace ps
