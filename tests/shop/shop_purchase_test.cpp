// The road of a purchase, for every kind of item and a pack: the detail dialog, the question
// or the refusal, and the completion that pays, records and redraws the page; equipping; and
// the taps that must not buy twice.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>

#include "core/localize.h"
#include "platform/io/files.h"
#include "shop/shop_dialogs.h"
#include "shop/shop_fixture.h"

namespace ps {
namespace {

using test::SameColour;

// Drives shop purchases through the dialogs and checks coins, level, item status, saved keys and
// page marks along the way. A table of roads feeds two parameterised suites: one buys, equips or
// is refused, the other sends two inputs where one is meant. A second fixture works on gloves
// alone, prepares progress with Params calls and can open a dialog directly. The last suite builds
// on it and forks a child that dies during or after the purchase, while the parent reopens the
// saved data. Open dialogs are children of "Canvas2", so its child count tells which have gone.
struct Road {
  const char* kind;
  int item;      // the item (or pack) bought
  int price;     // at level 0
  int next;      // the item it opens, or -1
  bool levels;   // the level rises
};

// Kinds other than the three compared here fall through to the cats, packs included. A pack has no
// item status, so callers test IsPack first.
ItemStatus Status(const char* kind, int item) {
  const std::string k = kind;
  const ShopKind& s = k == "Glove" ? shop::Glove : k == "Boots" ? shop::Boots
                      : k == "Necklace" ? shop::Necklace : shop::Cat;
  return s.status(item);
}

// Builds the save key with the item number padded to three digits: "Glove" and 0 give
// "ShopGloveStatus000".
std::string Key(const char* kind, int item) {
  char key[40];
  std::snprintf(key, sizeof key, "Shop%sStatus%03d", kind, item);
  return key;
}

// googletest finds this by argument-dependent lookup and prints "Glove 0" for a failing parameter
// instead of the raw bytes of the struct.
void PrintTo(const Road& r, std::ostream* os) { *os << r.kind << " " << r.item; }

const Road kRoads[] = {
    {"Glove", 0, 50, 1, true},
    {"Boots", 0, 50, 1, true},
    {"Necklace", 0, 50, 1, true},
    {"Cat", 1, 500, -1, false},
    {"AttackPowerCount", 2, 35, -1, false},
};

class PurchaseFixture : public test::ShopFixture {
 protected:
  void SetUp() override { Enter(); }
  static bool IsPack(const Road& r) { return std::string(r.kind) == "AttackPowerCount"; }
  // Packs count from 0 and their buttons from 1, so pack 2 is "Page/Button3".
  Object* PackButton(Object* page, int pack) { return page->Find("Page/Button" + std::to_string(pack + 1)); }
  // From the screen to the item's detail dialog.
  Object* ToDetail(const Road& r) {
    // Packs have their own page layout, so their button is tapped here and the pop-in awaited by
    // hand, while items go through the fixture's OpenItem. A page that fails to open returns null,
    // which callers that need the page assert on.
    Object* page = OpenPage(r.kind);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    h.Step();
    if (IsPack(r)) {
      test::TapObject(h.world(), *PackButton(page, r.item));
      h.Step();
      Settle();
    } else {
      OpenItem(page, r.item);
    }
    EXPECT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "(Clone)");
    return page;
  }
  // Sets the balance to an exact total by adding the difference, whatever was there before: from
  // 49 coins, Give(50) adds 1. The shown count is set to match, so that the display has no earlier
  // difference left to count through.
  void Give(int coins) {
    Params::AddCoinCount(coins - Params::CoinCount);
    Params::CoinShowCount = Params::CoinCount;
  }
  int CanvasShopOrder() { return h.Find("CanvasShop")->Get<Canvas>()->sorting_order; }
};

class PurchaseTest : public PurchaseFixture, public ::testing::WithParamInterface<Road> {
 protected:
  bool IsPack() const { return PurchaseFixture::IsPack(GetParam()); }
  Object* ToDetail() { return PurchaseFixture::ToDetail(GetParam()); }
};

TEST_P(PurchaseTest, EnoughCoinsBuyTheItemOnce) {
  const Road& r = GetParam();
  // The 7 spare coins make the charge visible: 57 against a price of 50 must end at 7, so neither
  // a missing nor a double payment can pass.
  Give(r.price + 7);
  const int level = Params::LevelNo, charges = Params::AttackPowerCount;
  Object* page = ToDetail();
  ASSERT_NE(page, nullptr);
  const int clicks = Effects("se_click");
  TapTop("Line/ButtonBuy");
  EXPECT_EQ(Effects("se_click"), clicks + 1);
  ASSERT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "Buy(Clone)");
  EXPECT_EQ(CanvasShopOrder(), 1) << "the coins show above the question";
  EXPECT_EQ(Params::CoinCount, r.price + 7) << "the question takes nothing";
  Settle();
  TapTop("Line/ButtonYes");
  EXPECT_EQ(CanvasShopOrder(), 0) << "back at once after Yes";
  EXPECT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "BuyFinish(Clone)");
  // The completion dialog is already on top after the tap, but it pays and records in the frames
  // that follow. The balance and the saved keys can be checked only after this step.
  h.Step();

  EXPECT_EQ(Params::CoinCount, 7) << "paid once";
  EXPECT_EQ(Params::CoinStatus, Params::CoinStatusType::Sub) << "the coin display counts down";
  EXPECT_EQ(Prefs::GetInt("CoinCount", -1), 7);
  EXPECT_EQ(Effects("se_flash"), 1);
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 1) << "the detail dialog is gone, the question too";
  EXPECT_EQ(Params::LevelNo, level + (r.levels ? 1 : 0));

  // A pack adds 10 charges but has no status, no sold-out mark and nothing to equip, so its road
  // ends in this branch. Its price grows with the level, which a pack leaves alone, and so the
  // button still reads 35.
  if (IsPack()) {
    EXPECT_EQ(Params::AttackPowerCount, charges + 10);
    EXPECT_EQ(Prefs::GetInt("AttackPowerCount", -1), charges + 10);
    EXPECT_EQ(TextOf(TopDialog(), "Line/TextX"), "x 10");
    EXPECT_EQ(TextOf(PackButton(page, r.item), "TextPrice"), "35") << "the page stays as it was";
    Settle();
    TapTop("Line/ButtonOk");
    ASSERT_TRUE(h.StepUntil([&] { return h.Find("Canvas2")->ChildCount() == 0; }, 60));
    return;
  }

  EXPECT_EQ(Status(r.kind, r.item), ItemStatus::Buy);
  EXPECT_EQ(Prefs::GetString(Key(r.kind, r.item)), "Buy");
  // This pointer is used again after equipping, so the checks below also require that the page
  // updates the existing button rather than building a new one.
  Object* bought = Button(page, r.item);
  EXPECT_TRUE(Has(bought, "Soldout(Clone)"));
  EXPECT_FALSE(Has(bought, "IconCoin(Clone)"));
  EXPECT_FALSE(Has(bought, "TextPrice"));
  // Only gloves, socks and necklaces open a following item. Cats and packs carry -1 here and skip
  // the check.
  if (r.next >= 0) {
    Object* next = Button(page, r.next);
    EXPECT_EQ(Status(r.kind, r.next), ItemStatus::New);
    EXPECT_TRUE(Has(next, "New(Clone)"));
    EXPECT_TRUE(SameColour(BackColour(next), shop::kNormalColour));
    EXPECT_TRUE(Enabled(next));
  }
  EXPECT_NE(TopDialog()->Find("Line/Item")->FirstChild(), nullptr) << "the bought item's model";

  // Yes equips it: the item worn so far (cat 0 for cats; nothing else here) gives way.
  Settle();
  // This "ButtonYes" belongs to the completion dialog and means equip. The question that used the
  // same path has already gone.
  TapTop("Line/ButtonYes");
  if (std::string(r.kind) == "Cat") {
    EXPECT_EQ(Params::CatNo, 1);
    EXPECT_TRUE(Has(Button(page, 0), "Soldout(Clone)"));
    EXPECT_TRUE(SameColour(BackColour(Button(page, 0)), shop::kNormalColour));
  }
  // An owned item carries the sold-out mark only while it is not worn. Equipping swaps that mark
  // for the equipped colour.
  EXPECT_FALSE(Has(bought, "Soldout(Clone)"));
  EXPECT_TRUE(SameColour(BackColour(bought), shop::kEquippedColour));
  ASSERT_TRUE(h.StepUntil([&] { return h.Find("Canvas2")->ChildCount() == 0; }, 60));
  const std::string key = std::string(r.kind) + "No";
  // The fallback of -5 cannot be confused with -1, the value for nothing worn, so a key that was
  // never written fails the check.
  EXPECT_EQ(Prefs::GetInt(key, -5), r.item) << key;
}

