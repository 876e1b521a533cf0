/*
 * Checks how play changes the saved progress: coins, counters, purchases, stages, equipment and
 * the daily mark. The tests call the Params methods and compare both the static field and the
 * stored key, since the two must agree for a restart to lose nothing. Coins have two values, the
 * real CoinCount, which is saved at once, and the shown one, which CalkCoinCount moves towards it
 * step by step. Tests that need the first-run shop and stage states call StartUp first.
 */
#include <vector>

#include "core/params_fixture.h"
#include "support/harness.h"

namespace ps::test {
namespace {

using P = Params;
using ParamsProgressTest = ParamsTest;

// Display steps until the coin status is back to Stay.
std::vector<int> RollCoins() {
  std::vector<int> shown;
  // The limit of 100 ends a roll that would never reach Stay, so that the comparison fails and the
  // test does not hang.
  while (P::CoinStatus != P::CoinStatusType::Stay && shown.size() < 100)
    shown.push_back(P::CalkCoinCount());
  return shown;
}

TEST_F(ParamsProgressTest, CoinRollFrom100To125) {
  P::CoinCount = P::CoinShowCount = 100;
  P::AddCoinCount(25);
  // The step is a tenth of the gap in whole numbers, 25 / 10 = 2. Twelve steps reach 124, and the
  // last one is cut short so that it lands on 125.
  EXPECT_EQ(P::CoinDiv10, 2);
  EXPECT_EQ(Prefs::GetInt("CoinCount"), 125);
  EXPECT_EQ(RollCoins(),
            (std::vector<int>{102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 125}));
  EXPECT_EQ(P::CalkCoinCount(), 125);  // Stay: nothing moves
}

TEST_F(ParamsProgressTest, SmallGapRollsOneCoinPerStep) {
  P::CoinCount = P::CoinShowCount = 40;
  P::AddCoinCount(5);
  // 5 / 10 would be 0 and the shown value would never move, so the step is at least 1.
  EXPECT_EQ(P::CoinDiv10, 1);
  EXPECT_EQ(RollCoins(), (std::vector<int>{41, 42, 43, 44, 45}));
}

TEST_F(ParamsProgressTest, PurchaseDuringARollCountsDownFromTheShownValue) {
  P::CoinCount = P::CoinShowCount = 100;
  P::AddCoinCount(200);  // 300, step 20
  EXPECT_EQ(P::CalkCoinCount(), 120);
  EXPECT_EQ(P::CalkCoinCount(), 140);
  P::SubCoinCount(250);  // 50; shown 140 is above it: step (140 - 50) / 10 = 9
  EXPECT_EQ(P::CoinStatus, P::CoinStatusType::Sub);
  EXPECT_EQ(P::CoinDiv10, 9);
  EXPECT_EQ(Prefs::GetInt("CoinCount"), 50);
  // 90 coins at 9 a step take exactly ten steps. The roll starts from the shown 140 and not from
  // the 300 that was never reached on the display.
  EXPECT_EQ(RollCoins(), (std::vector<int>{131, 122, 113, 104, 95, 86, 77, 68, 59, 50}));
}

TEST_F(ParamsProgressTest, ChangeOnTheOtherSideOfTheShownValueSnapsAtOnce) {
  P::CoinCount = P::CoinShowCount = 1000;
  P::SubCoinCount(900);  // 100, shown still 1000
  P::AddCoinCount(5);    // 105 < shown 1000: step negative
  // The gap is 105 - 1000 = -895, which does not fit a roll upwards. The first call therefore goes
  // straight to 105.
  EXPECT_LT(P::CoinDiv10, 0);
  EXPECT_EQ(RollCoins(), (std::vector<int>{105}));
}

TEST_F(ParamsProgressTest, CoinsStayWithinTheirSavedRange) {
  P::CoinCount = P::CoinShowCount = 30;
  P::SubCoinCount(50);
  // 30 - 50 would be -20, and the count stops at 0.
  EXPECT_EQ(P::CoinCount, 0);
  P::CoinCount = P::CoinShowCount = 999999990;
  P::AddCoinCount(100);
  // The sum would be 1000000090, one digit more than the saved range allows.
  EXPECT_EQ(P::CoinCount, 999999999);
}

// Whatever a counter is set to, it holds a value that saves, reloads and travels in the
// transfer text unchanged (0 .. 999999999).
TEST_F(ParamsProgressTest, CountersStayWithinWhatSavesAndTransfers) {
  struct Setter {
    const char* name;
    void (*set)(int);
    int* field;
  };
  const Setter setters[] = {{"SetAttackPowerCount", &P::SetAttackPowerCount, &P::AttackPowerCount},
                            {"SetComboCount", &P::SetComboCount, &P::ComboCount},
                            {"SetTargetCount", &P::SetTargetCount, &P::TargetCount}};
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit into an
  // int. The pairs test both limits, the values just beyond them and the ends of the type.
  const std::pair<int, int> values[] = {{-1, 0},
                                        {-2147483647 - 1, 0},
                                        {0, 0},
                                        {999999999, 999999999},
                                        {1000000000, 999999999},
                                        {2147483647, 999999999}};
  for (const Setter& s : setters) {
    for (auto [value, kept] : values) {
      SCOPED_TRACE(std::string(s.name) + "(" + std::to_string(value) + ")");
      Fresh();
      // Loaded from an empty store, so that the transfer text below describes a complete state.
      P::StartUp();
      s.set(value);
      EXPECT_EQ(*s.field, kept);
      const std::string text = P::GetRestoreData();
      // A restart reads the same value back.
      Prefs::Flush();
      // Flushing, dropping the statics and starting up again stands in for a new process that has
      // just the store to go by.
      test::ResetStatics();
      P::StartUp();
      EXPECT_EQ(*s.field, kept);
      // The transfer text of this device restores on another.
      P::ServerData = "pass\r\n2024/05/17\r\n" + text;
      // The text from the server has a password line and a date line before the transfer text,
      // separated by CR LF.
      EXPECT_TRUE(P::CheckRestoreData(P::ServerData));
      *s.field = 5;
      // The field holds 5 by now, which no case expects, so a match afterwards proves that the
      // restore wrote it.
      ASSERT_TRUE(P::SetRestoreData());
      EXPECT_EQ(*s.field, kept);
    }
  }
}

TEST_F(ParamsProgressTest, CounterSettersRaiseAndGettersClearTheirStatus) {
  P::SetComboCount(12);
  P::SetAttackPowerCount(3);
  P::SetTargetCount(7);
  // A setter saves at once and raises the status, which stays up until the matching Calk method is
  // called.
  EXPECT_EQ(P::ComboStatus, P::ComboStatusType::Set);
  EXPECT_EQ(P::AttackPowerStatus, P::AttackPowerStatusType::Set);
  EXPECT_EQ(P::TargetStatus, P::TargetStatusType::Set);
  EXPECT_EQ(Prefs::GetInt("ComboCount"), 12);
  EXPECT_EQ(Prefs::GetInt("AttackPowerCount"), 3);
  EXPECT_EQ(Prefs::GetInt("TargetCount"), 7);
  // Each Calk call returns the count and puts its status back to Stay.
  EXPECT_EQ(P::CalkComboCount(), 12);
  EXPECT_EQ(P::CalkAttackPowerCount(), 3);
  EXPECT_EQ(P::CalkTargetCount(), 7);
  EXPECT_EQ(P::ComboStatus, P::ComboStatusType::Stay);
  EXPECT_EQ(P::AttackPowerStatus, P::AttackPowerStatusType::Stay);
  EXPECT_EQ(P::TargetStatus, P::TargetStatusType::Stay);
  EXPECT_EQ(P::CalkComboCount(), 12);  // already Stay: unchanged
  EXPECT_EQ(P::ComboStatus, P::ComboStatusType::Stay);
}

TEST_F(ParamsProgressTest, TargetChannelCountsUpAndDown) {
  P::SetTargetCount(0);
  // The field is current right after each call, so it can be read again without CalkTargetCount in
  // between: 0, 1, 2, 3, then back to 2.
  for (int i = 0; i < 3; ++i) P::SetTargetCount(P::TargetCount + 1);
  P::SetTargetCount(P::TargetCount - 1);
  EXPECT_EQ(P::CalkTargetCount(), 2);
  EXPECT_EQ(Prefs::GetInt("TargetCount"), 2);
}

TEST_F(ParamsProgressTest, BuyingGlove15OpensNothingButRaisesTheLevel) {
  P::StartUp();
  // Buying an item opens the one after it, here the last, and raises the level by one.
  P::CalkGloveBuy(14);
  EXPECT_EQ(P::ShopGloveStatus[15], P::ShopGloveStatusType::New);
  EXPECT_EQ(P::LevelNo, 1);
  P::CalkGloveBuy(15);
  EXPECT_EQ(P::ShopGloveStatus[15], P::ShopGloveStatusType::Buy);
  EXPECT_EQ(Prefs::GetString("ShopGloveStatus015"), "Buy");
  EXPECT_EQ(P::LevelNo, 2);
  EXPECT_EQ(Prefs::GetInt("LevelNo"), 2);
  // Glove 15 is the last of 16, so there is no next item, and a key for number 16 must not appear.
  EXPECT_FALSE(Prefs::HasKey("ShopGloveStatus016"));
}

TEST_F(ParamsProgressTest, BuyingOpensTheNextItemOfTheSameKindOnly) {
  P::StartUp();
  P::SetBootsView(0);
  EXPECT_EQ(Prefs::GetString("ShopBootsStatus000"), "View");
  P::CalkBootsBuy(0);
  EXPECT_EQ(P::ShopBootsStatus[0], P::ShopBootsStatusType::Buy);
  EXPECT_EQ(P::ShopBootsStatus[1], P::ShopBootsStatusType::New);
  EXPECT_EQ(Prefs::GetString("ShopBootsStatus001"), "New");
  // The necklace at the same index stays shut, as each kind has its own row.
  EXPECT_EQ(P::ShopNecklaceStatus[1], P::ShopNecklaceStatusType::Disable);
  P::CalkNecklaceBuy(0);
  EXPECT_EQ(P::ShopNecklaceStatus[1], P::ShopNecklaceStatusType::New);
  // One pair of boots and one necklace were bought, and they share a single level.
  EXPECT_EQ(P::LevelNo, 2);
}

TEST_F(ParamsProgressTest, BuyingACatChangesNothingElse) {
  P::StartUp();
  P::CalkCatBuy(3);
  EXPECT_EQ(P::ShopCatStatus[3], P::ShopCatStatusType::Buy);
  EXPECT_EQ(Prefs::GetString("ShopCatStatus003"), "Buy");
  // Cat 4 was New since the first start and was not opened by this purchase.
  EXPECT_EQ(P::ShopCatStatus[4], P::ShopCatStatusType::New);
  EXPECT_EQ(P::LevelNo, 0);
  // The key is still absent, so the level was not even saved again with its old value.
  EXPECT_FALSE(Prefs::HasKey("LevelNo"));
}

TEST_F(ParamsProgressTest, ItemNumbersOutOfRangeChangeNothing) {
  P::StartUp();
  // Items run from 0 to 15 and stages from 0 to 95, so each call here is just outside its range or
  // further out.
  P::CalkGloveBuy(16);
  P::CalkCatBuy(-1);
  P::SetGloveView(99);
  P::SetStageStatus(96, P::StageStatusType::New);
  EXPECT_EQ(P::LevelNo, 0);
  EXPECT_FALSE(Prefs::HasKey("LevelNo"));
}

// Clears stages first-time in index order until StageLevelNo reaches `count`.
void FirstClears(int count) {
  // The scan starts at stage 0 on each call and skips what is cleared or still shut, so repeated
  // calls carry on from the earlier progress.
  for (int s = 0; P::StageLevelNo < count && s < 96; ++s) {
    if (P::StageStatus[s] != P::StageStatusType::New) continue;
    // CalcStageLevelUp takes its stage from StageNo and has no parameter for it.
    P::StageNo = s;
    P::CalcStageLevelUp();
  }
}

int LastOpenStage() {
  // The result is -1 when no stage is open.
  int last = -1;
  for (int s = 0; s < 96; ++s)
    if (P::StageStatus[s] != P::StageStatusType::Disable) last = s;
  return last;
}

TEST_F(ParamsProgressTest, StageUnlockWindow) {
  P::StartUp();
  // A first start raises the mark itself, which would spoil the first case.
  P::ClearNewStage();
  struct Case {
    int clears, last_open;
    bool new_mark;
  };
  // Eight stages are open at the start and every fourth clear opens four more, up to stage 95. So
  // 7 clears give 7 + 4 = 11 and 8 give 7 + 8 = 15. At 88 the end is reached, and 92 opens nothing
  // and raises no mark. The cases build on each other, so their clears must rise.
  for (const Case& c : {Case{3, 7, false}, Case{4, 11, true}, Case{7, 11, false}, Case{8, 15, true},
                        Case{88, 95, true}, Case{92, 95, false}, Case{96, 95, false}}) {
    SCOPED_TRACE(c.clears);
    FirstClears(c.clears);
    ASSERT_EQ(P::StageLevelNo, c.clears);
    EXPECT_EQ(Prefs::GetInt("StageLevelNo"), c.clears);
    EXPECT_EQ(LastOpenStage(), c.last_open);
    EXPECT_EQ(P::NewStage, c.new_mark);
    if (c.new_mark) {
      EXPECT_EQ(Prefs::GetString(Format("StageStatus{0:D3}", c.last_open)), "New");
      EXPECT_EQ(Prefs::GetInt("NewStage"), 1);
    }
    // Lowered after each case, so that the next one sees only a mark raised by its own clears.
    P::ClearNewStage();
  }
  EXPECT_EQ(P::StageStatus[95], P::StageStatusType::Cleared);
}

TEST_F(ParamsProgressTest, ReClearAndDailyClearChangeNothing) {
  P::StartUp();
  FirstClears(3);
  const auto statuses = P::StageStatus;
  std::vector<std::string> written;
  // Set after FirstClears, so that just the writes of the two calls below are collected.
  P::OnKeySaved = [&](std::string_view k) { written.emplace_back(k); };

  P::StageNo = 1;  // cleared already
  P::CalcStageLevelUp();
  // Stages 0 to 2 are cleared, so stage 3 is still New and would count if this flag were not set.
  P::isStageRnd = true;  // the daily stage picked a stage that is still New
  P::StageNo = 3;
  P::CalcStageLevelUp();

  EXPECT_EQ(P::StageLevelNo, 3);
  EXPECT_EQ(P::StageStatus, statuses);
  EXPECT_TRUE(written.empty());
}

TEST_F(ParamsProgressTest, EquipmentSettersSaveInRangeNumbersOnly) {
  P::SetGloveNo(15);
  // Boots accept -1, the number they also have on a first start, but the cat must lie between 0
  // and 15.
  P::SetBootsNo(-1);
  P::SetNecklaceNo(4);
  P::SetCatNo(9);
  EXPECT_EQ(Prefs::GetInt("GloveNo"), 15);
  // With 99 as the default, a missing key cannot be mistaken for the saved -1.
  EXPECT_EQ(Prefs::GetInt("BootsNo", 99), -1);
  EXPECT_EQ(Prefs::GetInt("NecklaceNo"), 4);
  EXPECT_EQ(Prefs::GetInt("CatNo"), 9);
  // A refused number leaves both the field and the saved key as they were.
  P::SetGloveNo(16);
  P::SetCatNo(-1);
  EXPECT_EQ(P::GloveNo, 15);
  EXPECT_EQ(P::CatNo, 9);
  EXPECT_EQ(Prefs::GetInt("CatNo"), 9);
}

TEST_F(ParamsProgressTest, NewDailyCheckAcrossMidnight) {
  P::StartUp();  // DailyDate "20000101"
  // One second before midnight, so that the later clock change crosses the day by the smallest
  // step.
  Clock::SetFixed(Clock::Make(2024, 5, 17, 23, 59, 59));
  P::NewDailyCheck();
  EXPECT_TRUE(P::NewDaily);
  EXPECT_EQ(Prefs::GetString("DailyDate"), "20240517");
  EXPECT_EQ(Prefs::GetInt("NewDaily"), 1);

  // With the mark lowered, the next check shows whether the same day would raise it again.
  P::ClearNewDaily();
  P::NewDailyCheck();  // same day
  EXPECT_FALSE(P::NewDaily);
  EXPECT_EQ(Prefs::GetInt("NewDaily"), 0);

  Clock::SetFixed(Clock::Make(2024, 5, 18, 0, 0, 0));
  P::NewDailyCheck();
  EXPECT_TRUE(P::NewDaily);
  EXPECT_EQ(P::DailyDate, "20240518");
}

TEST_F(ParamsProgressTest, MarksAndSettingsAreSavedAsZeroAndOne) {
  P::StartUp();
  P::DisableNewIconShop();
  P::DisableNewIconShopGlove();
  P::DisableNewIconShopBoots();
  P::DisableNewIconShopNecklace();
  P::DisableNewIconShopCat();
  P::SetSettingBgm(false);
  P::SetSettingSe(false);
  // The default of 9 tells a key that was never written from a saved 0.
  for (const char* k : {"NewIconShop", "NewIconShopGlove", "NewIconShopBoots",
                        "NewIconShopNecklace", "NewIconShopCat", "SettingBgm", "SettingSe"})
    EXPECT_EQ(Prefs::GetInt(k, 9), 0) << k;
  P::SetSettingBgm(true);
  EXPECT_EQ(Prefs::GetInt("SettingBgm"), 1);
  Prefs::Flush();  // the end of the frame
  // After this the fields can only come from the store.
  test::ResetStatics();
  P::StartUp();
  EXPECT_TRUE(P::SettingBgm);
  EXPECT_FALSE(P::SettingSe || P::NewIconShop || P::NewIconShopCat);
}

TEST_F(ParamsProgressTest, Tables) {
  EXPECT_EQ(P::GlovePrice[0], 50);
  EXPECT_EQ(P::GlovePrice[15], 1500);
  EXPECT_EQ(P::NecklacePrice[7], 700);
  EXPECT_EQ(P::CatPrice[11], 500);
  EXPECT_EQ(P::LevelCoin[2], 50);
  EXPECT_EQ(P::LevelCoin[3], 100);
  EXPECT_EQ(P::LevelCoin[8], 200);
  // 62 is the highest level that a save may hold.
  EXPECT_EQ(P::LevelCoin[62], 2000);
}

}  // namespace
}  // namespace ps::test
