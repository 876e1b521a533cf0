// The shop screen and its pages: the way in from the title and back, what the buttons show
// for a saved progress, the pack prices, and the buttons and keys that wait for a dialog or
// for the opening transition.
#include <gtest/gtest.h>

#include <string>

#include "core/paging_scroll_view_controller.h"
#include "core/sound_controller.h"
#include "platform/render/mesh.h"
#include "platform/scene/json.h"
#include "shop/shop_fixture.h"
#include "shop/ui_shop.h"
#include "shop/ui_shop_pages.h"
#include "support/scripted_services.h"
#include "support/window_input.h"

namespace ps {
namespace {

using test::SameColour;

// Runs the shop scene and checks the screen, its pages and the moves between them. Opening a page
// removes the screen and leaving it makes a new one, so the tests look the screen up again after
// such a trip and expect changed equipment or marks only on the new copy. Progress is set up with
// Params calls, and a restart resets the statics and enters the scene again to show what the save
// holds. Other tests send the back key, or call button handlers directly, while a dialog or the
// opening transition should hold them off.
class ShopScreenTest : public test::ShopFixture {
 protected:
  // What a restarted process reads back: the statics from the save, and the scene anew.
  void Restart() {
    test::ResetStatics();
    Enter();
  }
  int ShopEvents(const test::ScriptedAnalytics& a) {
    int n = 0;
    // An event counts only if all three fields match, and each match adds 1 as a converted bool.
    for (const auto& e : a.events) n += e.content_type == "Shop" && e.item_name == "Android" && e.value == 0;
    return n;
  }
  SoundController::BgmPlayType Music() {
    auto* s = h.Get<SoundController>("SoundController");
    // A missing controller is reported as Non, so the caller's comparison fails instead of
    // dereferencing null.
    return s ? s->BgmPlay : SoundController::BgmPlayType::Non;
  }
};

TEST_F(ShopScreenTest, OpensFromTheTitleAndGoesBack) {
  // Installed before the title loads, so that events logged on the way into the shop are recorded
  // too.
  auto& analytics = test::ScriptedAnalytics::Install();
  h.LoadScene("Title");
  h.Step();
  ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  h.Tap("Canvas/UiTitle/ButtonShop");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Shop"; }, 600));
  // The scene name changes before the new screen has run, so one frame passes before the
  // transition and the music are checked.
  h.Step();
  EXPECT_TRUE(Opening()) << "the arrival opens behind the transition";
  EXPECT_EQ(Music(), SoundController::BgmPlayType::Shop);
  EXPECT_FALSE(Params::NewIconShop) << "the title's shop mark is cleared for good";
  ASSERT_TRUE(h.StepUntil([&] { return !Opening(); }, 600));
  EXPECT_EQ(ShopEvents(analytics), 1);

  // A page and back: the screen is rebuilt at once, the music runs on.
  ASSERT_NE(OpenPage("Glove"), nullptr);
  EXPECT_TRUE(Params::isUiShop);
  EXPECT_EQ(Screen(), nullptr) << "the page takes the screen's place";
  Tap(*Page("Glove"), "ButtonCancel");
  h.Step();
  ASSERT_NE(Screen(), nullptr);
  // The suffix shows that this is an instance of the prefab and not the screen that came with the
  // scene, which is named plain "UiShop".
  EXPECT_EQ(Screen()->Name(), "UiShop(Clone)");
  EXPECT_EQ(Page("Glove"), nullptr);
  h.Step();
  EXPECT_FALSE(Opening()) << "no transition for a screen a page made";
  EXPECT_EQ(Music(), SoundController::BgmPlayType::Shop);
  EXPECT_EQ(ShopEvents(analytics), 2) << "every start of the screen logs its event";

  Tap(*Screen(), "ButtonCancel");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));
  // The flag was set when a page opened and must be cleared on leaving. The next visit then opens
  // with the transition, which the screen made by a page had skipped.
  EXPECT_FALSE(Params::isUiShop);

  // The next visit opens with the transition again.
  h.Step();
  ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  h.Tap("Canvas/UiTitle/ButtonShop");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Shop"; }, 600));
  h.Step();
  EXPECT_TRUE(Opening());
}

// What each item button shows, by the state the save holds.
enum class Shown { Worn, Owned, Seen, New, Locked };

struct ItemCase {
  const char* kind;
  int item;
  Shown shown;
  int price;
};