TEST_P(PurchaseTest, ShortOfCoinsIsRefusedAndChangesNothing) {
  const Road& r = GetParam();
  Give(r.price - 1);
  ToDetail();
  const int level = Params::LevelNo, charges = Params::AttackPowerCount;
  // Read after the detail dialog has opened, because opening it can itself change the status:
  // glove 0 goes from "New" to "View". Read earlier, the comparison below would blame the refusal
  // for that change.
  const std::string saved = IsPack() ? "" : Prefs::GetString(Key(r.kind, r.item));
  TapTop("Line/ButtonBuy");
  ASSERT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "BuyError(Clone)");
  h.Step();
  EXPECT_EQ(Effects("se_warning"), 1);
  EXPECT_EQ(CanvasShopOrder(), 1);
  EXPECT_EQ(TextOf(TopDialog(), "Line/Icon/Text"), IsPack() ? "Buy super paw strikes"
                                                            : std::string("Buy ") + (r.kind == std::string("Boots") ? "Socks" : r.kind));
  Settle();
  const int yes = Effects("se_yes");
  TapTop("Line/ButtonOk");
  EXPECT_EQ(Effects("se_yes"), yes + 1);
  // The refusal raises the shop canvas just as the question does, but lowers it later: Yes on the
  // question puts the order back at the tap, while Ok here does so only when the closing has
  // finished.
  EXPECT_EQ(CanvasShopOrder(), 1) << "until the close has ended";
  h.StepSeconds(0.5);
  EXPECT_EQ(CanvasShopOrder(), 0);
  EXPECT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "(Clone)") << "back on the detail";
  EXPECT_EQ(Params::CoinCount, r.price - 1);
  EXPECT_EQ(Params::LevelNo, level);
  EXPECT_EQ(Params::AttackPowerCount, charges);
  if (!IsPack()) {
    EXPECT_NE(Status(r.kind, r.item), ItemStatus::Buy);
    EXPECT_EQ(Prefs::GetString(Key(r.kind, r.item)), saved);
  }

  // Exactly the price is enough.
  Give(r.price);
  // The detail dialog has stayed open since the refusal, so the balance must be read at the tap
  // and not when the dialog was made. With a price of 50, 49 coins were refused and 50 now bring
  // up the question.
  TapTop("Line/ButtonBuy");
  EXPECT_EQ(TopName(), "DialogUiShop" + std::string(r.kind) + "Buy(Clone)");
}

