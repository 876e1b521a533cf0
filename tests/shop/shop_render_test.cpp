// What the shop looks like, drawn offscreen in every language at 1280 x 720 and in a window of
// another shape: the screen with its dressed cat, the four item pages and the pack page for a
// player some way into the game, and each item dialog on the way to a purchase.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/io/settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "support/looks.h"
#include "support/offscreen.h"
#include "support/screen_tour.h"
#include "support/shots.h"
#include "support/ui_input.h"

namespace ps {
namespace {

using test::Look;
using test::Picture;

class ShopPictureTest : public test::OffscreenTest, public ::testing::WithParamInterface<Look> {
 protected:
  ShopPictureTest() : OffscreenTest(GetParam().width, GetParam().height) {}
  void SetUp() override {
    Settings::Set("language", GetParam().tag);
    OffscreenTest::SetUp();
  }
  void TearDown() override {
    OffscreenTest::TearDown();
    Settings::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Step(1.0 / 60);
  }
  Picture Shot(const std::string& name) {
    return OffscreenTest::Shot(name + "_" + test::LookName(GetParam()) + ".png");
  }
  // A point given at 1280 x 720 on the screen's centred layout, in this window.
  glm::ivec2 At(int x, int y) const {
    const float f = world_->FindByPath("Canvas")->Get<CanvasScaler>()->Factor(GetParam().width, GetParam().height);
    return test::Place(GetParam(), f, {x, y});
  }
  bool Near(const Picture& p, glm::ivec2 at, glm::ivec3 colour, int tolerance) const {
    return test::ColourNear(p, at.x, at.y, colour, tolerance);
  }
  // Item button b (1 to 8) of a page's scroll view: its "Back" just inside the left edge,
  // clear of the model, the name and the marks.
  glm::ivec2 BackOf(int b) const {
    const int col = (b - 1) % 4, row = (b - 1) / 4;
    return At(108 + 266 * col + 22, 154 + 242 * row + 160);
  }
  // The scene's own screen, or the copy a page put back.
  std::string Screen() const {
    return world_->FindByPath("Canvas/UiShop") ? "Canvas/UiShop" : "Canvas/UiShop(Clone)";
  }
  void Tap(const std::string& path) {
    Object* o = world_->FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(test::TapObject(*world_, *o)) << path;
  }
};

TEST_P(ShopPictureTest, ScreenAndPages) {
  world_->LoadSceneNow("Shop");
  Frames(1);
  test::SomeWayIn();
  world_->LoadSceneNow("Shop");
  Frames(70);
  Picture screen = Shot("shop");
  EXPECT_TRUE(Near(screen, At(700, 470), {0xff, 0xf4, 0xe0}, 30)) << "a page button";

  struct Page {
    const char* button;
    const char* page;
  };
  for (const Page& p : {Page{"ButtonGlove", "UiShopGlove"}, Page{"ButtonBoots", "UiShopBoots"},
                        Page{"ButtonNecklace", "UiShopNecklace"}, Page{"ButtonCat", "UiShopCat"},
                        Page{"ButtonAttackPowerCount", "UiShopAttackPowerCount"}}) {
    SCOPED_TRACE(p.page);
    Tap(Screen() + "/Page/" + p.button);
    Frames(10);
    Picture page = Shot(std::string("shop_") + p.page);
    const std::string name = p.page;
    if (name == "UiShopGlove") {
      EXPECT_TRUE(Near(page, BackOf(1), {251, 255, 0}, 30)) << "owned";
      EXPECT_TRUE(Near(page, BackOf(2), {0, 255, 203}, 30)) << "worn";
      EXPECT_TRUE(Near(page, BackOf(3), {251, 255, 0}, 30)) << "new";
      EXPECT_TRUE(Near(page, BackOf(4), {217, 217, 217}, 30)) << "locked";
    }
    Tap(std::string("Canvas/") + p.page + "(Clone)/ButtonCancel");
    Frames(2);
  }
}

// Every dialog on the roads of a purchase, each past its pop-in.
TEST_P(ShopPictureTest, Dialogs) {
  world_->LoadSceneNow("Shop");
  Frames(1);
  test::SomeWayIn();
  Frames(60);
  const std::string glove = "Canvas/UiShopGlove(Clone)/Scroll View/Scroll Content/Page00/";
  auto top = [&] { return "Canvas2/" + world_->FindByPath("Canvas2")->LastChild()->Name() + "/"; };
  auto pop = [&] { Frames(26); };

  Tap(Screen() + "/Page/ButtonGlove");
  Frames(2);
  Tap(glove + "Button3");  // a new glove: buy
  pop();
  Picture detail = Shot("dialog_glove_buy");
  EXPECT_TRUE(Near(detail, At(668, 528), {0x5c, 0xc9, 0x4a}, 40)) << "the buy button, beside its label";
  Tap(top() + "Line/ButtonBuy");
  pop();
  Picture question = Shot("dialog_glove_question");
  EXPECT_TRUE(Near(question, At(390, 495), {0x5c, 0xc9, 0x4a}, 40)) << "yes";
  EXPECT_TRUE(Near(question, At(890, 495), {0xf0, 0x5a, 0x4a}, 40)) << "no";
  Tap(top() + "Line/ButtonYes");
  pop();
  Shot("dialog_glove_bought");
  Tap(top() + "Line/ButtonYes");
  pop();
  Tap(glove + "Button2");  // owned, no longer worn: equip
  pop();
  Shot("dialog_glove_equip");
  Tap(top() + "Line/ButtonCancel");
  pop();
  Params::SubCoinCount(Params::CoinCount);
  Tap(glove + "Button4");  // opened by the purchase, and no coins left
  pop();
  Tap(top() + "Line/ButtonBuy");
  pop();
  Shot("dialog_glove_no_coins");
  Tap(top() + "Line/ButtonOk");
  pop();
  Tap(top() + "Line/ButtonCancel");
  pop();
  Tap("Canvas/UiShopGlove(Clone)/ButtonCancel");
  Frames(2);

  Tap(Screen() + "/Page/ButtonCat");
  Frames(2);
  Tap("Canvas/UiShopCat(Clone)/Scroll View/Scroll Content/Page00/Button4");  // the cat chosen
  pop();
  Shot("dialog_cat_chosen");
  Tap(top() + "Line/ButtonCancel");
  pop();
  Tap("Canvas/UiShopCat(Clone)/ButtonCancel");
  Frames(2);

  Params::AddCoinCount(1000);
  Tap(Screen() + "/Page/ButtonAttackPowerCount");
  Frames(2);
  Tap("Canvas/UiShopAttackPowerCount(Clone)/Page/Button2");
  pop();
  Shot("dialog_pack");
  Tap(top() + "Line/ButtonBuy");
  pop();
  Shot("dialog_pack_question");
  Tap(top() + "Line/ButtonYes");
  pop();
  Shot("dialog_pack_bought");
}

INSTANTIATE_TEST_SUITE_P(Looks, ShopPictureTest, ::testing::ValuesIn(test::kLooks),
                         [](const ::testing::TestParamInfo<Look>& i) { return test::LookName(i.param); });

}  // namespace
}  // namespace ps
