/*
 * Checks the fixed texts of Localize, the mapping from system tags to languages, the picture
 * addresses and the reset of the values filled from the data file. The table tests walk
 * TextTables() and NameGrids(), so a table listed there is covered without a new test, and
 * Markup() reduces each entry to the parts that must agree between languages. The last two tests
 * change shared settings and statics, and both use test::ResetStatics() to restore the tables,
 * which is itself part of what they check.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/localize.h"
#include "platform/io/settings.h"
#include "platform/scene/world.h"
#include "support/harness.h"
#include "support/test_env.h"

namespace ps {
namespace {

using LT = Localize;

// The first part of a tag has to match as a whole, so "jaa" and "zhx-TW" fall back to English.
// Case, separator and an ending such as ".UTF-8" or "@euro" do not matter. For Chinese the script
// outranks the region: "zh_HK" is Tw, but "zh-Hans-HK" is Cn and "ZH-hant-cn" is Tw.
TEST(LocalizeTest, LanguageFromSystemTag) {
  struct Case {
    const char* tag;
    int language;
  } cases[] = {
      {"ja", LT::Jp},         {"ja-JP", LT::Jp},   {"ja_JP.UTF-8", LT::Jp},
      {"en", LT::En},         {"en-US", LT::En},   {"zh", LT::Cn},
      {"zh-Hans", LT::Cn},    {"zh-CN", LT::Cn},   {"zh_SG", LT::Cn},
      {"zh-Hans-HK", LT::Cn}, {"zh-Hant", LT::Tw}, {"ZH-hant-cn", LT::Tw},
      {"zh-TW", LT::Tw},      {"zh_TW", LT::Tw},   {"zh_HK.UTF-8", LT::Tw},
      {"es", LT::Sp},         {"es-419", LT::Sp},  {"es_ES@euro", LT::Sp},
      {"pt", LT::En},         {"pt-BR", LT::En},   {"de", LT::En},
      {"ko", LT::En},         {"", LT::En},        {"C", LT::En},
      {"jaa", LT::En},        {"zhx-TW", LT::En},
  };
  for (const auto& c : cases) EXPECT_EQ(LT::LanguageFromSystem(c.tag), c.language) << c.tag;
}

// The placeholders and size markup of an entry, in order of appearance.
std::vector<std::string> Markup(const std::string& text) {
  // Matches {0}, <size=25> and </size>, for example. "Review for <size=25>{0}</size> coins" gives
  // three parts in that order. The pattern is static so that it is built once and not for each
  // entry.
  static const std::regex kMarkup(R"(\{\d+\}|</?size(=\d+)?>)");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), kMarkup), end; it != end; ++it) {
    out.push_back(it->str());
  }
  return out;
}

TEST(LocalizeTest, EveryTableHasFiveEntriesWithTheSameMarkup) {
  for (const auto& [name, table] : LT::TextTables()) {
    const auto english = Markup((*table)[LT::En]);
    for (int l = 0; l < LT::kLanguageCount; ++l) {
      const std::string& entry = (*table)[l];
      EXPECT_FALSE(entry.empty()) << name << " language " << l;
      // Order and size values count as well as presence: a translation that moves {0} outside its
      // size tags, or uses another size, fails here.
      EXPECT_EQ(Markup(entry), english) << name << " language " << l << ": " << entry;
      // Looks for a backslash followed by n, two characters that would be shown as they stand; a
      // real line feed passes.
      EXPECT_EQ(entry.find("\\n"), std::string::npos) << name << " has an escaped line break";
    }
  }
  for (const auto& [name, grid] : LT::NameGrids()) {
    for (int l = 0; l < LT::kLanguageCount; ++l) {
      for (const std::string& entry : (*grid)[l]) {
        EXPECT_FALSE(entry.empty()) << name << " language " << l;
        // Names are compared with no other language: they may hold no placeholder or size tag at
        // all.
        EXPECT_TRUE(Markup(entry).empty()) << name << ": " << entry;
      }
    }
  }
}

TEST(LocalizeTest, ExactEntries) {
  EXPECT_EQ(LT::GloveName[LT::En][15], "Glove Level16");
  EXPECT_EQ(LT::GloveName[LT::En][0], "Glove Level1");
  EXPECT_EQ(LT::BootsName[LT::Cn][0], "袜子 Level1");
  EXPECT_EQ(LT::GloveName[LT::Jp][0], "てぶくろ Level1");
  EXPECT_EQ(LT::NecklaceName[LT::Sp][0], "Collar Level1");
  // The level in a name is the index plus 1, so index 0 reads Level1 and index 15 reads Level16.
  for (int i = 0; i < Params::kItemCount; ++i) {
    EXPECT_EQ(LT::NecklaceName[LT::Tw][i], "項鍊 Level" + std::to_string(i + 1));
  }
  EXPECT_EQ(LT::CatName[LT::En][15], "Midnight");

  // Full-width question and exclamation marks.
  EXPECT_EQ(LT::DialogAppQuitText[LT::En], "Quit the application\uFF1F");
  EXPECT_EQ(LT::DialogAppQuitText[LT::Jp], "アプリを終了しますか？");
  // The Spanish entry ends in an ASCII question mark, unlike the English one, so the marks cannot
  // be made uniform without changing this test.
  EXPECT_EQ(LT::DialogAppQuitText[LT::Sp], "Salir de la aplicación?");
  EXPECT_EQ(LT::DialogUiShopBuyCheckText[LT::En], "Buy {0}\uFF1F");
  EXPECT_EQ(LT::DialogUiShopNoCoinText[LT::En], "You do not have enough coins.");
  EXPECT_EQ(LT::DialogPresentTextReview[LT::En], "Review for <size=25>{0}</size> coins\uFF01");
  EXPECT_EQ(LT::DialogPresentGetTextCoin[LT::En], "You got <size=25>{0}</size> coins\uFF01");
  EXPECT_EQ(LT::DialogPresentTextMovie[LT::En], "Watch ad to get <size=25>{0}</size> coins!");

  // Real line feeds; the Japanese instructions run over two lines.
  EXPECT_EQ(LT::SuperPawstrikeText[LT::En], "Super\x0APawstrike");
  EXPECT_EQ(LT::AttackPowerCountText[LT::En], "Number of\nsuper paw strikes");
  for (const auto* t :
       {&LT::DialogReviewMessageText, &LT::MigrateDialogText, &LT::RestoreDialogText}) {
    EXPECT_NE((*t)[LT::Jp].find('\n'), std::string::npos) << (*t)[LT::Jp];
  }
  EXPECT_EQ(LT::DialogReviewMessageText[LT::En], "Please review this app(´・ω・`)");
}

TEST(LocalizeTest, PictureAddressesFollowTheServerSetting) {
  test::ScopedEnv built_in("PAWSTRIKE_SERVER_BASE");
  Settings::Reset();
  LT::LoadServerAddresses();
  // {0} stays in the table as the place for the app suffix: "testapp" in the Cn entry gives
  // /img/velquin_ad/testapp_cn.jpg.
  EXPECT_EQ(LT::VelquinAdTextuerUrl[LT::Jp],
            "https://www.velquin.example/img/velquin_ad/{0}_jp.jpg");
  EXPECT_EQ(LT::VelquinAdTextuerUrl[LT::Sp],
            "https://www.velquin.example/img/velquin_ad/{0}_sp.jpg");

  Settings::Set("server_base", "http://127.0.0.1:8123");
  // A changed setting reaches the table only when the addresses are loaded again.
  LT::LoadServerAddresses();
  const char* suffix[] = {"jp", "en", "cn", "tw", "sp"};
  for (int l = 0; l < LT::kLanguageCount; ++l) {
    EXPECT_EQ(LT::VelquinAdTextuerUrl[l],
              std::string("http://127.0.0.1:8123/img/velquin_ad/{0}_") + suffix[l] + ".jpg");
  }
  // The setting has to be cleared first: ResetStatics() then brings back the default address
  // without a separate load.
  Settings::Reset();
  test::ResetStatics();
  EXPECT_EQ(LT::VelquinAdTextuerUrl[LT::En],
            "https://www.velquin.example/img/velquin_ad/{0}_en.jpg");
}

TEST(LocalizeTest, ResetEmptiesTheDataFileArrays) {
  LT::SocialText[LT::Cn] = "share";
  LT::VelquinAdMessage[LT::Jp] = "message";
  // Picks an order other than the reset one, AdMob_AppLovin_VidmoAds, so that the check below can
  // tell whether the reset took place.
  LT::RewardAdCompany[LT::Tw] = LT::VidmoAds_AppLovin_AdMob;
  LT::RewardAdVidmoMax[LT::Sp] = 3;
  LT::VelquinDatVelquinAd[LT::En] = 2;
  LT::TwitterMovieURL = "\nhttps://example.test";
  test::ResetStatics();
  EXPECT_EQ(LT::SocialText, LT::Table{});
  EXPECT_EQ(LT::VelquinAdMessage, LT::Table{});
  EXPECT_EQ(LT::RewardAdCompany[LT::Tw], LT::AdMob_AppLovin_VidmoAds);
  EXPECT_EQ(LT::RewardAdVidmoMax, LT::IntTable{});
  EXPECT_EQ(LT::VelquinDatVelquinAd, LT::IntTable{});
  EXPECT_TRUE(LT::TwitterMovieURL.empty());
}

}  // namespace
}  // namespace ps