// The kind alone names the test, and googletest needs unique names within a suite. A second road
// of the same kind would need the item in its name too.
INSTANTIATE_TEST_SUITE_P(Kinds, PurchaseTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.kind); });

// Two taps on Yes, or Yes and the back key, in one frame; or a second Buy while the question
// still pops in over the detail: one purchase each time, with coins enough for two.
enum class Twice { TwoYes, YesAndBack, TwoBuys };

const char* Name(Twice t) {
  // Indexed by the enum's value, so the names must stay in the order of Twice.
  static const char* const kNames[] = {"TwoYes", "YesAndBack", "TwoBuys"};
  return kNames[static_cast<int>(t)];
}
void PrintTo(Twice t, std::ostream* os) { *os << Name(t); }

std::string CaseName(const std::tuple<Road, Twice>& c) {
  return std::string(std::get<0>(c).kind) + "_" + Name(std::get<1>(c));
}

// Five roads and three ways of tapping twice give fifteen cases.
class DoubleTapTest : public PurchaseFixture,
                      public ::testing::WithParamInterface<std::tuple<Road, Twice>> {};

TEST_P(DoubleTapTest, BuysOnce) {
  const auto& [r, twice] = GetParam();
  // Enough for two purchases with one coin over: at a price of 50 there are 101 coins, one
  // purchase leaves 51 and a second would leave 1. With less, the refusal for missing coins could
  // hide a double purchase.
  Give(2 * r.price + 1);
  ASSERT_NE(ToDetail(r), nullptr);
  // The handlers themselves, as taps that reach them in one frame would call them.
  auto button = [&](Object* dialog, const char* path) { return dialog->Find(path)->Get<ps::Button>(); };
  if (twice == Twice::TwoBuys) {
    // The button is kept because the first click puts the question on top, and TopDialog() would
    // then no longer give the detail dialog.
    ps::Button* buy = button(TopDialog(), "Line/ButtonBuy");
    buy->Click();
    h.Step();
    buy->Click();
    h.Step();
    // The two children are the detail dialog and a single question. A second question would make
    // three.
    EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 2) << "one question";
    Settle();
    TapTop("Line/ButtonYes");
  } else {
    TapTop("Line/ButtonBuy");
    Settle();
    // Fetched before the first click, since the completion that follows becomes the top dialog and
    // has a "Line/ButtonYes" of its own, which equips. No frame runs between the two inputs.
    ps::Button* yes = button(TopDialog(), "Line/ButtonYes");
    yes->Click();
    if (twice == Twice::TwoYes) yes->Click();
    else h.PressBack();
    h.Step();
  }
  h.Step();
  EXPECT_EQ(Params::CoinCount, r.price + 1) << "paid once";
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 1) << "one completion";
  EXPECT_EQ(Params::LevelNo, r.levels ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndTaps, DoubleTapTest,
    ::testing::Combine(::testing::ValuesIn(kRoads),
                       ::testing::Values(Twice::TwoYes, Twice::YesAndBack, Twice::TwoBuys)),
    [](const ::testing::TestParamInfo<std::tuple<Road, Twice>>& i) { return CaseName(i.param); });