TEST_F(ShopScreenTest, ItemButtonsShowTheSavedProgress) {
  Enter();
  // Gloves 0 and 1 bought, 1 worn, 2 seen; socks 0 bought, none worn; necklaces as at the first
  // run; cat 3 bought and chosen, cat 4 seen.
  Params::CalkGloveBuy(0);
  // Buying a glove also opens the next, so after gloves 0 and 1 number 2 is new until SetGloveView
  // marks it seen, and number 3 stays locked. Cats do not wait for one another, which is why cat
  // 15 is expected as new.
  Params::CalkGloveBuy(1);
  Params::SetGloveNo(1);
  Params::SetGloveView(2);
  Params::CalkBootsBuy(0);
  Params::CalkCatBuy(3);
  Params::SetCatNo(3);
  Params::SetCatView(4);
  h.Step();
  Restart();

  const ItemCase cases[] = {
      {"Glove", 0, Shown::Owned, 50},      {"Glove", 1, Shown::Worn, 100},
      {"Glove", 2, Shown::Seen, 200},      {"Glove", 3, Shown::Locked, 300},
      {"Glove", 15, Shown::Locked, 1500},  {"Boots", 0, Shown::Owned, 50},
      {"Boots", 1, Shown::New, 100},       {"Boots", 2, Shown::Locked, 200},
      {"Necklace", 0, Shown::New, 50},     {"Necklace", 1, Shown::Locked, 100},
      {"Cat", 0, Shown::Owned, 500},       {"Cat", 1, Shown::New, 500},
      {"Cat", 3, Shown::Worn, 500},        {"Cat", 4, Shown::Seen, 500},
      {"Cat", 15, Shown::New, 500},
  };
  std::string open;
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.item));
    // Cases of one kind stand together, so a page is opened only when the kind changes. The
    // previous page is closed first, because the buttons that open pages are on the screen it
    // replaced.
    if (open != c.kind) {
      if (!open.empty()) {
        Tap(*Page(open), "ButtonCancel");
        h.Step();
      }
      ASSERT_NE(OpenPage(c.kind), nullptr);
      h.Step();
      open = c.kind;
    }
    Object* b = Button(Page(c.kind), c.item);
    ASSERT_NE(b, nullptr);
    // Worn and owned items both lose the price and the coin, but only an owned one that is not
    // worn has the sold-out mark. The price in the table is therefore compared only for items
    // still to buy.
    const bool owned = c.shown == Shown::Worn || c.shown == Shown::Owned;
    EXPECT_EQ(Has(b, "TextPrice"), !owned);
    if (!owned) {
      EXPECT_EQ(TextOf(b, "TextPrice"), std::to_string(c.price));
    }
    EXPECT_EQ(Has(b, "IconCoin(Clone)"), !owned);
    EXPECT_EQ(Has(b, "New(Clone)"), c.shown == Shown::New);
    EXPECT_EQ(Has(b, "Soldout(Clone)"), c.shown == Shown::Owned);
    EXPECT_EQ(Enabled(b), c.shown != Shown::Locked);
    // Owned, seen and new items share the normal colour. Only worn and locked ones differ.
    const Color want = c.shown == Shown::Worn     ? shop::kEquippedColour
                       : c.shown == Shown::Locked ? shop::kLockedColour
                                                  : shop::kNormalColour;
    EXPECT_TRUE(SameColour(BackColour(b), want));
    EXPECT_NE(b->Find("Item")->FirstChild(), nullptr) << "the item's model";
  }
  // Relies on the cat page still being open, so the cats must stay last in the table.
  EXPECT_EQ(TextOf(Button(Page("Cat"), 0), "TextName"), Localize::CatName[Localize::En][0]);
}

TEST_F(ShopScreenTest, ThePageButtonsNewMarksGoOnceThePageHasBeenOpened) {
  Enter();
  for (const char* kind : {"Glove", "Boots", "Necklace", "Cat"})
    EXPECT_TRUE(Active(Screen(), std::string("Page/Button") + kind + "/New")) << kind;
  ASSERT_NE(OpenPage("Glove"), nullptr);
  Tap(*Page("Glove"), "ButtonCancel");
  h.Step();
  // Only the opened page loses its mark, and it is gone from the new screen made on the way back.
  // After the restart the scene's own screen must agree, which shows that the change was saved.
  EXPECT_FALSE(Active(Screen(), "Page/ButtonGlove/New"));
  EXPECT_TRUE(Active(Screen(), "Page/ButtonBoots/New"));
  Restart();
  EXPECT_FALSE(Active(Screen(), "Page/ButtonGlove/New")) << "also after a restart";
  EXPECT_TRUE(Active(Screen(), "Page/ButtonCat/New"));
}

