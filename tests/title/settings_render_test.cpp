// What the settings, help, licence, promotion and transfer dialogs look like over the title,
// drawn offscreen in two languages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/io/files.h"
#include "platform/render/pictures.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/test_server.h"

namespace ps {
namespace {

using test::Picture;

// A point of an element's box, given as fractions of its width and height from its top left.
struct Spot {
  const char* path;
  vec2 at;
  // Red, green and blue from 0 to 255.
  glm::ivec3 colour;
};

// Finds the point by going along the top edge by at.x and along the left edge by at.y: in a box
// 200 wide and 80 high, {0.08, 0.55} lies 16 along and 44 down. The path must exist in the dialog,
// and a missing one ends only this check, not the calling test.
void ExpectColourAt(const Picture& pic, Object& dialog, const Spot& spot) {
  Object* o = dialog.Find(spot.path);
  ASSERT_NE(o, nullptr) << spot.path;
  const auto corners = o->Get<Rect>()->ScreenCorners();  // top left first, bottom left last
  const vec2 c = corners[0] + (corners[1] - corners[0]) * spot.at.x +
                 (corners[3] - corners[0]) * spot.at.y;
  const glm::ivec3 got = glm::ivec3(pic.At(c)), want = spot.colour;
  const char* path = spot.path;
  // A channel may be off by up to 40, which still keeps the panel colours apart: the green and
  // orange of the buttons differ by 163 in red (92 and 255).
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], 40) << path << " at (" << c.x << ", " << c.y << "): got (" << got.r
                                     << ", " << got.g << ", " << got.b << ")";
}

struct DialogShot {
  const char* name;
  const char* path;
  std::vector<Spot> spots;
  // What the dialog shows besides its own texts.
  std::function<void(Object& dialog)> fill = nullptr;
};

void Type(Object& dialog, const char* entry, const char* text) {
  dialog.Find(entry)->Get<InputField>()->SetText(text);
}

class SettingsPictureTest : public test::OffscreenTest {
 protected:
  SettingsPictureTest() : OffscreenTest(1280, 720) {}
};

TEST_F(SettingsPictureTest, EachDialogShowsItsPanelAndItsParts) {
  std::string error;
  ASSERT_TRUE(SavePng(test::PromotionBoard(), Params::VelquinAdFileName, &error)) << error;
  const glm::ivec3 green{0x5c, 0xc9, 0x4a}, orange{0xff, 0x9a, 0x3c}, blue{0x3f, 0xa7, 0xf0},
      panel{0xff, 0xe9, 0xc7}, white{255, 255, 255};
  // Left of a label, below the face's highlight: the button's own colour.
  const vec2 face{0.08f, 0.55f};
  const Spot close{"Line/ButtonCancel", {0.5f, 0.5f}, white};
  const std::vector<DialogShot> shots = {
      {"setting",
       "Prefabs/Ui/DialogSetting",
       {{"Line", {0.5f, 0.5f}, panel},
        {"Line/ButtonMigrate", face, orange},
        {"Line/ButtonOsusume", face, blue},
        {"Line/ButtonFaq", face, green},
        {"Line/ToggleBgm", {0.3f, 0.5f}, green},
        {"Line/ToggleSe", {0.7f, 0.5f}, {0xb8, 0xb0, 0xa8}},
        close}},
      {"faq",
       "Prefabs/Ui/DialogFaq",
       {{"Line/RawImage2", {0.5f, 0.85f}, orange},
        {"Line/RawImage1", {0.6f, 0.4f}, orange},
        close}},
      {"license", "Prefabs/Ui/DialogLicense", {{"Line/Scroll View", {0.98f, 0.98f}, {0xff, 0xf8, 0xec}}, close}},
      {"osusume",
       "Prefabs/Ui/DialogOsusume",
       {{"Line", {0.5f, 0.5f}, panel},
        {"Line/RawImage", {0.5f, 0.5f}, white},
        {"Line/RawImage", {0.5f, 0.15f}, {40, 170, 60}},
        {"Line/ButtonDownload/Icon", {0.5f, 0.3f}, white},
        close}},
      {"migrate",
       "Prefabs/Ui/DialogMigrate",
       {{"Line/ButtonOk", face, green}, {"Line/InputField", {0.85f, 0.5f}, {0xff, 0xfd, 0xf8}}, close},
       [](Object& d) { Type(d, "Line/InputField", "neko22"); }},
      {"migrate_finish",
       "Prefabs/Ui/DialogMigrateFinish",
       {{"Line/ButtonOk", face, green}, {"Line/ButtonNew", face, orange}}},
      {"restore",
       "Prefabs/Ui/DialogRestore",
       {{"Line/ButtonOk", face, green}, close},
       [](Object& d) {
         Type(d, "Line/InputField", "48213507");
         Type(d, "Line/InputField2", "neko22");
       }},
      {"restore_error", "Prefabs/Ui/DialogRestoreError", {{"Line/ButtonOk", face, orange}}},
  };
  for (int language : {Localize::En, Localize::Jp}) {
    for (const DialogShot& s : shots) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(language));
      world_->LoadSceneNow("Title");
      Step(90);  // past the opening transition
      Localize::Language = language;
      text::SetCjkFace(Localize::CjkFaceOf(language));
      Localize::VelquinAdMessage = {"新作「ニャンコ農園」配信中！", "Our new game Kitty Farm is out now!",
                                    "", "", ""};
      Params::SettingBgm = true;
      Params::SettingSe = false;
      Params::RestoreID = "48213507";
      Params::RestorePass = "neko22";
      Params::RestoreDate = "2024/03/03";
      Params::isRestoreError = 1;
      Object* dialog = Instantiate(s.path, world_->FindByPath("Canvas"));
      ASSERT_NE(dialog, nullptr);
      Handle<Object> keep(dialog);
      Step();
      if (s.fill) s.fill(*dialog);
      Step(40);
      // The promotion picture comes back from the picture worker.
      ASSERT_TRUE(
          test::StepUntilReal(*world_, [] { return Pictures::Current().ActiveCount() == 0; }));
      Step();
      Picture pic = Shot(std::string("dialog_") + s.name + (language ? "_en" : "_jp") + ".png");
      ASSERT_EQ(pic.width, 1280);
      ASSERT_TRUE(keep);
      for (const Spot& spot : s.spots) ExpectColourAt(pic, *dialog, spot);
    }
  }
}

}  // namespace
}  // namespace ps
