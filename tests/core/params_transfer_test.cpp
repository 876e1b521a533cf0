/*
 * Checks that saved game state survives a transfer as text. Params exports itself as 183 lines
 * ending in CR LF; the tests put a password and a date in front, place the result in the static
 * ServerData and let SetRestoreData() without arguments apply it. The outcome is then compared
 * both as exported text and as the values saved in Prefs, so a restore that reaches only one of
 * them fails.
 */
#include <string>
#include <vector>

#include "core/params_fixture.h"
#include "support/harness.h"

namespace ps::test {
namespace {

using P = Params;

// Blank lines are kept: "a\r\n\r\nb\r\n" gives "a", "" and "b". Text after the last CR LF is left
// out of the result and fails the check below, which still lets the function return.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    out.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A transfer file as the server hands it back: password, date, then the text.
std::string File(const std::string& text) { return "secret\r\n2024/05/17\r\n" + text; }

// Every saved value as the game reads it, a missing key giving its default.
std::map<std::string, std::string> Store() {
  const std::map<std::string, int> int_defaults{
      {"SettingBgm", 1},       {"SettingSe", 1},        {"NewIconShop", 1},
      {"NewIconShopGlove", 1}, {"NewIconShopBoots", 1}, {"NewIconShopNecklace", 1},
      {"NewIconShopCat", 1},   {"NewStage", 1},         {"AttackPowerCount", 1},
      {"GloveNo", -1},         {"BootsNo", -1},         {"NecklaceNo", -1}};
  std::map<std::string, std::string> m;
  for (const auto& k : FieldKeys()) {
    // The type of a key is told from its name alone. A new key that holds a string needs a branch
    // here, or it falls through to GetInt; an int key whose default is not 0 needs an entry in the
    // table above.
    if (k.find("Status") != std::string::npos)
      m[k] = Prefs::GetString(k, "Disable");
    else if (k == "DailyDate")
      m[k] = Prefs::GetString(k, "20000101");
    else if (k.rfind("Restore", 0) == 0)
      m[k] = Prefs::GetString(k, "");
    else {
      auto d = int_defaults.find(k);
      m[k] = std::to_string(Prefs::GetInt(k, d == int_defaults.end() ? 0 : d->second));
    }
  }
  return m;
}

class ParamsTransferTest : public ParamsTest {
 protected:
  void SetUp() override {
    ParamsTest::SetUp();
    P::StartUp();
  }
};

TEST_F(ParamsTransferTest, FreshInstallText) {
  std::vector<std::string> line = Lines(P::GetRestoreData());
  // Fatal, because at() indexes without a bounds check: at(183) reads line[182].
  ASSERT_EQ(line.size(), 183u);
  auto at = [&](int L) { return line[L - 1]; };
  for (int L : {1, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(at(L), "True") << L;
  EXPECT_EQ(at(10), "False");
  for (int L : {11, 12, 13, 14, 16, 17, 21, 22}) EXPECT_EQ(at(L), "0") << L;
  EXPECT_EQ(at(15), "1");
  for (int L : {18, 19, 20}) EXPECT_EQ(at(L), "-1") << L;
  // The three item lists start 16 lines apart. The first item of each is "New"; of the rest, the
  // second and the last are sampled, such as 24 and 38 for the list at 23.
  for (int L : {23, 39, 55}) EXPECT_EQ(at(L), "New") << L;
  for (int L : {24, 38, 40, 54, 56, 70}) EXPECT_EQ(at(L), "Disable") << L;
  EXPECT_EQ(at(71), "Buy");
  for (int L = 72; L <= 86; ++L) EXPECT_EQ(at(L), "New") << L;
  for (int L = 87; L <= 94; ++L) EXPECT_EQ(at(L), "New") << L;
  for (int L = 95; L <= 182; ++L) EXPECT_EQ(at(L), "Disable") << L;
  EXPECT_EQ(at(183), "20000101");
}

TEST_F(ParamsTransferTest, WriteReadRoundTripGivesAnIdenticalStore) {
  P::AddCoinCount(1234);
  P::CalkGloveBuy(0);
  P::CalkGloveBuy(1);
  P::SetCatView(5);
  P::CalkCatBuy(9);
  P::SetGloveNo(1);
  P::SetNecklaceNo(-1);
  P::SetCatNo(9);
  P::SetComboCount(17);
  P::SetAttackPowerCount(4);
  P::SetTargetCount(3);
  P::SetSettingSe(false);
  P::DisableNewIconShopBoots();
  P::StageNo = 0;
  P::CalcStageLevelUp();
  P::NewDailyCheck();
  P::CheckAutoDialogType();
  // The export leaves these three values out, but Store() includes them. They have to be set again
  // after the restore before the two stores can match.
  P::SetRestoreData("ID42", "pw", "2024/05/01");
  const std::string text = P::GetRestoreData();
  const auto before = Store();

  // Both copies must go, the saved values and the statics in memory. With either left in place,
  // the comparisons could succeed on old data.
  Prefs::DeleteAll();
  test::ResetStatics();
  P::ServerData = File(text);
  ASSERT_TRUE(P::SetRestoreData());
  EXPECT_EQ(P::GetRestoreData(), text);
  EXPECT_EQ(P::CoinShowCount, P::CoinCount);
  EXPECT_TRUE(P::RestoreID.empty());  // credentials are not carried
  P::SetRestoreData("ID42", "pw", "2024/05/01");
  EXPECT_EQ(Store(), before);

  test::ResetStatics();  // the next start reads what the restore saved
  P::StartUp();
  EXPECT_EQ(P::GetRestoreData(), text);
}

TEST_F(ParamsTransferTest, SkippedLinesAndBooleans) {
  std::vector<std::string> line = Lines(P::GetRestoreData());
  line[3 - 1] = "False";
  line[13 - 1] = "500";
  line[14 - 1] = "77";
  line[1 - 1] = "false";
  line[2 - 1] = "0";
  line[4 - 1] = "False";
  line[10 - 1] = "";
  P::ServerData = File(Join(line));
  ASSERT_TRUE(P::SetRestoreData());
  EXPECT_EQ(P::CoinCount, 500);
  EXPECT_EQ(Prefs::GetInt("CoinCount"), 500);
  EXPECT_TRUE(P::SettingBgm);
  EXPECT_TRUE(P::SettingSe);
  EXPECT_FALSE(P::NewIconShop);
  EXPECT_TRUE(P::NewDaily);
  EXPECT_EQ(Prefs::GetInt("NewIconShop"), 0);
  EXPECT_EQ(Lines(P::GetRestoreData())[14 - 1], "500");
}

TEST_F(ParamsTransferTest, OnlyThe183LinesAreRead) {
  std::string text = P::GetRestoreData();
  P::ServerData = File(text) + "trailing\r\nmore";
  EXPECT_TRUE(P::SetRestoreData());
  P::ServerData = File(text.substr(0, text.size() - 2));  // no CR LF after line 183
  EXPECT_TRUE(P::SetRestoreData());
  EXPECT_EQ(P::GetRestoreData(), text);
}

TEST_F(ParamsTransferTest, FaultyFilesApplyNothing) {
  const std::vector<std::string> good = Lines(P::GetRestoreData());
  struct Case {
    const char* what;
    int line;  // 0: cut the file instead
    std::string value;
  };
  const std::vector<Case> cases = {
      {"short file", 0, ""},
      {"letters in a number", 13, "12a"},
      {"blank number", 11, ""},
      {"plus sign", 16, "+3"},
      {"spaces", 15, " 3"},
      {"decimal point", 13, "1.0"},
      {"number too large for an int", 13, "99999999999"},
      {"coins out of range", 13, "1000000000"},
      {"negative coins", 13, "-1"},
      {"level out of range", 11, "63"},
      {"stage level out of range", 12, "97"},
      {"glove out of range", 18, "16"},
      {"socks below none", 19, "-2"},
      {"cat none", 21, "-1"},
      {"unknown item status", 30, "Bought"},
      {"stage status on an item", 71, "Cleared"},
      {"item status on a stage", 100, "Buy"},
      {"status in lower case", 87, "new"},
      {"bad day stamp", 183, "2024/05/17"},
  };
  // One snapshot serves all cases, since none may change anything.
  const auto store = Store();
  const std::string text = P::GetRestoreData();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> line = good;
    line[0] = "False";  // would change SettingBgm if anything were applied
    if (c.line == 0)
      line.resize(182);
    else
      line[c.line - 1] = c.value;
    P::ServerData = File(Join(line));
    EXPECT_FALSE(P::CheckRestoreData(P::ServerData));
    EXPECT_FALSE(P::SetRestoreData());
    EXPECT_TRUE(P::SettingBgm);
    EXPECT_EQ(P::GetRestoreData(), text);
    EXPECT_EQ(Store(), store);
  }
  P::ServerData.clear();
  EXPECT_FALSE(P::SetRestoreData());
}

TEST_F(ParamsTransferTest, CredentialsAreSavedInOrder) {
  std::vector<std::string> order;
  P::OnKeySaved = [&](std::string_view k) { order.emplace_back(k); };
  P::SetRestoreData("A1B2", "pass", "2024/05/17");
  EXPECT_EQ(order, (std::vector<std::string>{"RestoreID", "RestorePass", "RestoreDate"}));
  EXPECT_EQ(Prefs::GetString("RestorePass"), "pass");
  P::SetRestoreData("", "", "");
  // The default "x" would come back if the key were missing, so "" proves that an empty value was
  // really saved.
  EXPECT_EQ(Prefs::GetString("RestoreID", "x"), "");
  EXPECT_TRUE(P::RestoreDate.empty());
}

}  // namespace
}  // namespace ps::test
