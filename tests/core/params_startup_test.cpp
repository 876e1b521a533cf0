#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/params_fixture.h"
#include "platform/base/log.h"
#include "support/harness.h"

namespace ps::test {
namespace {

using P = Params;

// The keys a first start writes, with their values.
std::map<std::string, std::string> FirstRunKeys() {
  std::map<std::string, std::string> m;
  m["ShopCatStatus000"] = "Buy";
  for (int i = 1; i < 16; ++i) m[Format("ShopCatStatus{0:D3}", i)] = "New";
  m["ShopGloveStatus000"] = "New";
  m["ShopBootsStatus000"] = "New";
  m["ShopNecklaceStatus000"] = "New";
  for (int i = 0; i < 8; ++i) m[Format("StageStatus{0:D3}", i)] = "New";
  return m;
}

std::map<std::string, std::string> StoredKeys() {
  std::map<std::string, std::string> m;
  for (const auto& k : AllKeys())
    if (Prefs::HasKey(k)) m[k] = Prefs::GetString(k, "<int>");
  return m;
}

using ParamsStartUpTest = ParamsTest;

TEST_F(ParamsStartUpTest, FreshStoreGetsExactlyTheFirstRunKeys) {
  Harness h;
  h.world().CreateObject("Params")->Add<Params>();

  EXPECT_EQ(StoredKeys(), FirstRunKeys());
  EXPECT_EQ(P::ShopCatStatus[0], P::ShopCatStatusType::Buy);
  for (int i = 1; i < 16; ++i) EXPECT_EQ(P::ShopCatStatus[i], P::ShopCatStatusType::New) << i;
  EXPECT_EQ(P::ShopGloveStatus[0], P::ShopGloveStatusType::New);
  EXPECT_EQ(P::ShopBootsStatus[0], P::ShopBootsStatusType::New);
  EXPECT_EQ(P::ShopNecklaceStatus[0], P::ShopNecklaceStatusType::New);
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(P::ShopGloveStatus[i], P::ShopGloveStatusType::Disable);
    EXPECT_EQ(P::ShopBootsStatus[i], P::ShopBootsStatusType::Disable);
    EXPECT_EQ(P::ShopNecklaceStatus[i], P::ShopNecklaceStatusType::Disable);
  }
  for (int s = 0; s < 96; ++s)
    EXPECT_EQ(P::StageStatus[s], s < 8 ? P::StageStatusType::New : P::StageStatusType::Disable);
  EXPECT_EQ(P::LevelNo, 0);
  EXPECT_EQ(P::StageLevelNo, 0);
  EXPECT_EQ(P::CoinCount, 0);
  EXPECT_EQ(P::AttackPowerCount, 1);
  EXPECT_EQ(P::GloveNo, -1);
  EXPECT_EQ(P::BootsNo, -1);
  EXPECT_EQ(P::NecklaceNo, -1);
  EXPECT_EQ(P::CatNo, 0);
  EXPECT_TRUE(P::SettingBgm && P::SettingSe);
  EXPECT_TRUE(P::NewIconShop && P::NewIconShopGlove && P::NewIconShopBoots &&
              P::NewIconShopNecklace && P::NewIconShopCat && P::NewStage);
  EXPECT_FALSE(P::NewDaily);
  EXPECT_EQ(P::DailyDate, "20000101");
}

TEST_F(ParamsStartUpTest, SecondStartWritesNothingAndRegistersHandlersOnce) {
  std::vector<bool> registered;
  std::vector<std::string> ids;
  P::VideoHooks().AdMobStartUp = [&](const std::string& app, const std::string& unit, bool reg) {
    ids.push_back(app + "|" + unit);
    registered.push_back(reg);
  };
  P::StartUp();
  auto after_first = StoredKeys();

  std::vector<std::string> written;
  P::OnKeySaved = [&](std::string_view key) { written.emplace_back(key); };
  P::AdMobRewardCompletet = true;
  P::StartUp();
  P::StartUp();

  EXPECT_TRUE(written.empty());
  EXPECT_EQ(StoredKeys(), after_first);
  EXPECT_EQ(registered, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(ids.front(), P::AdMobAppId() + "|" + P::AdMobRewordId());
  EXPECT_FALSE(P::AdMobRewardCompletet);
}

TEST_F(ParamsStartUpTest, LoadReadsSavedValuesAndShownCoinsFollow) {
  Prefs::SetInt("CoinCount", 345);
  Prefs::SetInt("SettingSe", 7);  // any non-zero reads as on
  Prefs::SetInt("SettingBgm", 0);
  Prefs::SetString("StageStatus095", "Cleared");
  Prefs::SetString("ShopCatStatus000", "Buy");
  Prefs::SetString("RestoreID", "abc");
  P::StartUp();
  EXPECT_EQ(P::CoinCount, 345);
  EXPECT_EQ(P::CoinShowCount, 345);
  EXPECT_TRUE(P::SettingSe);
  EXPECT_FALSE(P::SettingBgm);
  EXPECT_EQ(P::StageStatus[95], P::StageStatusType::Cleared);
  EXPECT_EQ(P::StageStatus[0], P::StageStatusType::Disable);  // not a first run
  EXPECT_EQ(P::RestoreID, "abc");
}

TEST_F(ParamsStartUpTest, ThreeDigitKeys) {
  P::SetStageStatus(95, P::StageStatusType::New);
  P::SetStageStatus(7, P::StageStatusType::Cleared);
  P::SetGloveView(15);
  P::CalkCatBuy(3);
  EXPECT_EQ(Prefs::GetString("StageStatus095"), "New");
  EXPECT_EQ(Prefs::GetString("StageStatus007"), "Cleared");
  EXPECT_EQ(Prefs::GetString("ShopGloveStatus015"), "View");
  EXPECT_EQ(Prefs::GetString("ShopCatStatus003"), "Buy");
  EXPECT_FALSE(Prefs::HasKey("StageStatus95"));
}

struct BadValue {
  const char* key;
  std::optional<int> int_value;
  const char* text_value;
  std::function<bool()> loaded_default;
};

TEST_F(ParamsStartUpTest, OutOfRangeSavedValuesLoadAsTheirDefaultAndAreLogged) {
  const std::vector<BadValue> cases = {
      {"CoinCount", -5, nullptr, [] { return P::CoinCount == 0 && P::CoinShowCount == 0; }},
      {"CoinCount", 1000000000, nullptr, [] { return P::CoinCount == 0; }},
      {"AttackPowerCount", -1, nullptr, [] { return P::AttackPowerCount == 1; }},
      {"LevelNo", 63, nullptr, [] { return P::LevelNo == 0; }},
      {"StageLevelNo", 97, nullptr, [] { return P::StageLevelNo == 0; }},
      {"GloveNo", 16, nullptr, [] { return P::GloveNo == -1; }},
      {"NecklaceNo", -2, nullptr, [] { return P::NecklaceNo == -1; }},
      {"CatNo", -1, nullptr, [] { return P::CatNo == 0; }},
      {"CatNo", 16, nullptr, [] { return P::CatNo == 0; }},
      {"ShopGloveStatus004", std::nullopt, "Bought",
       [] { return P::ShopGloveStatus[4] == P::ShopGloveStatusType::Disable; }},
      {"StageStatus050", std::nullopt, "Buy",
       [] { return P::StageStatus[50] == P::StageStatusType::Disable; }},
      {"ShopCatStatus005", std::nullopt, "Cleared",
       [] { return P::ShopCatStatus[5] == P::ShopCatStatusType::New; }},  // then first-run New
      {"DailyDate", std::nullopt, "2024-5-17", [] { return P::DailyDate == "20000101"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    test::ResetStatics();
    Prefs::DeleteAll();
    if (c.int_value)
      Prefs::SetInt(c.key, *c.int_value);
    else
      Prefs::SetString(c.key, c.text_value);
    int warnings = 0;
    auto old = SetLogSink([&](LogLevel l, std::string_view t) {
      if (l == LogLevel::Warning && t.find(c.key) != std::string_view::npos) ++warnings;
    });
    P::StartUp();
    SetLogSink(old);
    EXPECT_TRUE(c.loaded_default());
    EXPECT_EQ(warnings, 1);
  }
  // In range at the edges loads as it stands.
  test::ResetStatics();
  Prefs::DeleteAll();
  Prefs::SetInt("GloveNo", 15);
  Prefs::SetInt("LevelNo", 62);
  Prefs::SetInt("CoinCount", 999999999);
  P::StartUp();
  EXPECT_EQ(P::GloveNo, 15);
  EXPECT_EQ(P::LevelNo, 62);
  EXPECT_EQ(P::CoinCount, 999999999);
}

// ---- A start killed in the middle of the first-run batch ----

// Keys found in the store on disk, read as a restarted process would.
std::set<std::string> KeysOnDisk() {
  Prefs::Close();
  Prefs::Open();
  std::set<std::string> keys;
  for (const auto& k : AllKeys())
    if (Prefs::HasKey(k)) keys.insert(k);
  return keys;
}

// Runs f in a child process and returns its wait status.
template <typename F>
int InChild(F f) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    f();
    Prefs::Flush();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(ParamsStartUpTest, StartKilledInTheFirstRunBatchLeavesNoHalfWrittenSave) {
  Prefs::DeleteAll();
  Prefs::Flush();

  std::set<std::string> first_run;
  for (const auto& [k, v] : FirstRunKeys()) first_run.insert(k);

  for (int kill_after : {1, 10, 26}) {
    SCOPED_TRACE(kill_after);
    int status = InChild([kill_after] {
      int writes = 0;
      P::OnKeySaved = [&writes, kill_after](std::string_view) {
        if (++writes == kill_after) {
          Prefs::Flush();  // as if a frame had ended in the middle of the batch
          raise(SIGKILL);
        }
      };
      P::StartUp();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::set<std::string> seen = KeysOnDisk();
    for (const auto& k : first_run) EXPECT_FALSE(seen.count(k)) << k;
  }

  // A start that runs to the end leaves every first-run key.
  int status = InChild([] { P::StartUp(); });
  ASSERT_TRUE(WIFEXITED(status));
  std::set<std::string> seen = KeysOnDisk();
  for (const auto& k : first_run) EXPECT_TRUE(seen.count(k)) << k;
  Prefs::DeleteAll();
  Prefs::Flush();
}

}  // namespace
}  // namespace ps::test
