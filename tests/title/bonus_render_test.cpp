// What the bonus offers look like, drawn offscreen in every language and a 4:3 window: the
// title with both bonus buttons, the video and review offers, the bonus received and the
// review request.
#include <gtest/gtest.h>

#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
#include "support/looks.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/scripted_services.h"
#include "support/ui_input.h"

namespace ps {
namespace {

using test::Look;
using test::Picture;

class BonusPictureTest : public test::OffscreenTest, public ::testing::WithParamInterface<Look> {
 protected:
  BonusPictureTest() : OffscreenTest(GetParam().width, GetParam().height) {}
  void SetUp() override {
    Settings::Set("language", GetParam().tag);
    Settings::Set("network", "on");
    Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
    OffscreenTest::SetUp();
    if (IsSkipped()) return;
    Prefs::DeleteAll();
    test::ScriptedAdMob::Install();
    test::ScriptedAppLovin::Install();
    test::ScriptedVidmo::Install();
  }
  void TearDown() override {
    OffscreenTest::TearDown();
    Settings::Reset();
    Clock::SetSource({});
  }
  Picture Shot(const std::string& name) {
    return OffscreenTest::Shot(name + "_" + test::LookName(GetParam()) + ".png");
  }
  // A point placed at 1280 x 720, in this window: on the centred dialogs, or on the title's
  // bottom-left corner.
  glm::ivec2 At(int x, int y, glm::vec2 anchor = {0.5f, 0.5f}) const {
    const float f = world_->FindByPath("Canvas")->Get<CanvasScaler>()->Factor(GetParam().width, GetParam().height);
    return test::Place(GetParam(), f, {x, y}, anchor);
  }
  static bool Near(const Picture& p, glm::ivec2 at, glm::ivec3 colour, int tolerance) {
    return test::ColourNear(p, at.x, at.y, colour, tolerance);
  }
  void Tap(const std::string& path) {
    Object* o = world_->FindByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(test::TapObject(*world_, *o)) << path;
    Step(40);
  }
};

TEST_P(BonusPictureTest, ButtonsOffersBonusReceivedAndReviewRequest) {
  // A later visit of the process, so that the title opens with its transition and then
  // offers what is due: the video, and (with the review bonus switched on) a review.
  Params::isVelquin = true;
  world_->LoadSceneNow("Title");
  Step(1);
  Localize::VelquinDatReviewBonus[static_cast<size_t>(Localize::L())] = 2;
  Params::LevelNo = 7;
  Step(90);
  ASSERT_NE(world_->FindByPath("Canvas/UiTitleButtonPresent(Clone)"), nullptr);
  ASSERT_NE(world_->FindByPath("Canvas/UiTitleButtonPresentMovie(Clone)"), nullptr);
  Picture title = Shot("title_bonus");
  ASSERT_EQ(title.width, GetParam().width);
  EXPECT_TRUE(Near(title, At(70, 560, {0, 1}), {0x3f, 0xa7, 0xf0}, 60)) << "the video button";
  EXPECT_TRUE(Near(title, At(120, 370, {0, 1}), {0xff, 0x6f, 0x9a}, 60))
      << "the other bonus button, above";

  Tap("Canvas/UiTitleButtonPresentMovie(Clone)");
  Picture movie = Shot("dialog_present_movie");
  EXPECT_TRUE(Near(movie, At(700, 500), {0x5c, 0xc9, 0x4a}, 40)) << "the video button";
  EXPECT_TRUE(Near(movie, At(345, 410), {0xe8, 0x30, 0x2a}, 40)) << "the gift";

  Tap("Canvas/DialogPresent(Clone)/Line/ButtonMovie");
  Picture received = Shot("dialog_present_get");
  EXPECT_TRUE(Near(received, At(700, 500), {0xff, 0x9a, 0x3c}, 40)) << "OK";
  EXPECT_TRUE(Near(received, At(390, 420), {0xff, 0xc8, 0x3c}, 50)) << "the coins";
  EXPECT_EQ(Params::CoinCount, 100);

  Tap("Canvas/DialogPresentGet(Clone)/Line/ButtonOk");
  Tap("Canvas/UiTitleButtonPresent(Clone)");
  Picture review = Shot("dialog_present_review");
  EXPECT_TRUE(Near(review, At(700, 500), {0xff, 0x9a, 0x3c}, 40)) << "the review button";

  Tap("Canvas/DialogPresent(Clone)/Line/ButtonCancel");
  Instantiate("Prefabs/Ui/DialogReview", world_->FindByName("Canvas"));
  Step(40);
  Picture request = Shot("dialog_review");
  EXPECT_TRUE(Near(request, At(380, 510), {0x5c, 0xc9, 0x4a}, 40)) << "review";
  EXPECT_TRUE(Near(request, At(870, 510), {0xf0, 0x5a, 0x4a}, 40)) << "not now";
}

INSTANTIATE_TEST_SUITE_P(Looks, BonusPictureTest, ::testing::ValuesIn(test::kLooks),
                         [](const ::testing::TestParamInfo<Look>& i) { return test::LookName(i.param); });

}  // namespace
}  // namespace ps