TEST_F(ShopScreenTest, SlidersAndThePreviewCatFollowTheEquipment) {
  Enter();
  h.Step();
  // Looks the screen up on every call, because the trip through a page below replaces it and a
  // stored pointer would belong to the old one.
  auto slider = [&](const char* path) { return Screen()->Find(path)->Get<Slider>()->value; };
  EXPECT_EQ(slider("Slider1"), 0);
  EXPECT_EQ(slider("Slider2"), 0);
  EXPECT_EQ(slider("Slider3"), 0);
  for (const char* part : {"cat_glove", "cat_boots", "cat_necklace"})
    EXPECT_EQ(Screen()->Find(std::string("Cat/Cat/cat/") + part), nullptr) << part << " is not worn";

  Params::SetGloveNo(15);
  Params::SetNecklaceNo(7);
  Params::SetCatNo(5);
  // Only a new screen shows it: through a page and back.
  EXPECT_EQ(slider("Slider1"), 0);
  ASSERT_NE(OpenPage("Glove"), nullptr);
  Tap(*Page("Glove"), "ButtonCancel");
  h.Step(2);
  // The sliders show the worn number plus one, so 15 gives 16 and 7 gives 8, while -1 for nothing
  // worn gave the 0 seen above. The materials below use the number itself as their index.
  EXPECT_EQ(slider("Slider1"), 16);
  EXPECT_EQ(slider("Slider3"), 8);
  auto* ui = Screen()->Get<UiShop>();
  Object* glove = Screen()->Find("Cat/Cat/cat/cat_glove");
  ASSERT_NE(glove, nullptr);
  EXPECT_EQ(glove->Get<MeshRenderer>()->SharedMaterial(), ui->CatItemMaterial[15]);
  EXPECT_EQ(ui->CatMaterials.at(0), ui->CatMaterial[5]);
  EXPECT_NE(Screen()->Find("Cat/Cat/cat/cat_necklace_bell01"), nullptr) << "necklace 7: slot 2";
  EXPECT_EQ(Screen()->Find("Cat/Cat/cat/cat_necklace_coin"), nullptr);
}

struct PackCase {
  int level;
  std::array<int, 4> prices;
};

TEST_F(ShopScreenTest, PackPricesFollowTheLevel) {
  Enter();
  // Prices are the level 0 price times the level plus one: at level 3 the first pack costs 5 * 4 =
  // 20, and at level 48 the last costs 60 * 49 = 2940.
  for (const PackCase& c : {PackCase{0, {5, 20, 35, 60}}, PackCase{3, {20, 80, 140, 240}},
                            PackCase{48, {245, 980, 1715, 2940}}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Set before the page opens, since the page is checked as it was built for that level. Closing
    // it at the end of the loop brings back the screen that the next round needs.
    Params::LevelNo = c.level;
    Object* page = OpenPage("AttackPowerCount");
    ASSERT_NE(page, nullptr);
    h.Step();
    for (int i = 0; i < 4; ++i) {
      Object* b = page->Find("Page/Button" + std::to_string(i + 1));
      EXPECT_EQ(TextOf(b, "TextPrice"), std::to_string(c.prices[static_cast<size_t>(i)]));
      EXPECT_EQ(TextOf(b, "TextName"), "Number of super paw strikes");
      EXPECT_TRUE(Has(b, "IconCoin(Clone)"));
    }
    Tap(*page, "ButtonCancel");
    h.Step();
  }
}

TEST_F(ShopScreenTest, ButtonsAndTheBackKeyWaitWhileADialogIsOpen) {
  Enter();
  Object* canvas2 = h.Find("Canvas2");
  // The screen's page buttons.
  Object* stray = h.Build(Json{{"name", "Dialog"}}, canvas2);
  Screen()->Get<UiShop>()->OnClickGlove();
  h.Step();
  EXPECT_EQ(Page("Glove"), nullptr);
  h.world().DestroyNow(stray);

  // A page's item buttons, its cancel and its back key.
  Object* page = OpenPage("Glove");
  ASSERT_NE(page, nullptr);
  OpenItem(page, 0);
  ASSERT_EQ(TopName(), "DialogUiShopGlove(Clone)");
  Params::CalkGloveBuy(3);  // makes glove 4 pressable
  auto* controller = page->Get<ShopItemPage>();
  controller->OnClickItem(4);
  controller->OnClickCancel();
  h.Step();
  EXPECT_EQ(Params::ShopGloveNo, 0);
  EXPECT_EQ(canvas2->ChildCount(), 1);
  EXPECT_EQ(Page("Glove"), page) << "the page stays under its dialog";

  const int clicks = Effects("se_click");
  Back();
  EXPECT_EQ(Page("Glove"), page) << "the back key closes only the dialog";
  EXPECT_EQ(Effects("se_click"), clicks + 1);
  ASSERT_TRUE(h.StepUntil([&] { return canvas2->ChildCount() == 0; }, 120));
  Back();
  EXPECT_EQ(Page("Glove"), nullptr);
  ASSERT_NE(Screen(), nullptr);
}

TEST_F(ShopScreenTest, ACancelWhileTheScreenOpensIsIgnored) {
  h.LoadScene("Shop");
  h.Step(2);
  ASSERT_TRUE(Opening());
  // Tries both ways out, the key and the button's handler. The absent click and close sounds show
  // that neither was accepted.
  Back();
  Screen()->Get<UiShop>()->OnClickCancel();
  h.Step();
  EXPECT_EQ(Effects("se_click"), 0);
  EXPECT_EQ(Effects("se_close"), 0);
  ASSERT_TRUE(h.StepUntil([&] { return !Opening(); }, 600));
  // Waits beyond the end of the transition, so that a cancel that was only postponed would show as
  // a change of scene.
  h.StepSeconds(1);
  EXPECT_EQ(h.world().SceneName(), "Shop");

  // Once open, the same key leaves, with one click and one close.
  Back();
  h.Step();
  EXPECT_EQ(Effects("se_click"), 1);
  EXPECT_EQ(Effects("se_close"), 1);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));
}