// ---- Details of the glove road ----

class GloveRoadTest : public test::ShopFixture {
 protected:
  void SetUp() override { Enter(); }
  // The detail dialog of a glove wherever it lies on the page, as its button would open it.
  void Detail(int item) {
    // The dialog learns its item from this static, so it must be set before the prefab is
    // instantiated.
    Params::ShopGloveNo = item;
    h.Instantiate("Prefabs/Ui/DialogUiShopGlove", h.Find("Canvas2"));
    h.Step();
    Settle();
  }
  // Needs the glove page open and the item pressable. It adds exactly the price, so the balance
  // ends where it began, and it leaves the completion dialog open for the caller to answer.
  void Buy(int item) {
    Params::AddCoinCount(Params::GlovePrice[static_cast<size_t>(item)]);
    OpenItem(Page("Glove"), item);
    TapTop("Line/ButtonBuy");
    Settle();
    TapTop("Line/ButtonYes");
    h.Step();
    Settle();
  }
};

TEST_F(GloveRoadTest, TheDetailDialogMarksANewItemSeenAndShowsWhatFits) {
  Object* page = OpenPage("Glove");
  OpenItem(page, 0);
  EXPECT_FALSE(Has(Button(page, 0), "New(Clone)"));
  EXPECT_EQ(Prefs::GetString("ShopGloveStatus000"), "View") << "seen at once";
  Object* d = TopDialog();
  EXPECT_EQ(TextOf(d, "Line/TextName"), "Glove Level1");
  EXPECT_EQ(TextOf(d, "Line/TextPrice"), "50");
  // The slider shows the level, which is the item number plus one.
  EXPECT_EQ(d->Find("Line/Slider")->Get<Slider>()->value, 1);
  EXPECT_TRUE(Active(d, "Line/ButtonBuy"));
  EXPECT_FALSE(Active(d, "Line/ButtonSet"));
  EXPECT_FALSE(Active(d, "Line/Set"));
  TapTop("Line/ButtonCancel");
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 0);

  // Owned and worn: only the now-equipped mark.
  Params::CalkGloveBuy(0);
  Params::SetGloveNo(0);
  // The dialog is opened anew because it must now show the changed status. The price object stays
  // but its text is emptied, while the coin icon and both buttons are switched off.
  OpenItem(page, 0);
  d = TopDialog();
  EXPECT_FALSE(Active(d, "Line/IconCoin"));
  EXPECT_EQ(TextOf(d, "Line/TextPrice"), "");
  EXPECT_FALSE(Active(d, "Line/ButtonBuy"));
  EXPECT_FALSE(Active(d, "Line/ButtonSet"));
  EXPECT_TRUE(Active(d, "Line/Set"));
  EXPECT_EQ(TextOf(d, "Line/Set"), "Equiping");
}

