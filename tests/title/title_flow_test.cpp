// From the boot scene to the start of the first stage, as a new player gets there.
#include <gtest/gtest.h>

#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "support/harness.h"

namespace ps {
namespace {

// Walks the shortest way into play with an empty save: boot scene, title, stage select, button 1,
// start. Each tap waits half a second for the window before it to finish its pop-in. Button 1 must
// arrive in the game as index 0.
TEST(TitleFlowTest, BootTitleStageSelectAndTheFirstStageStart) {
  Prefs::DeleteAll();
  Settings::Set("network", "on");
  test::Harness h;
  h.LoadScene("Velquin");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));
  h.Step();
  EXPECT_FALSE(Params::isMaskNow) << "the first title of the process opens at once";
  h.Tap("Canvas/UiTitle/ButtonStage");
  h.StepSeconds(0.5);
  h.Tap("Canvas/UiTitleStage(Clone)/Line/Scroll View/Scroll Content/Page00/Button1");
  h.StepSeconds(0.5);
  h.Tap("Canvas/DialogStart(Clone)/Line/ButtonStart");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 600));
  EXPECT_EQ(Params::StageNo, 0);
  EXPECT_FALSE(Params::isStageRnd);
  EXPECT_TRUE(Params::isGame);
  h.Step();
  EXPECT_NE(h.Find("UiGame"), nullptr) << "the game scene has taken over";
  // Checked again after a frame of the game scene, whose own start must leave the chosen stage
  // alone.
  EXPECT_EQ(Params::StageNo, 0);
  Settings::Reset();
}

}  // namespace
}  // namespace ps
