// The title's ways into these dialogs: its settings button, and the promotion that the first
// visit of a process opens after the boot scene has downloaded the maker's data file and the
// promoted app's picture from a local server.
#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/test_server.h"
#include "title/dialog_osusume.h"
#include "title/dialog_setting.h"

namespace ps {
namespace {

class TitleSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Set("network", "on");
    Settings::Set("language", "en");
    Settings::Set("server_base", server.Url());
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
  }
  void TearDown() override {
    Settings::Reset();
    Clock::SetSource({});
  }
  Object* Top() { return h.Find("Canvas")->LastChild(); }

  // The boot scene, then the title it loads.
  void Boot() {
    h.LoadScene("Velquin");
    ASSERT_TRUE(test::StepUntilReal(h.world(), [&] { return h.world().SceneName() == "Title"; }));
    h.Step(2);
  }

  test::TestServer server;
  test::Harness h;
};

TEST_F(TitleSettingsTest, SettingsButtonOpensTheSettingsAboveTheTitleAndTheBackKeyClosesIt) {
  Boot();
  ASSERT_NE(Top()->Name(), "DialogSetting(Clone)");
  h.Tap("Canvas/UiTitle/ButtonSetting");
  h.Step();
  Handle<Object> setting(Top());
  ASSERT_EQ(setting->Name(), "DialogSetting(Clone)");
  ASSERT_NE(setting->Get<DialogSetting>(), nullptr);
  h.StepSeconds(0.5);
  h.PressBack();
  h.Step();
  EXPECT_TRUE(setting->Get<DialogSetting>()->IsClosing());
  h.StepSeconds(0.5);
  EXPECT_FALSE(setting);
  EXPECT_EQ(h.Find("Canvas/DialogAppQuit(Clone)"), nullptr) << "that press was the settings'";
}

// A PNG picture of the given size, as the server sends it.
std::string PictureBytes(int w, int hgt) {
  Texture t;
  t.width = w;
  t.height = hgt;
  t.rgba.assign(static_cast<size_t>(w * hgt * 4), 180);
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_TRUE(EncodePng(t, &png, &error)) << error;
  return std::string(png.begin(), png.end());
}

struct PromotionCase {
  const char* name;
  int level, blink;
  bool picture_served;
  bool opens;
};
void PrintTo(const PromotionCase& c, std::ostream* os) {
  *os << "level " << c.level << ", blink " << c.blink
      << (c.picture_served ? ", picture served" : ", no picture")
      << (c.opens ? ": opens" : ": stays shut");
}

class TitlePromotionTest : public TitleSettingsTest,
                           public ::testing::WithParamInterface<PromotionCase> {};

// The built-in data file opens the promotion from level 2 on, at every second counted visit,
// and shows the first promoted app; its picture is fetched in English as
// "/img/velquin_ad/mousedash_en.jpg".
TEST_P(TitlePromotionTest, FirstVisitOpensThePromotionByTheRuleWithThePictureInPlace) {
  const PromotionCase& c = GetParam();
  Prefs::SetInt("LevelNo", c.level);
  Prefs::SetInt("VelquinAdBlink", c.blink);
  Prefs::Flush();
  server.On("GET", "/pawstrike_v2.dat", test::TestReply{200, Localize::DefaultServerDat});
  if (c.picture_served) {
    server.On("GET", "/img/velquin_ad/mousedash_en.jpg",
              test::TestReply{200, PictureBytes(48, 27), "image/png"});
  } else {
    server.On("GET", "/img/velquin_ad/mousedash_en.jpg", test::TestReply{404, "missing"});
  }

  Boot();
  EXPECT_EQ(Params::isVelquinAd, c.picture_served);
  Object* top = Top();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Name() == "DialogOsusume(Clone)", c.opens) << top->Name();
  if (c.opens) {
    const TexturePtr& t = top->Find("Line/RawImage")->Get<RawImage>()->texture;
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 48) << "the downloaded picture";
    EXPECT_EQ(t->height, 27);
    EXPECT_EQ(top->Find("Line/Text")->Get<Text>()->text,
              "Escape the kitchen! A mouse on the run in \"Mouse Dash\".");
    EXPECT_EQ(Prefs::GetInt("VelquinAdBlink", -1), 0);
  } else if (c.level >= 2 && c.picture_served) {
    EXPECT_EQ(Prefs::GetInt("VelquinAdBlink", -1), c.blink + 1) << "the visit is counted";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Visits, TitlePromotionTest,
    ::testing::Values(PromotionCase{"Due", 5, 1, true, true},
                      PromotionCase{"NotYetDue", 5, 0, true, false},
                      PromotionCase{"LevelTooLow", 1, 1, true, false},
                      PromotionCase{"NoPictureDownloaded", 5, 1, false, false}),
    [](const ::testing::TestParamInfo<PromotionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ps