TEST_F(GloveRoadTest, EquippingMovesTheMarks) {
  // Ten gloves are owned so that the worn one, 2, and the one to equip, 9, lie on different pages.
  // With eight buttons to a page they are Page00/Button3 and Page01/Button2.
  for (int k = 0; k <= 9; ++k) Params::CalkGloveBuy(k);
  Params::SetGloveNo(2);
  Object* page = OpenPage("Glove");
  h.Step();
  Detail(9);  // on the second page
  TapTop("Line/ButtonSet");
  EXPECT_EQ(Params::GloveNo, 9);
  EXPECT_EQ(Prefs::GetInt("GloveNo", -5), 9);
  Object* was = page->Find("Scroll View/Scroll Content/Page00/Button3");
  Object* now = page->Find("Scroll View/Scroll Content/Page01/Button2");
  EXPECT_TRUE(Has(was, "Soldout(Clone)"));
  EXPECT_TRUE(SameColour(BackColour(was), shop::kNormalColour));
  EXPECT_FALSE(Has(now, "Soldout(Clone)"));
  EXPECT_TRUE(SameColour(BackColour(now), shop::kEquippedColour));
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 0) << "equipping closes the dialog";

  // With nothing worn, no mark goes anywhere else.
  Params::SetGloveNo(-1);
  OpenItem(page, 2);
  TapTop("Line/ButtonSet");
  // The page began with nine marks, on all ten owned gloves but number 2. Equipping 9 gave 2 a
  // mark and took the one from 9, still nine. Equipping 2 now removes its mark, and as nothing was
  // worn none is added, which leaves eight.
  int soldout = 0;
  for (int k = 0; k <= 9; ++k) soldout += Has(Button(page, k), "Soldout(Clone)");
  EXPECT_EQ(soldout, 9 - 1) << "the marks the page drew, less the one worn now";
}

