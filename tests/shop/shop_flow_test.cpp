// From the boot scene to the battle, as a new player gets there: the coins of stage 0 buy the
// first glove in the shop, and the battle cat of the next stage wears it.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "core/transition_scale_mask.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "shop/ui_shop.h"
#include "support/harness.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

class ShopFlowTest : public ::testing::Test {
 protected:
  ShopFlowTest() {
    Prefs::DeleteAll();
    Prefs::Flush();
    Settings::Set("network", "on");
    Settings::Set("language", "en");
  }
  ~ShopFlowTest() override {
    World::SetTimeScale(1);
    Settings::Reset();
  }
  void Until(const std::function<bool()>& done, const char* what, int frames = 900) {
    ASSERT_TRUE(h.StepUntil(done, frames)) << what;
  }
  void AtTheTitle() {
    Until([&] { return h.world().SceneName() == "Title"; }, "the title");
    h.Step();
    Until([] { return !Params::isMaskNow; }, "the title opens");
  }
  void StartStage(int page_button) {
    h.Tap("Canvas/UiTitle/ButtonStage");
    h.StepSeconds(0.5);
    h.Tap("Canvas/UiTitleStage(Clone)/Line/Scroll View/Scroll Content/Page00/Button" +
          std::to_string(page_button));
    h.StepSeconds(0.5);
    h.Tap("Canvas/DialogStart(Clone)/Line/ButtonStart");
    Until([&] { return h.world().SceneName() == "Game"; }, "the game");
    h.Step();
  }
  // The way back to the title from a cleared stage: the stage-clear panel's cancel button.
  void BackToTitle() {
    Object* cancel = h.Find("CanvasGame/ButtonCancel");
    ps::Button* button = cancel ? cancel->Get<ps::Button>() : nullptr;
    if (button && cancel->ActiveInHierarchy() && !button->on_click.empty()) {
      h.Tap("CanvasGame/ButtonCancel");
    } else {
      h.LoadScene("Title");  // until the game scene has its own way back
    }
    AtTheTitle();
  }
  void TapTop(const std::string& path) {
    h.Tap("Canvas2/" + h.Find("Canvas2")->LastChild()->Name() + "/" + path);
    h.Step();
    h.StepSeconds(0.5);
  }

  test::Harness h;
};

TEST_F(ShopFlowTest, CoinsWonInStageZeroBuyAGloveTheBattleCatWears) {
  h.LoadScene("Velquin");
  AtTheTitle();

  // Stage 0 until its coins pay for the first glove.
  int rounds = 0;
  while (Params::CoinCount < Params::GlovePrice[0] && rounds < 8) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    StartStage(1);
    ASSERT_EQ(Params::StageNo, 0);
    test::ScriptedPlayer player(h);
    Cat* cat = h.Get<Cat>("Cat");
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(player.PlayUntil(
        [&] { return h.Find("CanvasGame/StageClear(Clone)") || cat->Mode == Cat::ModeType::Damage; },
        240));
    ASSERT_NE(h.Find("CanvasGame/StageClear(Clone)"), nullptr) << "the cat was knocked out";
    ++rounds;
    h.StepSeconds(1);
    BackToTitle();
  }
  const int won = Params::CoinCount;
  ASSERT_GE(won, Params::GlovePrice[0]);

  // The shop: the glove page, the first glove, bought and equipped.
  h.Tap("Canvas/UiTitle/ButtonShop");
  Until([&] { return h.world().SceneName() == "Shop"; }, "the shop");
  h.Step();
  Until([&] {
    auto* mask = h.Get<TransitionScaleMask>("CanvasShop/UiTransition");
    return mask && mask->MaskStatus == TransitionScaleMask::MaskStatusType::Disable;
  }, "the shop opens");
  h.Tap("Canvas/UiShop/Page/ButtonGlove");
  h.Step();
  h.Tap("Canvas/UiShopGlove(Clone)/Scroll View/Scroll Content/Page00/Button1");
  h.Step();
  h.StepSeconds(0.5);
  TapTop("Line/ButtonBuy");
  TapTop("Line/ButtonYes");  // the purchase
  TapTop("Line/ButtonYes");  // and on with it
  EXPECT_EQ(Params::CoinCount, won - Params::GlovePrice[0]);
  EXPECT_EQ(Params::GloveNo, 0);
  h.Tap("Canvas/UiShopGlove(Clone)/ButtonCancel");
  h.Step(2);
  EXPECT_NE(h.Find("Canvas/UiShop(Clone)/Cat/Cat/cat/cat_glove"), nullptr) << "the preview wears it";
  h.Tap("Canvas/UiShop(Clone)/ButtonCancel");
  AtTheTitle();

  // The next stage: the battle cat wears the glove.
  StartStage(2);
  ASSERT_EQ(Params::StageNo, 1);
  h.Step(2);
  Cat* cat = h.Get<Cat>("Cat");
  ASSERT_NE(cat, nullptr);
  Object* glove = h.Find("Cat")->Find("Cat.001/cat_glove");
  ASSERT_NE(glove, nullptr);
  EXPECT_EQ(glove->Get<MeshRenderer>()->SharedMaterial(), cat->CatItemMaterial[0]);
  Prefs::Close();
  Prefs::Open();
  EXPECT_EQ(Prefs::GetInt("GloveNo", -1), 0);
  EXPECT_EQ(Prefs::GetString("ShopGloveStatus000"), "Buy");
}

}  // namespace
}  // namespace ps
