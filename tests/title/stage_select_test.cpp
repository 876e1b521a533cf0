// The stage select and the two start dialogs played headless: the buttons after a saved
// progress, the pages, picking, the back key, and the start that leads to the game.
#include "title/ui_title_stage.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/ui_game.h"
#include "core/params.h"
#include "core/paging_scroll_view_controller.h"
#include "core/transition_scale_mask.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "title/title_fixture.h"
#include "support/ui_input.h"
#include "support/window_input.h"
#include "title/dialog_start.h"
#include "title/ui_title.h"

namespace ps {
namespace {

// Plays the title scene headless: Visit() loads it, OpenStageSelect() taps its way in, and each
// test then finds scene objects by path and checks their texts, colours and enabled state. What
// the screens tell the game passes through static Params: stage statuses go in, TitleStageNo holds
// the stage picked, and StageNo with isGame and isStageRnd carry the start over to the game scene.
// Visit() has to come before any tap, since the buttons exist only in the loaded scene. Sounds are
// judged by counts, mostly against a value noted before the press.
const vec2 kCentre(640, 360);
constexpr const char* kStage = "Canvas/UiTitleStage(Clone)";
constexpr const char* kStart = "Canvas/DialogStart(Clone)";
constexpr const char* kStart2 = "Canvas/DialogStart2(Clone)";

class StageSelectTest : public test::TitleFixture {
 protected:
  // The stage select, open and past its pop-in.
  Object* OpenStageSelect() {
    // The title must be loaded and the network on, or this tap does not open the stage select. The
    // half second after it lets the buttons reach their resting places, where later taps aim.
    h.Tap("Canvas/UiTitle/ButtonStage");
    h.StepSeconds(0.5);
    return h.Find(kStage);
  }
  // The page counts from 0 and the button from 1, with 32 buttons to a page. The stage index is
  // page * 32 + n - 1, so page 2, button 5 is index 68, labelled "69".
  Object* StageButton(int page, int n) {
    return h.Find(std::string(kStage) + "/Line/Scroll View/Scroll Content/Page0" +
                  std::to_string(page) + "/Button" + std::to_string(n));
  }
  PagingScrollViewController* Pager() {
    return h.Find(std::string(kStage) + "/Line/Scroll View")->Get<PagingScrollViewController>();
  }
  // Dragging the content 300 to the left brings in the page on its right. The wait lets the turn
  // finish, so that a second call starts from a resting page.
  void NextPage() {
    test::Drag(h, kCentre, kCentre + vec2(-300, 0), 6);
    h.StepSeconds(0.4);
  }
  std::string TextOf(const std::string& path) {
    Object* o = h.Find(path);
    return o && o->Get<Text>() ? o->Get<Text>()->text : "<none>";
  }

};

TEST_F(StageSelectTest, ButtonsShowTheSavedProgress) {
  Visit();
  // Progress as a player leaves it: 12 stages cleared, the next four open.
  for (int s = 0; s < 12; ++s) Params::SetStageStatus(s, Params::StageStatusType::Cleared);
  // Status indices count from 0, so these are the buttons labelled 13 to 16.
  for (int s = 12; s < 16; ++s) Params::SetStageStatus(s, Params::StageStatusType::New);
  Visit();  // read back from the save
  ASSERT_NE(OpenStageSelect(), nullptr);
  const Color template_back = Color(1.0f, 0xc8 / 255.0f, 0x70 / 255.0f, 1);
  struct Case {
    int page, n;  // button n of the page
    const char* number;
    const char* cleared;
    Color back;
    bool playable;
  };
  const Color grey(217 / 255.0f, 217 / 255.0f, 217 / 255.0f, 1), teal(0, 1, 203 / 255.0f, 1);
  // The cases sit on both sides of each change of state: 12 is the last cleared, 13 and 16 the
  // first and last open, 17 the first locked. 33 and 96 check the numbering on the later pages.
  for (const Case& c : {Case{0, 1, "1", "cleared", teal, true}, Case{0, 12, "12", "cleared", teal, true},
                        Case{0, 13, "13", "-", template_back, true},
                        Case{0, 16, "16", "-", template_back, true},
                        Case{0, 17, "17", "-", grey, false}, Case{1, 1, "33", "-", grey, false},
                        Case{2, 32, "96", "-", grey, false}}) {
    Object* b = StageButton(c.page, c.n);
    ASSERT_NE(b, nullptr) << c.number;
    const std::string path = b->Path();
    EXPECT_EQ(TextOf(path + "/TextStage"), "stage") << c.number;
    EXPECT_EQ(TextOf(path + "/TextStageNo"), c.number);
    EXPECT_EQ(TextOf(path + "/TextCleared"), c.cleared) << c.number;
    const Color back = b->Find("Back")->Get<Image>()->color;
    // The tolerance is finer than one 8-bit colour step, 1/255 or about 0.004, so a neighbouring
    // shade fails.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[k], c.back[k], 1e-3f) << c.number;
    // A cleared stage can be played again; only the locked ones are disabled.
    EXPECT_EQ(b->Get<Button>()->Enabled(), c.playable) << c.number;
  }
}

TEST_F(StageSelectTest, ANewPlayerHasTheFirstEightStagesOpen) {
  Visit();
  ASSERT_NE(OpenStageSelect(), nullptr);
  for (int page = 0; page < 3; ++page)
    for (int n = 1; n <= 32; ++n) {
      const bool open = page == 0 && n <= 8;
      EXPECT_EQ(StageButton(page, n)->Get<Button>()->Enabled(), open) << page << "/" << n;
    }
  // A grey button picks nothing.
  test::TapObject(h.world(), *StageButton(0, 9));
  // The picking test below finds the start dialog after one such step, so its absence here means
  // that nothing was picked.
  h.Step();
  EXPECT_EQ(h.Find(kStart), nullptr);
}

TEST_F(StageSelectTest, PagesTurnAndAButtonPicksTheStageOfItsPage) {
  // All 96 are opened because a new save leaves the last page locked, and a locked button could
  // not be picked there.
  for (int s = 0; s < 96; ++s) Params::SetStageStatus(s, Params::StageStatusType::New);
  Visit();
  ASSERT_NE(OpenStageSelect(), nullptr);
  EXPECT_EQ(TextOf(std::string(kStage) + "/Line/IconPage/TextNo"), "1/3");
  EXPECT_FALSE(h.Find(std::string(kStage) + "/Line/IconLeft")->ActiveSelf());
  NextPage();
  NextPage();
  ASSERT_EQ(Pager()->GetPage(), 2);
  EXPECT_EQ(TextOf(std::string(kStage) + "/Line/IconPage/TextNo"), "3/3");
  EXPECT_TRUE(h.Find(std::string(kStage) + "/Line/IconLeft")->ActiveSelf());
  EXPECT_FALSE(h.Find(std::string(kStage) + "/Line/IconRight")->ActiveSelf());

  const int clicks = h.OneShots("se_click");
  ASSERT_TRUE(test::TapObject(h.world(), *StageButton(2, 5)));
  // Index 2 * 32 + 4 = 68, while the dialog below shows the number a player reads, 69.
  EXPECT_EQ(Params::TitleStageNo, 68);
  EXPECT_EQ(h.OneShots("se_click"), clicks + 1);
  h.Step();
  ASSERT_NE(h.Find(kStart), nullptr);
  EXPECT_EQ(TextOf(std::string(kStart) + "/Line/Text"), "stage");
  EXPECT_EQ(TextOf(std::string(kStart) + "/Line/TextStage"), "69");
  EXPECT_NE(h.Find(kStage), nullptr) << "the stage select stays beneath";
}

TEST_F(StageSelectTest, AWheelNotchFromTheWindowTurnsOnePage) {
  test::WindowInput window(h);
  if (!window.Opened()) GTEST_SKIP() << "no window here: " << window.Error();
  for (int s = 0; s < 96; ++s) Params::SetStageStatus(s, Params::StageStatusType::New);
  Visit();
  ASSERT_NE(OpenStageSelect(), nullptr);
  const std::string label = std::string(kStage) + "/Line/IconPage/TextNo";
  std::vector<std::pair<int, int>> changes;
  Pager()->SetPageChangeCallback([&](int from, int to) { changes.emplace_back(from, to); });
  auto turn = [&](int notches) {
    window.Wheel(kCentre, notches);
    h.StepSeconds(0.4);  // the settle
  };
  turn(-1);  // towards the user: the next page
  EXPECT_EQ(Pager()->GetPage(), 1);
  EXPECT_EQ(TextOf(label), "2/3");
  const float width = -Pager()->destPosition.x;
  EXPECT_GT(width, 0);
  EXPECT_EQ(h.Find(std::string(kStage) + "/Line/Scroll View")->Get<ScrollRect>()->ContentPosition(),
            Pager()->destPosition)
      << "settled on the page";
  turn(-1);
  turn(-1);
  EXPECT_EQ(Pager()->GetPage(), 2) << "no page past the last";
  EXPECT_EQ(Pager()->destPosition.x, -2 * width);
  turn(1);
  EXPECT_EQ(Pager()->GetPage(), 1);
  EXPECT_EQ(TextOf(label), "2/3");
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 1}}));
  const int clicks = h.OneShots("se_click");
  ASSERT_TRUE(test::TapObject(h.world(), *StageButton(1, 1)));
  EXPECT_EQ(Params::TitleStageNo, 32) << "a button of the page the wheel turned to";
  EXPECT_EQ(h.OneShots("se_click"), clicks + 1);
}