TEST_F(GloveRoadTest, BuyingOpensTheNextGloveAcrossPagesButNotBeyondTheLast) {
  // Gloves 0 to 6 are bought, which opens glove 7, the last on the first page. Buying that one
  // must therefore mark a button on the second page.
  for (int k = 0; k < 7; ++k) Params::CalkGloveBuy(k);
  Object* page = OpenPage("Glove");
  h.Step();
  Buy(7);
  Object* eighth = page->Find("Scroll View/Scroll Content/Page01/Button1");
  EXPECT_TRUE(Has(eighth, "New(Clone)"));
  EXPECT_TRUE(Enabled(eighth));
  // No: the purchase stands, nothing is worn.
  TapTop("Line/ButtonNo");
  EXPECT_EQ(Params::GloveNo, -1);
  EXPECT_TRUE(Has(Button(page, 7), "Soldout(Clone)"));
  h.StepSeconds(0.5);

  for (int k = 7; k < 15; ++k) Params::CalkGloveBuy(k);
  // The direct calls above changed the progress while the page was open, so the page is closed and
  // opened again to be built from the new statuses.
  Tap(*page, "ButtonCancel");
  h.Step();
  page = OpenPage("Glove");
  h.Step();
  // Taken after the direct calls, because CalkGloveBuy raises the level as well. Only the purchase
  // through the dialogs is measured.
  const int level = Params::LevelNo;
  Params::AddCoinCount(1500);
  Detail(15);
  TapTop("Line/ButtonBuy");
  Settle();
  TapTop("Line/ButtonYes");
  h.Step();
  EXPECT_EQ(Params::LevelNo, level + 1);
  EXPECT_EQ(Params::ShopGloveStatus[15], Params::ShopGloveStatusType::Buy);
  EXPECT_TRUE(Has(Button(page, 15), "Soldout(Clone)"));
  // All sixteen gloves are owned by now and there is no glove 16 to open, so a "New" mark on any
  // button would be wrong.
  int marks = 0;
  for (int k = 0; k < 16; ++k) marks += Has(Button(page, k), "New(Clone)");
  EXPECT_EQ(marks, 0);
}

TEST_F(GloveRoadTest, TheBackKeyClosesOnlyTheTopDialog) {
  Params::AddCoinCount(50);
  Object* page = OpenPage("Glove");
  OpenItem(page, 0);
  TapTop("Line/ButtonBuy");
  Settle();
  const int no = Effects("se_no");
  Back();
  EXPECT_EQ(Effects("se_no"), no + 1);
  // Still two, because the question stays in the tree while it closes. Half a second later the
  // detail dialog is on top again.
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 2) << "the question closes, the detail stays";
  h.StepSeconds(0.5);
  EXPECT_EQ(TopName(), "DialogUiShopGlove(Clone)");
  EXPECT_EQ(Params::CoinCount, 50);
  Back();
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Find("Canvas2")->ChildCount(), 0);
  EXPECT_NE(Page("Glove"), nullptr);
}

TEST_F(GloveRoadTest, TheCompletionChargesNothingForAnItemAlreadyOwned) {
  Params::CalkGloveBuy(0);
  Params::AddCoinCount(500);
  Object* page = OpenPage("Glove");
  h.Step();
  Params::ShopGloveNo = 0;
  // Puts up the completion without the question, for a glove that is already bought. The level of
  // 1 checked below comes from CalkGloveBuy above, and a repeated purchase would make it 2 and
  // take 50 coins.
  h.Instantiate("Prefabs/Ui/DialogUiShopGloveBuyFinish", h.Find("Canvas2"));
  h.Step();
  EXPECT_EQ(Params::CoinCount, 500);
  EXPECT_EQ(Params::LevelNo, 1);
  int soldout = 0;
  // Counts the children by name because Has() only tells whether a mark exists, not whether there
  // are two.
  for (Object* c : Button(page, 0)->Children()) soldout += c->Name() == "Soldout(Clone)";
  EXPECT_EQ(soldout, 1) << "no second mark";
}

// ---- A purchase killed the moment after the tap ----

