// The boot scene's timing, the logo of the display language and the promotion picture on
// the title's wall.
#include <gtest/gtest.h>

#include "core/localize.h"
#include "core/velquin.h"
#include "platform/io/files.h"
#include "platform/io/settings.h"
#include "platform/render/mesh.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "support/harness.h"
#include "support/test_server.h"

namespace ps {
namespace {

// Child names in the order of the language numbers 0 to 4. The array also serves as the full list
// for a logo that loses no child.
constexpr const char* kImages[] = {"Image_jp", "Image_en", "Image_cn", "Image_tw", "Image_sp"};

// Frames from the boot scene's first frame until the title is the scene, and the game time
// that had passed since that first frame.
struct BootRun {
  int frames = 0;
  double seconds = 0;
};

BootRun RunBoot(test::Harness& h) {
  h.LoadScene("Velquin");
  h.Step();
  const double start = h.world().Time();
  BootRun run;
  // The limit of 1000 frames ends the loop if the title does not come; the caller's check of the
  // scene name then fails.
  while (h.world().SceneName() == "Velquin" && run.frames < 1000) {
    h.Step();
    ++run.frames;
  }
  run.seconds = h.world().Time() - start;
  return run;
}

TEST(BootTest, LoadsTheTitleAtTheFirstFrameWithThreeSecondsPassed) {
  for (double delta : {1.0 / 60, 1.0 / 30}) {
    test::Harness h({.delta = delta});
    BootRun run = RunBoot(h);
    EXPECT_EQ(h.world().SceneName(), "Title");
    // The two bounds together fix the exact frame: 3 s have passed now and had not one frame
    // earlier. At 1/60 that is frame 180, at 1/30 frame 90. The 1e-6 absorbs the rounding of the
    // summed deltas.
    EXPECT_GE(run.seconds, 3 - 1e-6) << "delta " << delta;
    EXPECT_LT(run.seconds - delta, 3 - 1e-6) << "one frame late at delta " << delta;
    ASSERT_NE(h.Find("Canvas/UiTransition"), nullptr);
    EXPECT_NE(h.Find("Params"), nullptr);
    EXPECT_NE(h.Find("Localize"), nullptr);
  }
}

TEST(BootTest, StandsStillAtTimeScaleZero) {
  test::Harness h;
  h.LoadScene("Velquin");
  World::SetTimeScale(0);
  // Far more frames than the 180 the boot needs. None of them may count, so after the scale
  // returns, 179 frames still show the boot scene and the next one loads the title.
  h.Step(600);
  EXPECT_EQ(h.world().SceneName(), "Velquin");
  World::SetTimeScale(1);
  h.Step(179);
  EXPECT_EQ(h.world().SceneName(), "Velquin");
  h.Step();
  EXPECT_EQ(h.world().SceneName(), "Title") << "3 s of game time after the scale came back";
}

TEST(BootTest, SceneKeepsTheLogoOfTheLanguageSetAtItsStart) {
  // Localize picks Traditional Chinese from the system language at its start, which must run
  // before the logo acts; the stale value left here would keep the Japanese logo.
  Settings::Set("language", "zh-Hant");
  test::Harness h;
  // Set after the harness is built and before the scene loads, so only Localize's own start can
  // replace it.
  Localize::Language = Localize::Jp;
  h.LoadScene("Velquin");
  h.Step(2);
  Object* logo = h.Find("Canvas/Logo");
  ASSERT_NE(logo, nullptr);
  ASSERT_EQ(logo->ChildCount(), 1);
  EXPECT_EQ(logo->Child(0)->Name(), "Image_tw");
  Settings::Reset();
}

TEST(BootTest, LogoSetKeepsOnlyTheChildOfTheLanguage) {
  struct Case {
    int language;
    std::vector<std::string> kept;
  };
  // Numbers 0 to 4 keep one picture each. The numbers -1 and 7 have no picture, and there all five
  // children stay.
  const Case cases[] = {{0, {"Image_jp"}},          {1, {"Image_en"}}, {2, {"Image_cn"}},
                        {3, {"Image_tw"}},          {4, {"Image_sp"}}, {-1, {kImages, kImages + 5}},
                        {7, {kImages, kImages + 5}}};
  for (const Case& c : cases) {
    test::Harness h;
    Localize::Language = c.language;
    Object* logo = h.Instantiate("Prefabs/Ui/Logo");
    ASSERT_NE(logo, nullptr);
    logo->Add<LogoSet>();
    h.Step();
    std::vector<std::string> names;
    for (Object* child : logo->Children()) names.push_back(child->Name());
    EXPECT_EQ(names, c.kept) << "language " << c.language;
  }
}

// The picture hangs in the frame on the wall of the title's room.
class PromotionPictureTest : public ::testing::Test {
 protected:
  // The board of the room the title keeps, after its start, once the picture worker has
  // handed over what it read.
  MeshRenderer* Board() {
    h.LoadScene("Title");
    h.Step();
    EXPECT_TRUE(
        test::StepUntilReal(h.world(), [] { return Pictures::Current().ActiveCount() == 0; }));
    h.Step();
    Object* board = h.world().FindByName("VelquinAd");
    if (!board) {
      ADD_FAILURE() << "no picture in the title's room";
      return nullptr;
    }
    Object* room = board->Parent();
    EXPECT_TRUE(room && room->Name().rfind("room_title_", 0) == 0) << board->Path();
    EXPECT_NE(room ? room->Find("PaperFrame") : nullptr, nullptr) << "the frame it hangs in";
    return board->Get<MeshRenderer>();
  }
  test::Harness h{test::FreshSave()};
};

TEST_F(PromotionPictureTest, FirstRunKeepsTheTemplatesTexture) {
  MeshRenderer* r = Board();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->DrawMaterial(), nullptr);
  ASSERT_NE(r->DrawMaterial()->texture, nullptr);
  // Compares pointers: loading the same path again gives the shared texture, so equality shows
  // that the board did not swap it.
  EXPECT_EQ(r->DrawMaterial()->texture, LoadTexture("Textures/velquin_ad_default.png"));
}

TEST_F(PromotionPictureTest, SavedPictureGoesToMaterialTwoWithPointSampling) {
  Texture picture;
  picture.width = 3;
  picture.height = 2;
  // Six pixels of four bytes, 24 in all. The unusual 3 x 2 size tells the saved picture from the
  // template's.
  picture.rgba.assign(3 * 2 * 4, 200);
  std::string error;
  ASSERT_TRUE(SavePng(picture, "VelquinAd.png", &error)) << error;
  MeshRenderer* r = Board();
  ASSERT_NE(r, nullptr);
  const Material* m = r->DrawMaterial();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->texture, nullptr);
  EXPECT_EQ(m->texture->width, 3);
  EXPECT_EQ(m->texture->height, 2);
  EXPECT_TRUE(m->texture->point_filter);
  // The board must hold a texture of its own, since point sampling set on the shared one would
  // reach its other users.
  EXPECT_NE(LoadTexture("Textures/velquin_ad_default.png"), m->texture);
  EXPECT_FALSE(LoadTexture("Textures/velquin_ad_default.png")->point_filter)
      << "the shared template texture is untouched";
}

TEST_F(PromotionPictureTest, BrokenFileKeepsTheTemplatesTexture) {
  std::string error;
  // The file exists but cannot be decoded as a picture, so this covers the failed read rather than
  // the missing file.
  ASSERT_TRUE(Files::WriteAtomic("VelquinAd.png", std::string_view("not a picture"), &error));
  MeshRenderer* r = Board();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->DrawMaterial()->texture, LoadTexture("Textures/velquin_ad_default.png"));
}

}  // namespace
}  // namespace ps