TEST_F(StageSelectTest, BackKeyClosesTheStartDialogFirstThenTheStageSelect) {
  Visit();
  ASSERT_NE(OpenStageSelect(), nullptr);
  test::TapObject(h.world(), *StageButton(0, 3));
  h.StepSeconds(0.5);
  ASSERT_NE(h.Find(kStart), nullptr);
  // Picking a button changes only TitleStageNo. StageNo is written by the start button, so it must
  // still hold this value after a cancel.
  const int stage_no = Params::StageNo;
  h.PressBack();
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Find(kStart), nullptr);
  EXPECT_NE(h.Find(kStage), nullptr);
  EXPECT_EQ(Params::StageNo, stage_no) << "cancel hands over nothing";
  // The title answers a back press of its own with the quit dialog, so this shows that the start
  // dialog used the press up.
  EXPECT_EQ(h.Find("Canvas/DialogAppQuit(Clone)"), nullptr);
  h.PressBack();
  h.StepSeconds(0.5);
  EXPECT_EQ(h.Find(kStage), nullptr);
  EXPECT_EQ(h.Find("Canvas/DialogAppQuit(Clone)"), nullptr) << "the press was the window's";
}

TEST_F(StageSelectTest, StartClosesBothWindowsThenLeavesForTheChosenStage) {
  Settings::Set("network", "off");  // the start dialogs do not ask
  Visit();
  // Without a network the title's stage button opens the communication error, so it is on for that
  // one tap and off again for the pick and the start.
  Settings::Set("network", "on");
  ASSERT_NE(OpenStageSelect(), nullptr);
  Settings::Set("network", "off");
  test::TapObject(h.world(), *StageButton(0, 3));
  h.StepSeconds(0.5);
  // Handles turn false once their object is destroyed, which a plain pointer could not tell.
  Handle<Object> stage(h.Find(kStage)), start(h.Find(kStart));
  const int clicks = h.OneShots("se_click");
  ASSERT_TRUE(test::TapObject(h.world(), *start->Find("Line/ButtonStart")));
  // Button 3 is index 2, and it is handed over at the press, before the windows have closed.
  EXPECT_EQ(Params::StageNo, 2);
  EXPECT_EQ(h.OneShots("se_click"), clicks + 1) << "the stage select's click only";
  auto* mask = h.Find("Canvas/UiTransition")->Get<TransitionScaleMask>();
  const double t0 = h.world().Time();
  // Both shrink together; the transition waits for the end of the close.
  h.StepUntil([&] { return !start; }, 120);
  // The close lasts 0.4 s. It may be noticed up to one frame late, with a little more for
  // rounding.
  EXPECT_NEAR(h.world().Time() - t0, 0.4, 1.0 / 60 + 1e-6);
  EXPECT_FALSE(stage);
  EXPECT_TRUE(mask->isScale) << "the closing transition starts from the dialog's end";
  EXPECT_TRUE(Params::isGame);
  EXPECT_EQ(h.OneShots("se_close"), 1);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 600));
  EXPECT_FALSE(Params::isStageRnd);
  EXPECT_EQ(Params::StageNo, 2);
}