// Runs f in a child process that ends by SIGKILL; returns whether it did.
template <typename F>
bool KilledChild(F f) {
  // Output still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  // The child works on a copy of the memory, so its taps and changes to Params do not reach the
  // parent, where the question stays open for the next run. Only what it writes to disk is shared.
  pid_t pid = fork();
  if (pid == 0) {
    f();
    // Reached only if f returns without a kill. _exit skips exit handlers and destructors of the
    // copied state, and the normal exit makes the function return false.
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class KilledPurchaseTest : public GloveRoadTest {
 protected:
  // The question open for glove 0 with 80 coins.
  void UpToYes() {
    Params::AddCoinCount(80);
    h.Step();
    OpenItem(OpenPage("Glove"), 0);
    TapTop("Line/ButtonBuy");
    Settle();
  }
  // What a restart finds on disk: bought and paid, or neither.
  void ExpectAllOrNothing(bool* bought) {
    // The child saved through its own copy of Prefs, so the parent has to reopen the store to see
    // what reached the disk.
    Prefs::Close();
    Prefs::Open();
    const int coins = Prefs::GetInt("CoinCount", -1);
    const std::string status = Prefs::GetString("ShopGloveStatus000");
    const int level = Prefs::GetInt("LevelNo", 0);
    *bought = status == "Buy";
    // Bought means 80 - 50 = 30 coins, level 1 and the next glove opened, all together. Otherwise
    // the values from before the tap must stand, with "View" because opening the detail dialog has
    // already marked the glove as seen.
    if (*bought) {
      EXPECT_EQ(coins, 30);
      EXPECT_EQ(level, 1);
      EXPECT_EQ(Prefs::GetString("ShopGloveStatus001"), "New");
    } else {
      EXPECT_EQ(coins, 80);
      EXPECT_EQ(level, 0);
      EXPECT_EQ(status, "View");
    }
  }
};

TEST_F(KilledPurchaseTest, KilledWhileThePurchaseIsWrittenLeavesNeither) {
  UpToYes();
  for (int kill_after : {1, 2, 3, 4}) {
    SCOPED_TRACE(kill_after);
    ASSERT_TRUE(KilledChild([&] {
      Tap(*TopDialog(), "Line/ButtonYes");
      int saved = 0;
      // Set inside the child, so the parent keeps its own hook. It counts the keys saved after the
      // tap and kills at the chosen one, so a purchase that saves fewer than four would let the
      // child exit normally and fail the assertion.
      Params::OnKeySaved = [&saved, kill_after](std::string_view) {
        if (++saved == kill_after) {
          // Flushing in the middle is the hard case: keys saved so far must not reach the disk
          // without the rest of the purchase.
          Prefs::Flush();  // as if a frame ended here
          raise(SIGKILL);
        }
      };
      h.Step(2);
    }));
    bool bought = true;
    ExpectAllOrNothing(&bought);
    EXPECT_FALSE(bought);
  }
}

// The whole program's frame loop, killed from outside at moments after the tap, on this
// machine's disk and on one that takes 30 ms an fsync: the writer thread is at work on the
// purchase while the frames go on.
TEST_F(KilledPurchaseTest, KilledRightAfterTheTapLeavesBoughtAndPaidOrNeither) {
  UpToYes();
  int bought_runs = 0, runs = 0;
  for (const auto& [disk, delay_us] : {std::pair{0.0, 0}, {0.0, 300}, {0.0, 1000}, {0.0, 3000},
                                       {0.0, 8000}, {0.0, 20000}, {0.0, 60000}, {0.0, 200000},
                                       {0.03, 0}, {0.03, 5000}, {0.03, 30000}, {0.03, 60000},
                                       {0.03, 300000}}) {
    SCOPED_TRACE(std::to_string(delay_us) + " us, " + std::to_string(disk) + " s an fsync");
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      close(pipe_fd[0]);
      Files::SetSyncDelayForTests(disk);
      Tap(*TopDialog(), "Line/ButtonYes");
      const char tapped = 't';
      (void)!write(pipe_fd[1], &tapped, 1);
      for (;;) h.Step();
    }
    close(pipe_fd[1]);
    char c = 0;
    ASSERT_EQ(read(pipe_fd[0], &c, 1), 1);
    close(pipe_fd[0]);
    usleep(static_cast<useconds_t>(delay_us));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    bool bought = false;
    ExpectAllOrNothing(&bought);
    bought_runs += bought;
    ++runs;
  }
  EXPECT_GT(bought_runs, 0) << "the later kills come after the purchase was written";
  RecordProperty("bought_runs", bought_runs);
  RecordProperty("runs", runs);
}

}  // namespace
}  // namespace ps
