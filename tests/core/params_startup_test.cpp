#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "core/params_fixture.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/json.h"
#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace ps::test {
namespace {

using P = Params;

// The keys a first start writes, with their values.
std::map<std::string, std::string> FirstRunKeys() {
  // The batch has 27 keys: 16 cats, the first item of the other three kinds and 8 stages.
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
  // A key that is present but yields no text appears as <int>, so an unexpected number also shows
  // up in the comparison.
  for (const auto& k : AllKeys())
    if (Prefs::HasKey(k)) m[k] = Prefs::GetString(k, "<int>");
  return m;
}

using ParamsStartUpTest = ParamsTest;

TEST_F(ParamsStartUpTest, FreshStoreGetsExactlyTheFirstRunKeys) {
  Harness h;
  // The component is added to an object and StartUp is not called directly, so this covers the way
  // in through the scene.
  h.world().CreateObject("Params")->Add<Params>();

  // The maps must match as a whole, so a key too many fails just like a missing one.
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
  // From here on the values are defaults in memory. None of them is in the batch that was stored.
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
  // The third argument tells the hook whether to register its handlers, and it may be true only
  // once in a process.
  P::VideoHooks().AdMobStartUp = [&](const std::string& app, const std::string& unit, bool reg) {
    ids.push_back(app + "|" + unit);
    registered.push_back(reg);
  };
  P::StartUp();
  auto after_first = StoredKeys();

  std::vector<std::string> written;
  P::OnKeySaved = [&](std::string_view key) { written.emplace_back(key); };
  // Raised by hand, so that the last check can show that a start lowers it.
  P::AdMobRewardCompletet = true;
  P::StartUp();
  P::StartUp();

  // The callback was set after the first start, so a single save by either later start would
  // appear here.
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
  // The shown value starts equal to the real one, so that loading does not set off a roll.
  EXPECT_EQ(P::CoinShowCount, 345);
  EXPECT_TRUE(P::SettingSe);
  EXPECT_FALSE(P::SettingBgm);
  EXPECT_EQ(P::StageStatus[95], P::StageStatusType::Cleared);
  // A first run would make stage 0 New. It reads Disable because its key is absent and the
  // defaults are not applied to this save.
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
  // The unpadded name would be a second key for the same stage, which the loader would not find.
  EXPECT_FALSE(Prefs::HasKey("StageStatus95"));
}

// If int_value is set it is stored as a number, otherwise text_value is stored. The function looks
// at the loaded field after StartUp.
struct BadValue {
  const char* key;
  std::optional<int> int_value;
  const char* text_value;
  std::function<bool()> loaded_default;
};

TEST_F(ParamsStartUpTest, OutOfRangeSavedValuesLoadAsTheirDefaultAndAreLogged) {
  // The numbers lie just outside their ranges: level 63 of 0 to 62, stage level 97 of 0 to 96,
  // glove 16 of -1 to 15. A status name must also fit its own kind, so Buy is refused for a stage
  // and Cleared for a cat.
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
    // A field that is still set from the case before could hide a failed fallback, so the statics
    // go as well as the store.
    test::ResetStatics();
    Prefs::DeleteAll();
    if (c.int_value)
      Prefs::SetInt(c.key, *c.int_value);
    else
      Prefs::SetString(c.key, c.text_value);
    int warnings = 0;
    auto old = SetLogSink([&](LogLevel l, std::string_view t) {
      // Counting only the lines that name the key shows that it is reported, and once.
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
  // These are the highest values allowed, each one below a number that was refused above.
  Prefs::SetInt("GloveNo", 15);
  Prefs::SetInt("LevelNo", 62);
  Prefs::SetInt("CoinCount", 999999999);
  P::StartUp();
  EXPECT_EQ(P::GloveNo, 15);
  EXPECT_EQ(P::LevelNo, 62);
  EXPECT_EQ(P::CoinCount, 999999999);
}

// ---- A played save with one damaged value ----

// A save after some play: coins, a level, four stages cleared, cat 2 bought, an upload.
Json PlayedSave() {
  // The parts agree with each other: four cleared stages match StageLevelNo 4 and open the next
  // four, so 12 stages have a status.
  Json v = Json::object();
  v["CoinCount"] = 1234;
  v["LevelNo"] = 5;
  v["StageLevelNo"] = 4;
  v["AttackPowerCount"] = 3;
  v["NewStage"] = 0;
  v["SettingBgm"] = 0;
  v["ShopCatStatus000"] = "Buy";
  v["ShopCatStatus001"] = "View";
  v["ShopCatStatus002"] = "Buy";
  for (int i = 3; i < 16; ++i) v[Format("ShopCatStatus{0:D3}", i)] = "New";
  v["ShopGloveStatus000"] = "Buy";
  v["ShopGloveStatus001"] = "New";
  for (int s = 0; s < 12; ++s) v[Format("StageStatus{0:D3}", s)] = s < 4 ? "Cleared" : "New";
  v["DailyDate"] = "20240516";
  v["RestoreID"] = "ID42";
  v["RestorePass"] = "hunter2";
  return v;
}

struct DamagedValue {
  const char* name;    // of the case
  const char* key;
  const char* stored;  // as it stands in the file (JSON)
  // The value is returned as text, so that numbers, switches and status names fit into one table.
  std::function<std::string()> loaded;
  const char* expected;  // what `loaded` gives
  const char* logged;    // the end of the log line after "saved '<key>' "
};

// Failures and ctest show the case by its name.
void PrintTo(const DamagedValue& c, std::ostream* os) { *os << c.name; }

// A bool converts to int on the way in, so a switch prints as 0 or 1.
std::string Int(int v) { return std::to_string(v); }
// A template, because every kind of shop item and the stages have their own status type.
template <typename E>
std::string Name(E status) {
  return std::string(P::StatusName(status));
}

// The cases cover a value of the wrong JSON type, a number out of range and a text that is no
// status name. The first coin value is 2 to the power of 40, a valid JSON number that no int can
// hold. For the first cat the fallback is Disable and not the Buy of a first run, which shows that
// the save still counts as played.
const DamagedValue kDamaged[] = {
    {"CoinsOver2Pow40", "CoinCount", "1099511627776", [] { return Int(P::CoinCount); }, "0",
     "holds a number outside the int range, using its default 0"},
    {"CoinsAFraction", "CoinCount", "5.5", [] { return Int(P::CoinCount); }, "0",
     "holds a fraction, not a whole number, using its default 0"},
    {"CoinsTrue", "CoinCount", "true", [] { return Int(P::CoinShowCount); }, "0",
     "holds true or false, neither a number nor a text, using its default 0"},
    {"CoinsNull", "CoinCount", "null", [] { return Int(P::CoinCount); }, "0",
     "holds null, neither a number nor a text, using its default 0"},
    {"CoinsAList", "CoinCount", "[1]", [] { return Int(P::CoinCount); }, "0",
     "holds a list, neither a number nor a text, using its default 0"},
    {"CoinsAsText", "CoinCount", "\"500\"", [] { return Int(P::CoinCount); }, "0",
     "holds a text, not a whole number, using its default 0"},
    {"CoinsBelowZero", "CoinCount", "-5", [] { return Int(P::CoinCount); }, "0",
     "is out of range (-5), using its default 0"},
    {"ChargesAsText", "AttackPowerCount", "\"3\"", [] { return Int(P::AttackPowerCount); }, "1",
     "holds a text, not a whole number, using its default 1"},
    {"MusicSettingAsText", "SettingBgm", "\"0\"", [] { return Int(P::SettingBgm); }, "1",
     "holds a text, not a whole number, using its default 1"},
    {"GloveNumberOutOfRange", "GloveNo", "16", [] { return Int(P::GloveNo); }, "-1",
     "is out of range (16), using its default -1"},
    {"FirstCatBought", "ShopCatStatus000", "\"Bought\"", [] { return Name(P::ShopCatStatus[0]); },
     "Disable", "is no status name, using its default Disable"},
    {"FirstCatANumber", "ShopCatStatus000", "3", [] { return Name(P::ShopCatStatus[0]); },
     "Disable", "holds a whole number, not a text, using its default Disable"},
    {"FirstCatBogus", "ShopCatStatus000", "\"Bogus\"", [] { return Name(P::ShopCatStatus[0]); },
     "Disable", "is no status name, using its default Disable"},
    {"StageANumber", "StageStatus000", "2", [] { return Name(P::StageStatus[0]); }, "Disable",
     "holds a whole number, not a text, using its default Disable"},
    {"DailyDateANumber", "DailyDate", "20240516", [] { return P::DailyDate; }, "20000101",
     "holds a whole number, not a text, using its default 20000101"},
    {"TransferIdANumber", "RestoreID", "42", [] { return P::RestoreID; }, "",
     "holds a whole number, not a text, using its default (empty)"},
};

class DamagedSaveTest : public ParamsTest, public ::testing::WithParamInterface<DamagedValue> {};

// Only the damaged key falls back, with a line in the log naming it; the rest of the save
// loads, and a save is never taken for a first start.
TEST_P(DamagedSaveTest, OnlyThatKeyFallsBackAndTheRestLoads) {
  const DamagedValue& c = GetParam();
  Json values = PlayedSave();
  // Replaces the value, or adds the key where the played save has none, as with GloveNo.
  values[c.key] = Json::parse(c.stored);
  Json doc = {{"format", 1}, {"values", values}};
  // The stream is a temporary and closes at the end of this statement, so the whole file is on
  // disk before the store is used again.
  std::ofstream(Files::DataDir() + "/prefs.json", std::ios::trunc) << doc.dump();
  // Closing drops the values held in memory, so that StartUp has to read the file just written.
  Prefs::Close();
  std::vector<std::string> warnings;
  auto old = SetLogSink([&](LogLevel l, std::string_view t) {
    if (l >= LogLevel::Warning) warnings.emplace_back(t);
  });
  P::StartUp();
  SetLogSink(old);

  EXPECT_EQ(c.loaded(), c.expected);
  // The complete list is compared, so a second warning about a healthy key fails the test too.
  EXPECT_EQ(warnings, std::vector<std::string>{"saved '" + std::string(c.key) + "' " + c.logged});
  // The rest of the save, untouched by first-run defaults.
  auto unless = [&](const char* key, auto got, auto want) {
    // The damaged key is skipped here, as it cannot have its saved value any more.
    if (std::string(key) != c.key) {
      EXPECT_EQ(got, want) << key;
    }
  };
  unless("CoinCount", P::CoinCount, 1234);
  unless("AttackPowerCount", P::AttackPowerCount, 3);
  unless("SettingBgm", P::SettingBgm, false);
  unless("RestoreID", P::RestoreID, "ID42");
  unless("DailyDate", P::DailyDate, "20240516");
  unless("StageStatus000", P::StageStatus[0], P::StageStatusType::Cleared);
  // The checks from here on have no such exception, because no case damages these keys. A new case
  // that does would have to move its check into the lambda.
  EXPECT_EQ(P::LevelNo, 5);
  EXPECT_EQ(P::StageLevelNo, 4);
  EXPECT_EQ(P::RestorePass, "hunter2");
  EXPECT_EQ(P::StageStatus[3], P::StageStatusType::Cleared);
  EXPECT_EQ(P::ShopCatStatus[1], P::ShopCatStatusType::View);
  EXPECT_EQ(P::ShopCatStatus[2], P::ShopCatStatusType::Buy);
  EXPECT_EQ(P::ShopGloveStatus[0], P::ShopGloveStatusType::Buy);
  // Nothing was written over the save, and nothing set aside.
  EXPECT_EQ(Prefs::GetString("StageStatus001"), "Cleared");
  // A store that gave up on the whole file would leave a renamed copy behind.
  for (const auto& e : std::filesystem::directory_iterator(Files::DataDir()))
    EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
  // The saved password must not reach the log, not even in a line about another key.
  for (const auto& line : warnings) EXPECT_EQ(line.find("hunter2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Values, DamagedSaveTest, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<DamagedValue>& info) {
                           // gtest needs unique names of letters and digits here, so the names in
                           // the table have no spaces.
                           return std::string(info.param.name);
                         });

// ---- A start killed in the middle of the first-run batch ----

// Keys found in the store on disk, read as a restarted process would.
std::set<std::string> KeysOnDisk() {
  // Closing and opening again makes the store read its file, so values that were only in memory do
  // not count.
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
  // The child inherits a copy of unwritten output, which could otherwise be printed twice.
  std::fflush(nullptr);
  pid_t pid = fork();
  // What f changes in the statics stays in the child. The parent sees its effect only through the
  // files.
  if (pid == 0) {
    f();
    Prefs::Flush();
    // _exit ends the child without exit handlers or destructors. Returning from here would let it
    // carry on with the rest of the test run.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(ParamsStartUpTest, StartKilledInTheFirstRunBatchLeavesNoHalfWrittenSave) {
  // The empty store is flushed as well, since the child processes leave their results on disk.
  Prefs::DeleteAll();
  Prefs::Flush();

  std::set<std::string> first_run;
  for (const auto& [k, v] : FirstRunKeys()) first_run.insert(k);

  // The batch makes 27 writes, so these stop it after the first, in the middle and one short of
  // the end.
  for (int kill_after : {1, 10, 26}) {
    SCOPED_TRACE(kill_after);
    int status = InChild([kill_after] {
      int writes = 0;
      P::OnKeySaved = [&writes, kill_after](std::string_view) {
        if (++writes == kill_after) {
          Prefs::Flush();  // as if a frame had ended in the middle of the batch
          // SIGKILL cannot be caught, so nothing gets a chance to save or tidy up after this line.
          raise(SIGKILL);
        }
      };
      P::StartUp();
    });
    // Without this check a child that never reached the kill could go unnoticed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::set<std::string> seen = KeysOnDisk();
    // Even the keys set before the kill must be absent. If some were there, the next start could
    // take them for a played save and leave the others out.
    for (const auto& k : first_run) EXPECT_FALSE(seen.count(k)) << k;
  }

  // A start that runs to the end leaves every first-run key.
  int status = InChild([] { P::StartUp(); });
  // An ordinary exit with the same check the other way round shows that the keys do reach the disk
  // when the batch completes.
  ASSERT_TRUE(WIFEXITED(status));
  std::set<std::string> seen = KeysOnDisk();
  for (const auto& k : first_run) EXPECT_TRUE(seen.count(k)) << k;
  // The child's save is removed from disk, so that it does not reach a later test.
  Prefs::DeleteAll();
  Prefs::Flush();
}

}  // namespace
}  // namespace ps::test