TEST_F(StageSelectTest, DailyDialogShowsTheDateAndLeavesForTheDailyStage) {
  Clock::SetFixed(Clock::Make(2024, 3, 3, 10, 0));
  Visit();
  // A leftover number that the daily start has to replace by the end.
  Params::StageNo = 7;
  h.Tap("Canvas/UiTitle/ButtonDaily");
  h.StepSeconds(0.5);
  Object* daily = h.Find(kStart2);
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(TextOf(std::string(kStart2) + "/Line/Text"), "daily stage");
  EXPECT_EQ(TextOf(std::string(kStart2) + "/Line/TextStage"), "03-03");
  EXPECT_FALSE(daily->Find("Line/TextClear")->ActiveSelf());
  const int clicks = h.OneShots("se_click");
  ASSERT_TRUE(test::TapObject(h.world(), *daily->Find("Line/ButtonStart")));
  EXPECT_EQ(h.OneShots("se_click"), clicks + 1);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 600));
  EXPECT_TRUE(Params::isStageRnd);
  // The day goes in as the number yyyymmdd, here 20240303. Drawing again with the same day and
  // level must give the stage the game scene chose.
  EXPECT_EQ(Params::StageNo, UiGame::DrawDailyStage(20240303, Params::StageLevelNo).stage)
      << "the battle draws the daily stage itself, from the date";
}

