// The help and licence pages: their texts and fonts, the back key, a close that changes
// nothing, and a licence page that names everything the program is made with.
#include "title/dialog_faq.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/ui/ui.h"
#include "support/window_input.h"
#include "title/title_fixture.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

class DialogPageTest : public test::TitleDialogTest {};

TEST_F(DialogPageTest, TextsFollowTheLanguageAndOnlyChineseSwitchesFont) {
  struct Row {
    const char* page;
    const char* path;
    const Localize::Table& table;
  };
  const Row rows[] = {{"Prefabs/Ui/DialogFaq", "Line/RawImage1/Text", Localize::Faq1Text},
                      {"Prefabs/Ui/DialogFaq", "Line/RawImage2/Text", Localize::Faq2Text},
                      {"Prefabs/Ui/DialogFaq", "Line/Text", Localize::Faq3Text},
                      {"Prefabs/Ui/DialogFaq", "Line/RawImage1/Keys", Localize::FaqKeys1Text},
                      {"Prefabs/Ui/DialogFaq", "Line/RawImage2/Keys", Localize::FaqKeys2Text},
                      {"Prefabs/Ui/DialogFaq", "Line/Keys", Localize::FaqKeys3Text},
                      {"Prefabs/Ui/DialogLicense", "Line/Icon/Text", Localize::LicenseText}};
  std::string body;
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    const bool chinese = language == Localize::Cn || language == Localize::Tw;
    for (const Row& r : rows) {
      Object* page = h.Instantiate(r.page, Canvas());
      h.Step();
      Text* t = page->Find(r.path)->Get<Text>();
      EXPECT_EQ(t->text, r.table[static_cast<size_t>(language)]) << r.path << " " << language;
      EXPECT_EQ(t->font == "Arial.ttf", chinese) << r.path << " " << language;
      if (Object* licence = page->Find("Line/Scroll View/Content/Text")) {
        Text* b = licence->Get<Text>();
        EXPECT_EQ(b->font, "DejaVuSans.ttf") << "the notices keep the template's font";
        if (body.empty()) body = b->text;
        EXPECT_EQ(b->text, body) << "and its text, in every language";
      }
      h.world().DestroyNow(page);
    }
  }
  EXPECT_FALSE(body.empty());
}

class DialogPageCloseTest : public DialogPageTest,
                            public ::testing::WithParamInterface<const char*> {};

// The back key closes a page only while it is on top; the close clicks, leaves time as it
// was and saves nothing.
TEST_P(DialogPageCloseTest, BackKeyOnTopOnlyAndTheCloseChangesNothing) {
  Handle<Object> page(Open(std::string("Prefabs/Ui/") + GetParam()));
  Handle<Object> above(Open("Prefabs/Ui/DialogAppQuit"));
  Back();
  EXPECT_FALSE(page->Get<Dialog>()->IsClosing()) << "a dialog lies above it";
  EXPECT_TRUE(above->Get<Dialog>()->IsClosing());
  h.StepSeconds(0.45);
  ASSERT_FALSE(above);

  Prefs::Flush();
  const auto writes = Prefs::WriteCount();
  const std::string transfer = Params::GetRestoreData();
  World::SetTimeScale(0.25f);
  Back();
  EXPECT_TRUE(page->Get<Dialog>()->IsClosing());
  EXPECT_EQ(Clicks(), 1);
  h.StepSeconds(0.45);
  EXPECT_FALSE(page);
  EXPECT_FLOAT_EQ(World::TimeScale(), 0.25f);
  EXPECT_EQ(Prefs::WriteCount(), writes);
  EXPECT_EQ(Params::GetRestoreData(), transfer);
}

INSTANTIATE_TEST_SUITE_P(Pages, DialogPageCloseTest,
                         ::testing::Values("DialogFaq", "DialogLicense"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param);
                         });

// ---- What the licence page names ----