TEST_F(ShopScreenTest, TheBackKeyLeavesFromTheScreenAndReturnsFromAPage) {
  // A screen must answer the back key wherever it stands among its siblings. The extra object puts
  // the scene's own screen before the last child, while the one made on return from a page is the
  // last child itself.
  Enter();
  // The scene's own screen, first but not last under "Canvas".
  h.Build(Json{{"name", "After"}}, h.Find("Canvas"));
  Back();
  EXPECT_EQ(Effects("se_click"), 1);
  EXPECT_EQ(Effects("se_close"), 1);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));

  Enter();
  ASSERT_NE(OpenPage("Boots"), nullptr);
  Back();
  ASSERT_NE(Screen(), nullptr) << "a page returns to the screen at once";
  h.Step();
  EXPECT_FALSE(Opening());
  Back();
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600))
      << "a re-made screen, the last child, leaves too";
}

TEST_F(ShopScreenTest, TheSecondPageOfItemsStartsAtItemEight) {
  Enter();
  // Buying gloves 0 to 9 opens number 10, which lies on the second page and must be pressable
  // there.
  for (int k = 0; k < 10; ++k) Params::CalkGloveBuy(k);  // glove 10 opens
  Object* page = OpenPage("Glove");
  ASSERT_NE(page, nullptr);
  h.Step();
  auto* pager = page->Find("Scroll View")->Get<PagingScrollViewController>();
  EXPECT_EQ(TextOf(page, "IconPage/TextNo"), "1/2");
  EXPECT_FALSE(Active(page, "IconLeft"));
  EXPECT_TRUE(Active(page, "IconRight"));
  // Dragging 600 to the left brings in the next page, and the wait after it gives the scroll view
  // time to come to rest. GetPage counts from 0 while the label counts from 1, so page 1 reads
  // "2/2".
  test::Drag(h, {900, 390}, {300, 390}, 8);
  h.StepSeconds(0.6);
  ASSERT_EQ(pager->GetPage(), 1);
  EXPECT_EQ(TextOf(page, "IconPage/TextNo"), "2/2");
  EXPECT_TRUE(Active(page, "IconLeft"));
  EXPECT_FALSE(Active(page, "IconRight"));

  OpenItem(page, 10);  // the third button of the second page
  // The third button of the second page is item 8 + 2 = 10. An offset lost between pages would
  // select glove 2 here, and the dialog would not read "Glove Level11".
  EXPECT_EQ(Params::ShopGloveNo, 10);
  ASSERT_EQ(TopName(), "DialogUiShopGlove(Clone)");
  EXPECT_EQ(TextOf(TopDialog(), "Line/TextName"), "Glove Level11");
}

TEST_F(ShopScreenTest, AWheelNotchFromTheWindowTurnsAnItemPage) {
  test::WindowInput window(h);
  if (!window.Opened()) GTEST_SKIP() << "no window here: " << window.Error();
  Enter();
  for (const char* kind : {"Glove", "Boots", "Necklace", "Cat"}) {
    SCOPED_TRACE(kind);
    Object* page = OpenPage(kind);
    ASSERT_NE(page, nullptr);
    h.Step();
    auto* pager = page->Find("Scroll View")->Get<PagingScrollViewController>();
    const vec2 over(900, 390);  // over the items
    window.Wheel(over, -1);
    h.StepSeconds(0.4);
    EXPECT_EQ(pager->GetPage(), 1);
    EXPECT_EQ(TextOf(page, "IconPage/TextNo"), "2/2");
    window.Wheel(over, 1);
    h.StepSeconds(0.4);
    EXPECT_EQ(pager->GetPage(), 0);
    Tap(*page, "ButtonCancel");
    h.Step();
  }
}

}  // namespace
}  // namespace ps