TEST_F(StageSelectTest, StartPressedTwiceStartsOnce) {
  Visit();
  h.Tap("Canvas/UiTitle/ButtonDaily");
  h.StepSeconds(0.5);
  Object* daily = h.Find(kStart2);
  ASSERT_NE(daily, nullptr);
  test::TapObject(h.world(), *daily->Find("Line/ButtonStart"));
  // After the first start the dialog is closing, so this press, the cancel and the back key must
  // all do nothing.
  test::TapObject(h.world(), *daily->Find("Line/ButtonStart"));
  test::TapObject(h.world(), *daily->Find("Line/ButtonCancel"));
  h.PressBack();
  h.StepSeconds(0.5);
  EXPECT_EQ(h.OneShots("se_click"), 2) << "the title button and one start";
  EXPECT_EQ(h.OneShots("se_close"), 1) << "one game start";
  EXPECT_TRUE(Params::isGame);
}

TEST_F(StageSelectTest, CommunicationErrorOkAndBackKeyCloseItSilentlyWithEffectsOff) {
  // The sound counts run on from one round to the next, so each round compares with the values it
  // notes at its own beginning.
  for (bool effects : {true, false}) {
    Visit();
    Params::SettingSe = effects;
    Settings::Set("network", "off");
    const int warnings = h.OneShots("se_warning"), clicks = h.OneShots("se_click");
    // Called directly and not tapped, so that the second call gets through although the first
    // error already lies over the title.
    h.Find("UiTitle")->Get<UiTitle>()->OnClickStage();
    h.Find("UiTitle")->Get<UiTitle>()->OnClickStage();  // a second one over the first
    h.Step();
    EXPECT_EQ(h.OneShots("se_warning"), warnings + (effects ? 2 : 0));
    Object* canvas = h.Find("Canvas");
    // A later child of the canvas lies above an earlier one, so the last two are the two errors,
    // the newer on top.
    Handle<Object> lower(canvas->Child(canvas->ChildCount() - 2));
    Handle<Object> upper(canvas->LastChild());
    ASSERT_EQ(upper->Name(), "DialogTimeOutError(Clone)");
    ASSERT_EQ(lower->Name(), "DialogTimeOutError(Clone)");
    h.StepSeconds(0.5);
    h.PressBack();
    h.StepSeconds(0.5);
    EXPECT_FALSE(upper);
    ASSERT_TRUE(lower) << "the lower one stays for the next press";
    test::TapObject(h.world(), *lower->Find("Line/ButtonOk"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(lower);
    // Four clicks: one for each of the two stage calls, one for the back key and one for OK.
    EXPECT_EQ(h.OneShots("se_click"), clicks + (effects ? 4 : 0));
    Settings::Set("network", "on");
  }
}

}  // namespace
}  // namespace ps