// The Debian packages of packages.txt that the program links or draws with, each with the
// name and the licence the page gives it and a word that the package's own copyright file
// uses for that licence.
struct Shipped {
  const char* name;
  const char* licence;
  const char* copyright_word;
};
const std::map<std::string, Shipped>& ShippedPackages() {
  static const std::map<std::string, Shipped> m = {
      {"libsdl2-dev", {"SDL2 (Simple DirectMedia Layer)", "zlib License", "zlib"}},
      {"libsdl2-mixer-dev", {"SDL2_mixer", "zlib License", "zlib"}},
      {"libbullet-dev", {"Bullet Physics", "zlib License", "Zlib"}},
      {"libcurl4-openssl-dev", {"libcurl", "curl License", "License: curl"}},
      {"libpng-dev", {"libpng", "PNG Reference Library License version 2", "License: libpng"}},
      {"libjpeg-dev",
       {"libjpeg-turbo", "IJG License", "the Independent JPEG Group"}},
      {"libfreetype-dev", {"FreeType", "FreeType License", "License: FTL"}},
      {"libglm-dev", {"GLM (OpenGL Mathematics)", "MIT License", "License: Expat"}},
      {"nlohmann-json3-dev", {"JSON for Modern C++ (nlohmann/json)", "MIT License", "License: Expat"}},
      {"libx11-dev",
       {"libX11 (Xlib)", "MIT License and X11 License", "Permission is hereby granted"}},
      {"fonts-noto-cjk", {"Noto Sans CJK", "SIL Open Font License 1.1", "SIL-1.1"}},
      {"fonts-dejavu-core", {"DejaVu Fonts", "Bitstream Vera Fonts License", "bitstream-vera"}},
  };
  return m;
}
// The rest of packages.txt builds, tests (an X server for a real window) or makes assets, or
// is the system's own (its OpenGL driver and certificate store); none of it goes out with
// the program.
const std::set<std::string>& NotShipped() {
  static const std::set<std::string> s = {
      "build-essential", "cmake",         "ninja-build",    "pkg-config",
      "libgtest-dev",    "libgmock-dev",  "libbenchmark-dev", "libcpp-httplib-dev",
      "ca-certificates", "libgl-dev",     "libgl1-mesa-dri", "libegl-mesa0",
      "sox",             "libsox-fmt-all", "xvfb",           "python3"};
  return s;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(DialogPageTest, LicencePageNamesEveryLibraryAndFontOfThePackageList) {
  Object* page = Open("Prefabs/Ui/DialogLicense");
  const std::string body = page->Find("Line/Scroll View/Content/Text")->Get<Text>()->text;

  std::istringstream list(ReadFile(fs::path(PS_ASSETS_DIR) / ".." / "packages.txt"));
  std::set<std::string> listed;
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    listed.insert(line);
    const auto it = ShippedPackages().find(line);
    if (it == ShippedPackages().end()) {
      EXPECT_TRUE(NotShipped().count(line))
          << line << " is new in packages.txt: name it on the licence page or as not shipped";
      continue;
    }
    const Shipped& s = it->second;
    const size_t at = body.find(std::string(s.name) + "\n");
    ASSERT_NE(at, std::string::npos) << s.name << " (" << line << ")";
    // Its entry runs to the next blank line and ends with the licence.
    const std::string entry = body.substr(at, body.find("\n\n", at) - at);
    EXPECT_NE(entry.find("Copyright"), std::string::npos) << entry;
    EXPECT_NE(entry.find(s.licence), std::string::npos) << entry;
    // What the installed package says of itself, where its copyright file is here.
    const fs::path copyright = fs::path("/usr/share/doc") / line / "copyright";
    if (fs::exists(copyright)) {
      EXPECT_NE(ReadFile(copyright).find(s.copyright_word), std::string::npos)
          << copyright << " does not mention " << s.copyright_word;
    }
  }
  for (const auto& [package, s] : ShippedPackages())
    EXPECT_TRUE(listed.count(package)) << package << " is no longer in packages.txt";
  // The licences the page names are there in full where they are short.
  for (const char* text : {"Permission is granted to anyone to use this software for any purpose",
                           "The above copyright notice and this permission notice shall be "
                           "included in all copies",
                           "Permission to use, copy, modify, and distribute this software for any "
                           "purpose with or without fee is hereby granted",
                           "Permission to use, copy, modify, distribute, and sell this software and "
                           "its documentation for any purpose is hereby granted without fee"})
    EXPECT_NE(body.find(text), std::string::npos) << text;
  EXPECT_NE(body.find("based in part on the work of the Independent JPEG Group"),
            std::string::npos);
  EXPECT_NE(body.find("Portions of this software are copyright (C) 2022 The FreeType Project"),
            std::string::npos);
}

// The notices scroll inside their view: the content box is as tall as the text it holds.
TEST_F(DialogPageTest, AWheelNotchFromTheWindowScrollsTheLicenceText) {
  test::WindowInput window(h);
  if (!window.Opened()) GTEST_SKIP() << "no window here: " << window.Error();
  Object* page = Open("Prefabs/Ui/DialogLicense");
  Object* view = page->Find("Line/Scroll View");
  auto* scroll = view->Get<ScrollRect>();
  const vec2 over = view->Get<Rect>()->ScreenCenter();
  const float top = scroll->ContentPosition().y;

  window.Wheel(over, -1);  // towards the user: further down the text
  EXPECT_EQ(scroll->ContentPosition().y, top + scroll->wheel_step);
  window.Wheel(over, -2);
  EXPECT_EQ(scroll->ContentPosition().y, top + 3 * scroll->wheel_step);
  window.Wheel(over, 1);
  EXPECT_EQ(scroll->ContentPosition().y, top + 2 * scroll->wheel_step);
  window.Wheel(over, 5);
  EXPECT_EQ(scroll->ContentPosition().y, top) << "no further than the start";
  h.Step(30);
  EXPECT_EQ(scroll->ContentPosition().y, top) << "and nothing springs back";
  window.Wheel(over, -1000);
  const float bottom = scroll->ContentPosition().y;
  EXPECT_GT(bottom, top);
  h.Step(30);
  EXPECT_EQ(scroll->ContentPosition().y, bottom) << "nor past the end";
  window.Wheel(page->Find("Line/Icon")->Get<Rect>()->ScreenCenter(), 1);
  EXPECT_EQ(scroll->ContentPosition().y, bottom) << "the wheel over the header scrolls nothing";
}

TEST_F(DialogPageTest, LicenceTextFitsItsScrollContent) {
  Object* page = Open("Prefabs/Ui/DialogLicense");
  h.world().GetSystem<UiSystem>()->Layout();
  Object* text = page->Find("Line/Scroll View/Content/Text");
  Rect* box = text->Get<Rect>();
  ps::Canvas* canvas = box->GetCanvas();
  ASSERT_NE(canvas, nullptr);
  const float extent = text->Get<Text>()->GetLayout(box->Size(), canvas->ScaleFactor()).extent.y;
  EXPECT_LE(extent, box->Size().y) << "the last notices would be cut";
  EXPECT_GT(extent, box->Size().y - 120) << "the view would scroll far past the end";
}

}  // namespace
}  // namespace ps
