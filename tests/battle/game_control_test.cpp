// The game scene around the battle: pause and play, the back key in each state, the app
// going to the background, the knock-out offering a continue or ending the game, the
// continue's count-down and answer, the player always able to go on whatever the order of
// these, dialogs staying above what is made beneath them, and the way back to the title.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/cat.h"
#include "battle/dialog.h"
#include "battle/dialog_app_quit.h"
#include "battle/dialog_continue.h"
#include "battle/floating_text.h"
#include "core/localize.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/app/input.h"
#include "platform/base/clock.h"
#include "platform/io/prefs.h"
#include "platform/ui/touch_stick.h"
#include "platform/ui/ui.h"
#include "support/scripted_services.h"
#include "support/ui_input.h"

namespace ps {
namespace {

using test::GameScene;

// Which rewarded-video networks have a video when the cat is knocked out.
struct Ready {
  // With all three false, as in Load({}), no continue can be offered and a knock-out leads
  // straight to the game-over panel.
  bool admob = false, applovin = false, vidmo = false;
};

// Fixture over a loaded game scene with scripted ad and analytics services. Load must come first,
// since it fills the pointers the other helpers use. The members are public because the lambdas in
// the QuitCase table call Load and reach g from outside the class.
class GameControlTest : public ::testing::Test {
 public:
  explicit GameControlTest(double delta = 1.0 / 60) {
    // The exact comparison works because 1.0 / 60 gives the same double on both sides. Any other
    // frame time is set here, before the scene is loaded.
    if (delta != 1.0 / 60) g.h->world().SetFixedDelta(delta);
  }

  // Stage 0 with the networks set up; past the opening transition unless `open` is false.
  void Load(Ready ready = {.admob = true}, bool open = true) {
    // The scripted services are installed before g.Load, so the scene already finds them, with
    // their answers set, when it starts.
    admob = &test::ScriptedAdMob::Install();
    admob->load_succeeds = ready.admob;
    applovin = &test::ScriptedAppLovin::Install();
    applovin->preload_succeeds = ready.applovin;
    vidmo = &test::ScriptedVidmo::Install();
    vidmo->ready = ready.vidmo;
    analytics = &test::ScriptedAnalytics::Install();
    g.Load(0);
    cat = g.h->Get<Cat>("Cat");
    ASSERT_NE(cat, nullptr);
    if (open) {
      // A failed ASSERT in a helper only leaves the helper. The test goes on, with the failure
      // recorded.
      ASSERT_TRUE(g.h->StepUntil([] { return !Params::isMaskNow; }, 300));
    }
  }

  Object* Copy(const std::string& name) const {
    // Panels made from a template carry its name plus "(Clone)" and sit directly under the canvas.
    // A null result means the panel does not exist, while a hidden panel is still found.
    return g.h->world().FindByPath("CanvasGame/" + name + "(Clone)");
  }
  bool Shown(const char* button) const {
    Object* b = g.h->Find(std::string("CanvasGame/") + button);
    // A button that is missing counts as not shown, the same as an inactive one.
    return b && b->ActiveSelf();
  }
  // Counts since the recording began, so tests take the number before an action and compare with
  // one more afterwards.
  int Clicks() const { return g.h->OneShots("se_click"); }
  SoundController::BgmPlayType Music() const {
    return g.h->Get<SoundController>("SoundController")->BgmPlay;
  }

  // Knocks the cat out and steps until the game scene has answered.
  void KnockOut() {
    cat->DamageFlg = 1;
    // Either panel ends the wait, so a test must check for itself which of the two came.
    ASSERT_TRUE(g.h->StepUntil([&] { return Copy("DialogContinue") || Copy("GameOver"); }, 300));
  }
  // Knocks out with a ready network and steps past the continue dialog's pop-in.
  DialogContinue* OpenContinue() {
    KnockOut();
    Object* d = Copy("DialogContinue");
    // EXPECT with a return instead of ASSERT, because ASSERT macros work only in functions that
    // return void.
    EXPECT_NE(d, nullptr) << "no continue offered";
    if (!d) return nullptr;
    g.h->StepSeconds(0.5);
    return d->Get<DialogContinue>();
  }
  std::string Count() const {
    Object* d = Copy("DialogContinue");
    Text* t = d ? d->Find("TextCount")->Get<Text>() : nullptr;
    // Without a dialog the result is an empty string, which matches no number, so a comparison
    // fails cleanly instead of reading through null.
    return t ? t->text : "";
  }

  GameScene g;
  // Null until Load has run, so KnockOut must not be called before it.
  Cat* cat = nullptr;
  test::ScriptedAdMob* admob = nullptr;
  test::ScriptedAppLovin* applovin = nullptr;
  test::ScriptedVidmo* vidmo = nullptr;
  test::ScriptedAnalytics* analytics = nullptr;
};

// ---- Pause, play and the opening ----

TEST_F(GameControlTest, PauseFreezesGameTimeAndPlayResumesIt) {
  Load();
  const int clicks = Clicks();
  g.h->Tap("CanvasGame/ButtonPause");
  g.h->Step();
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_FALSE(Shown("ButtonPause"));
  EXPECT_TRUE(Shown("ButtonPlay"));
  EXPECT_EQ(Clicks(), clicks + 1);

  const double frozen = g.h->world().Time();
  // The stick is pushed during the pause, so the cat standing still is due to the pause and not to
  // missing input. The stick stays pushed for the walk after Play.
  g.h->SetStick(1, 0);
  const vec3 at = cat->transform().Position();
  g.h->Step(120);
  EXPECT_EQ(g.h->world().Time(), frozen) << "no game time passes while paused";
  EXPECT_LT(Distance(cat->transform().Position(), at), 1e-4f) << "the cat stands still";

  g.h->Tap("CanvasGame/ButtonPlay");
  g.h->Step();
  EXPECT_EQ(World::TimeScale(), 1);
  EXPECT_TRUE(Shown("ButtonPause"));
  EXPECT_FALSE(Shown("ButtonPlay"));
  EXPECT_EQ(Clicks(), clicks + 2);
  g.h->Step(30);
  // 30 frames are 0.5 s of game time. The bound of 0.4 leaves some room.
  EXPECT_GT(g.h->world().Time(), frozen + 0.4);
  EXPECT_GT(Distance(cat->transform().Position(), at), 0.5f) << "the cat walks again";
}

TEST_F(GameControlTest, TheButtonsWaitForTheOpeningTransition) {
  Load({.admob = true}, /*open=*/false);
  ASSERT_TRUE(Params::isMaskNow);
  // The handlers are called directly, not through taps, so they themselves have to refuse while
  // the transition mask is up.
  g.game->OnClickPause();
  EXPECT_EQ(World::TimeScale(), 1);
  EXPECT_TRUE(Shown("ButtonPause"));
  g.game->OnClickPlay();
  g.game->OnClickCancel();
  // 200 frames are over 3 s, which gives a wrongly accepted cancel time to show up as a change of
  // scene.
  g.h->Step(200);
  EXPECT_EQ(g.h->world().SceneName(), "Game");
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(GameControlTest, AppPauseWhilePlayingPausesAndComingBackStaysPaused) {
  Load();
  g.h->Pause(true);
  // Checked with no step in between: the pause has to take effect inside the call, not in a later
  // frame.
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_TRUE(Shown("ButtonPlay"));
  EXPECT_FALSE(Shown("ButtonPause"));
  g.h->Pause(false);
  g.h->Step(10);
  // Coming back does not resume by itself; the player has to press Play.
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_TRUE(Shown("ButtonPlay"));
  EXPECT_EQ(Clicks(), 0) << "no sound";
}

TEST_F(GameControlTest, AppPauseOnTheGameOverPanelChangesNothing) {
  Load({});
  KnockOut();
  ASSERT_NE(Copy("GameOver"), nullptr);
  g.h->Pause(true);
  // Game time keeps running here, as only a battle in progress is paused by the app going to the
  // background.
  EXPECT_EQ(World::TimeScale(), 1);
  EXPECT_FALSE(Shown("ButtonPlay"));
  EXPECT_TRUE(Shown("ButtonCancel"));
}

// ---- The move stick ----

TEST_F(GameControlTest, DraggingTheMoveStickWalksTheCatThatWayUntilLetGo) {
  Load();
  Object* stick = g.h->Find("CanvasGame/MoveStick");
  ASSERT_NE(stick, nullptr);
  const vec2 centre = stick->Get<Rect>()->ScreenCenter();
  PointerState& p = g.h->world().Input().pointer;
  PressPointer(p, centre, 1);
  // One frame lets the stick take the press before the pointer moves; otherwise the drag would
  // have no held stick to act on.
  g.h->Step();
  ASSERT_TRUE(stick->Get<TouchStick>()->Held());
  const vec3 start = cat->transform().Position();
  MovePointer(p, centre + vec2(200, 0));  // to the right, past the ring
  g.h->StepSeconds(0.5);
  const vec3 walked = cat->transform().Position();
  EXPECT_GT(walked.x - start.x, 1) << "stick right walks towards +x";
  EXPECT_NEAR(walked.z, start.z, 0.2f);

  ReleasePointer(p, centre + vec2(200, 0), 0);
  // Two frames let the release take effect before the resting position is taken.
  g.h->Step(2);
  const vec3 stopped = cat->transform().Position();
  g.h->StepSeconds(0.5);
  EXPECT_NEAR(glm::distance(cat->transform().Position(), stopped), 0, 0.05f) << "let go: stands";
}

// ---- The back key ----

// States in which the back key opens the quit question.
struct QuitCase {
  const char* name;
  // Brings a newly built fixture into the state, including its own call to Load.
  std::function<void(GameControlTest&)> enter;
  bool cancel_shown;  // the game-over and stage-clear panels keep their cancel button
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's raw bytes.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class BackKeyOpensQuitTest : public GameControlTest,
                             public ::testing::WithParamInterface<QuitCase> {};

TEST_P(BackKeyOpensQuitTest, DialogPopsInWhileTheGameRunsThenTheGamePausesBehindIt) {
  GetParam().enter(*this);
  const int clicks = Clicks();
  g.h->PressBack();
  g.h->Step();
  ASSERT_NE(Copy("DialogAppQuit"), nullptr);
  EXPECT_EQ(g.h->world().FindByPath("CanvasGame")->LastChild(), Copy("DialogAppQuit"));
  EXPECT_EQ(g.game->LastPanel.Get(), Copy("DialogAppQuit"));
  // The game still runs right after the press; the pause follows half a second later.
  EXPECT_EQ(World::TimeScale(), 1);

  // A second press within the half second finds the dialog: still one, and it answers No.
  g.h->StepSeconds(0.2);
  EXPECT_EQ(World::TimeScale(), 1);
  // At 60 frames a second this makes 1 + 12 + 20 = 33 frames since the press, or 0.55 s.
  g.h->Step(20);  // past the half second; game time stops there
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_TRUE(Shown("ButtonPlay"));
  EXPECT_FALSE(Shown("ButtonPause"));
  EXPECT_EQ(Shown("ButtonCancel"), GetParam().cancel_shown);
  // Only the opening of the dialog has clicked; the delayed pause adds no sound of its own.
  EXPECT_EQ(Clicks(), clicks + 1);

  // No removes the dialog at once and the game stays paused.
  g.h->PressBack();
  g.h->Step();
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr);
  g.h->Step(30);
  // Answering No closes only the dialog. Game time stays stopped until Play is pressed.
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_TRUE(Shown("ButtonPlay"));
}

// Each entry becomes a test of its own, named after the state by the last lambda. The opening
// transition is among them because the back key works there, although the pause, play and cancel
// handlers refuse.
INSTANTIATE_TEST_SUITE_P(
    States, BackKeyOpensQuitTest,
    ::testing::Values(QuitCase{"Battle", [](GameControlTest& t) { t.Load(); }, false},
                      QuitCase{"OpeningTransition",
                               [](GameControlTest& t) { t.Load({.admob = true}, false); }, false},
                      QuitCase{"Paused",
                               [](GameControlTest& t) {
                                 t.Load();
                                 t.g.game->OnClickPause();
                               },
                               false},
                      QuitCase{"GameOverPanel",
                               [](GameControlTest& t) {
                                 // With no network ready the knock-out ends on the game-over
                                 // panel. With one ready it would open the continue dialog, where
                                 // the back key means giving up.
                                 t.Load({});
                                 t.KnockOut();
                               },
                               true},
                      QuitCase{"StageClearPanel",
                               [](GameControlTest& t) {
                                 t.Load();
                                 t.g.game->OnStageClear();
                                 t.g.h->Step();
                               },
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameControlTest, TwoBackPressesWithinHalfASecondOpenOneQuitDialog) {
  Load();
  g.h->PressBack();
  // 10 frames are about 0.17 s, so the second press falls well inside the half second before the
  // pause.
  g.h->Step(10);
  g.h->PressBack();  // the dialog answers No: it goes, and the game still pauses
  g.h->Step();
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr);
  // The first press is now 10 + 1 + 30 = 41 frames old, about 0.68 s, so its delayed pause must
  // have happened even though its dialog is gone.
  g.h->Step(30);  // the game pauses 0.5 s after the first press
  EXPECT_EQ(World::TimeScale(), 0);
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr) << "no second quit dialog";
}

TEST_F(GameControlTest, BackKeyWhileTheContinueDialogIsOpenGivesUpAndOpensNoQuitDialog) {
  Load();
  ASSERT_NE(OpenContinue(), nullptr);
  const int clicks = Clicks();
  g.h->PressBack();
  g.h->Step();
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr);
  EXPECT_EQ(Clicks(), clicks + 1);
  // The dialog still exists at this point, because closing takes 0.4 s. IsClosing tells that the
  // answer has been taken.
  EXPECT_TRUE(Copy("DialogContinue")->Get<DialogContinue>()->IsClosing());

  // While it closes, the back key reaches nobody.
  g.h->StepSeconds(0.2);
  // About 0.22 s into the 0.4 s close. A key passed on to the game scene would open the quit
  // dialog, and one taken by the dialog would click again.
  g.h->PressBack();
  g.h->Step();
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr);
  EXPECT_EQ(Clicks(), clicks + 1);

  // Brings the time since the first press to about 0.53 s, past the end of the close, when the
  // game-over panel takes over.
  g.h->StepSeconds(0.3);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_NE(Copy("GameOver"), nullptr);
  EXPECT_FALSE(Params::isContinue);
  EXPECT_TRUE(Shown("ButtonCancel"));
}

// ---- The knock-out ----

struct OfferCase {
  const char* name;
  Ready ready;
  // True expects the continue dialog, false the game-over panel with its cancel button.
  bool offered;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class KnockOutOfferTest : public GameControlTest,
                          public ::testing::WithParamInterface<OfferCase> {};

TEST_P(KnockOutOfferTest, OffersTheContinueOnlyWhileANetworkIsReady) {
  Load(GetParam().ready);
  // Drops whatever loading the scene has logged, so that the single event expected below is the
  // knock-out's own.
  analytics->events.clear();
  cat->DamageFlg = 1;
  g.h->Step();
  EXPECT_EQ(cat->Mode, Cat::ModeType::Damage);
  // With the step before it this is about 1.42 s after the hit, and neither panel may be up yet.
  // The wait that follows allows 30 more frames, so the panel has to open between about 1.4 and
  // 1.9 s.
  g.h->StepSeconds(1.4);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_EQ(Copy("GameOver"), nullptr);
  ASSERT_TRUE(g.h->StepUntil([&] { return Copy("DialogContinue") || Copy("GameOver"); }, 30));
  EXPECT_FALSE(cat->ContinueFlg) << "taken";

  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].content_type, "GameOver");
  EXPECT_EQ(analytics->events[0].item_name, "Android");
  EXPECT_EQ(Music(), SoundController::BgmPlayType::GameOver);
  EXPECT_FALSE(Shown("ButtonPause"));
  EXPECT_FALSE(Shown("ButtonPlay"));
  // The second network is asked to get ready whatever the outcome.
  EXPECT_NE(std::find(applovin->calls.begin(), applovin->calls.end(), "PreloadRewarded"),
            applovin->calls.end());

  // This line and the next check both panels, so exactly one of them exists in every case.
  EXPECT_EQ(Copy("DialogContinue") != nullptr, GetParam().offered);
  EXPECT_EQ(Copy("GameOver") != nullptr, !GetParam().offered);
  EXPECT_EQ(Shown("ButtonCancel"), !GetParam().offered);
  EXPECT_EQ(g.game->LastPanel.Get(), Copy(GetParam().offered ? "DialogContinue" : "GameOver"));
  if (!GetParam().offered) {
    EXPECT_EQ(g.game->GameOverPanel.Get(), Copy("GameOver"));
  }
}

// Each network is tried alone, which shows that any one of the three is enough for an offer.
INSTANTIATE_TEST_SUITE_P(Networks, KnockOutOfferTest,
                         ::testing::Values(OfferCase{"FirstReady", {.admob = true}, true},
                                           OfferCase{"SecondReady", {.applovin = true}, true},
                                           OfferCase{"ThirdReady", {.vidmo = true}, true},
                                           OfferCase{"NoneReady", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameControlTest, AllNetworksCappedTodayStillOfferAfterTheCountsStartAgain) {
  // Pins the clock to the same day as the stored date strings below, so the counts of 9 belong to
  // today and are not simply out of date.
  Clock::SetFixed(Clock::Make(2024, 5, 1, 12));
  for (const char* key : {"RewardAdAdMob", "RewardAdAppLovin", "RewardAdVidmo"}) {
    Prefs::SetInt(std::string(key) + "Count", 9);
    Prefs::SetString(std::string(key) + "Date", "20240501");
  }
  Load({.admob = true});
  KnockOut();
  EXPECT_NE(Copy("DialogContinue"), nullptr);
  // The count in memory and a stored one are both back at 0. The offer therefore comes with a
  // fresh start of the counts.
  EXPECT_EQ(Localize::RewardAdAdMobCount, 0);
  EXPECT_EQ(Prefs::GetInt("RewardAdVidmoCount", -1), 0);
  // The clock is shared static state, so the pinned time is taken out again and later tests do not
  // see it.
  Clock::SetSource({});
}

// ---- The continue dialog ----

TEST_F(GameControlTest, ContinueDialogShowsTheQuestionAndYesInTheLanguage) {
  Load();
  Localize::Language = Localize::Jp;  // after Localize has picked the system's
  DialogContinue* d = OpenContinue();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->object().Find("Text")->Get<Text>()->text, Localize::continueText[Localize::Jp]);
  EXPECT_EQ(d->object().Find("ButtonYes/Text")->Get<Text>()->text, Localize::YesText[Localize::Jp]);
  EXPECT_EQ(d->UiGame.Get(), g.game);
}

TEST_F(GameControlTest, YesRestoresTheCatWithASpinAndThePauseButton) {
  Load();
  OpenContinue();
  // With the stick centred the cat does not walk away from `at`, which the check of the spin's
  // place relies on.
  g.h->SetStick(0, 0);
  const vec3 at = cat->transform().Position();
  const int clicks = Clicks();
  g.h->Tap("CanvasGame/DialogContinue(Clone)/ButtonYes");
  g.h->Step();
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_NE(Copy("DialogContinue"), nullptr) << "shrinking for 0.4 s";
  // The answer takes effect when the dialog has gone, not at the click, so the cat is still down
  // here.
  EXPECT_EQ(cat->Mode, Cat::ModeType::Damage);
  // Together with the step above this is 25 frames, about 0.42 s, just past the 0.4 s close.
  g.h->StepSeconds(0.4);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_TRUE(Params::isContinue);
  EXPECT_NE(cat->Mode, Cat::ModeType::Damage);
  EXPECT_EQ(cat->Power, 1);
  EXPECT_TRUE(Shown("ButtonPause"));
  EXPECT_FALSE(Shown("ButtonPlay"));
  EXPECT_FALSE(Shown("ButtonCancel"));
  EXPECT_EQ(Music(), SoundController::BgmPlayType::Main);
  EXPECT_EQ(Copy("GameOver"), nullptr);
  // Multiplying by (1, 0, 1) drops the height, so only the distance along the ground counts.
  EXPECT_LT(Distance(cat->transform().Position() * vec3(1, 0, 1), at * vec3(1, 0, 1)), 0.5f)
      << "the spin is at the spot";

  // Once the spin is over the cat walks again, and a second knock-out offers again.
  ASSERT_TRUE(g.h->StepUntil([&] { return cat->Mode == Cat::ModeType::Normal; }, 300));
  KnockOut();
  EXPECT_NE(Copy("DialogContinue"), nullptr);
}

TEST_F(GameControlTest, CancelGivesUpToTheGameOverPanel) {
  Load();
  OpenContinue();
  g.h->Tap("CanvasGame/DialogContinue(Clone)/ButtonCancel");
  // 27 frames, just past the 0.4 s the dialog needs to shrink.
  g.h->StepSeconds(0.45);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_FALSE(Params::isContinue);
  EXPECT_NE(Copy("GameOver"), nullptr);
  EXPECT_TRUE(Shown("ButtonCancel"));
  // Giving up does not revive the cat.
  EXPECT_EQ(cat->Mode, Cat::ModeType::Damage);
}

TEST_F(GameControlTest, ButtonAndBackKeyInOneFrameCloseOnce) {
  Load();
  OpenContinue();
  const int clicks = Clicks();
  g.h->Tap("CanvasGame/DialogContinue(Clone)/ButtonYes");
  // Given with no Step call after the tap. The two inputs ask for opposite things, Yes to continue
  // and back to give up, so only the first may count.
  g.h->PressBack();
  g.h->Step();
  EXPECT_EQ(Clicks(), clicks + 1);
  g.h->StepSeconds(0.5);
  EXPECT_TRUE(Params::isContinue) << "the first close holds";
  EXPECT_EQ(Copy("GameOver"), nullptr);
  EXPECT_EQ(Copy("DialogAppQuit"), nullptr);
  EXPECT_EQ(cat->Power, 1);
}

TEST_F(GameControlTest, YesJustBeforeZeroStillContinuesOnce) {
  Load();
  KnockOut();
  // "1" shows from 9.5 s to 10.5 s, so at 10.25 s the answer still comes in time.
  g.h->StepSeconds(10.25);  // the count ends 0.25 s later, inside the 0.4 s close
  EXPECT_EQ(Count(), "1");
  Copy("DialogContinue")->Get<DialogContinue>()->OnClickYes();
  // Now about 10.55 s: the count has reached 0 while the dialog is still closing, which must not
  // start a second close that gives up.
  g.h->StepSeconds(0.3);
  EXPECT_EQ(Count(), "0");
  // About 10.75 s, past the end of the close at 10.65 s.
  g.h->StepSeconds(0.2);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  EXPECT_TRUE(Params::isContinue);
  EXPECT_EQ(Copy("GameOver"), nullptr);
}

TEST_F(GameControlTest, YesAtOneWithTimeLeftResumesBeforeTheCountEnds) {
  Load();
  KnockOut();
  g.h->StepSeconds(9.6);
  EXPECT_EQ(Count(), "1");
  Copy("DialogContinue")->Get<DialogContinue>()->OnClickYes();
  // The close ends near 10.0 s and this step reaches 10.05 s, still ahead of the count's end at
  // 10.5 s. Here the count never gets to 0, unlike in the test above.
  g.h->StepSeconds(0.45);
  EXPECT_EQ(Copy("DialogContinue"), nullptr) << "gone before the count would reach 0";
  EXPECT_TRUE(Params::isContinue);
  EXPECT_NE(cat->Mode, Cat::ModeType::Damage);
}

// The count-down at several frame rates: "10" for 1.5 s, then one a second, "0" at 10.5 s,
// then the dialog shrinks for 0.4 s and the game ends, with no click.
class CountDownTest : public GameControlTest, public ::testing::WithParamInterface<int> {
 protected:
  // GetParam is static, so it can be used here although the parameter base class is constructed
  // after GameControlTest.
  CountDownTest() : GameControlTest(1.0 / GetParam()) {}
};

TEST_P(CountDownTest, ShowsEachNumberAtItsTime) {
  const double dt = 1.0 / GetParam();
  Load();
  KnockOut();
  // The dialog starts counting at the next frame.
  g.h->Step();
  const double start = g.h->world().Time();
  const int clicks = Clicks();
  ASSERT_EQ(Count(), "10");
  double zero_at = -1;
  // The limit of 12 s ends the loop if the dialog never closes, and the checks below then fail
  // instead of the test hanging.
  while (Copy("DialogContinue") && g.h->world().Time() - start < 12) {
    const double age = g.h->world().Time() - start;
    // Each number after "10" lasts one second, shifted by half a second. At 1.5 s this gives 10 -
    // 1 = 9, at 9.6 s 10 - 9 = 1, and at 10.5 s 10 - 10 = 0. The 1e-6 absorbs rounding from adding
    // up frame times, and max keeps the result from going below 0.
    const int expected =
        age < 1.5 - 1e-6 ? 10 : std::max(0, 10 - static_cast<int>(age - 0.5 + 1e-6));
    ASSERT_EQ(Count(), std::to_string(expected)) << "at " << age << " s";
    // Keeps only the first frame that shows 0, as the number stays up while the dialog shrinks.
    if (expected == 0 && zero_at < 0) zero_at = age;
    g.h->Step();
  }
  // 10.5 s is a whole number of frames at all three rates (315, 630 and 1050), so the change must
  // fall on exactly that frame.
  EXPECT_NEAR(zero_at, 10.5, dt / 2);
  EXPECT_EQ(Copy("DialogContinue"), nullptr);
  // 10.5 s of counting plus 0.4 s of closing. The looser bound of a frame and a half allows for
  // 0.4 s not being a whole number of frames at every rate, and for the removal being seen a frame
  // later.
  EXPECT_NEAR(g.h->world().Time() - start, 10.9, dt * 1.5) << "shrinks for 0.4 s";
  EXPECT_NE(Copy("GameOver"), nullptr);
  EXPECT_FALSE(Params::isContinue);
  EXPECT_EQ(Clicks(), clicks) << "the count's own end plays no click";
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, CountDownTest, ::testing::Values(30, 60, 100),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---- Whatever the order, the player can go on ----

// What the player does after the knock-out, and when (seconds after it, counted in frames:
// game time stands still while paused).
enum class Act { Back, Pause, Play, AppAway, AppBack, YesWithBack, CancelWithBack };
struct Beat {
  double at;
  Act act;
};
struct OrderCase {
  std::string name;
  std::vector<Beat> beats;
  bool take_offer = true;  // how the player answers the continue offer afterwards
  Ready ready = {.admob = true};
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderSpaceTest : public GameControlTest, public ::testing::WithParamInterface<OrderCase> {
 protected:
  // Taps through the UI's dispatch: a button under a backdrop is not reached.
  bool TapIf(const std::string& path) {
    Object* o = g.h->Find(path);
    return o && test::TapObject(g.h->world(), *o);
  }
  Object* TopDialog() const {
    const auto& stack = g.h->world().FindByPath("CanvasGame")->Children();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (!(*it)->IsDestroyed() && (*it)->Get<Dialog>()) return *it;
    return nullptr;
  }
  void Do(Act act) {
    switch (act) {
      case Act::Back:
        g.h->PressBack();
        break;
      case Act::Pause:
        TapIf("CanvasGame/ButtonPause");
        break;
      case Act::Play:
        TapIf("CanvasGame/ButtonPlay");
        break;
      case Act::AppAway:
        g.h->Pause(true);
        break;
      case Act::AppBack:
        g.h->Pause(false);
        break;
      case Act::YesWithBack:
      case Act::CancelWithBack:
        ASSERT_TRUE(TapIf(act == Act::YesWithBack
                              ? "CanvasGame/DialogContinue(Clone)/ButtonYes"
                              : "CanvasGame/DialogContinue(Clone)/ButtonCancel"));
        g.h->PressBack();
        break;
    }
  }
  // Then the player answers what is on top, a second apart: the offer as the case says, No
  // to the quit question, and the play button when that is what shows. False when a dialog
  // is still up or the game still paused after a dozen tries.
  bool GoOn(bool take_offer) {
    for (int round = 0; round < 12; ++round) {
      g.h->Step(60);  // a second of the player's time, game time or not
      if (g.h->world().SceneName() != "Game") return true;
      Object* top = TopDialog();
      if (top && top->Name() == "DialogContinue(Clone)")
        TapIf(top->Path() + (take_offer ? "/ButtonYes" : "/ButtonCancel"));
      else if (top)
        TapIf(top->Path() + "/Line/ButtonNo");
      else if (World::TimeScale() == 0 || Shown("ButtonPlay"))
        TapIf("CanvasGame/ButtonPlay");
      else
        return true;
    }
    return false;
  }
  std::string State() {
    std::string s = "time scale " + std::to_string(World::TimeScale()) + ", canvas:";
    for (Object* c : g.h->world().FindByPath("CanvasGame")->Children())
      if (c->Name().ends_with("(Clone)")) s += " " + c->Name();
    for (const char* b : {"ButtonPause", "ButtonPlay", "ButtonCancel"})
      if (Shown(b)) s += std::string(", ") + b;
    return s;
  }
};

TEST_P(OrderSpaceTest, EndsPlayableAtTheGameOverOrAtTheTitle) {
  const OrderCase& c = GetParam();
  Load(c.ready);
  cat->DamageFlg = 1;
  g.h->Step();
  ASSERT_EQ(cat->Mode, Cat::ModeType::Damage);
  int frame = 0;
  for (const Beat& b : c.beats) {
    const int at = static_cast<int>(std::lround(b.at * 60));
    g.h->Step(at - frame);
    frame = at;
    Do(b.act);
  }
  const bool settled = GoOn(c.take_offer);
  ASSERT_TRUE(settled) << "no way on: " << State();

  if (g.h->world().SceneName() == "Title") return;
  if (Copy("GameOver")) {
    EXPECT_GT(World::TimeScale(), 0) << State();
    ASSERT_TRUE(Shown("ButtonCancel")) << State();
    ASSERT_TRUE(TapIf("CanvasGame/ButtonCancel")) << State();
    EXPECT_TRUE(g.h->StepUntil([&] { return g.h->world().SceneName() == "Title"; }, 300))
        << State();
    return;
  }
  EXPECT_EQ(World::TimeScale(), 1) << State();
  EXPECT_EQ(TopDialog(), nullptr) << State();
  EXPECT_TRUE(Shown("ButtonPause")) << State();
  EXPECT_NE(cat->Mode, Cat::ModeType::Damage) << "playable after the continue";
  EXPECT_TRUE(c.take_offer) << "the offer was refused, yet no game over";
}

std::vector<OrderCase> OrderCases() {
  std::vector<OrderCase> cases;
  // The back key every 0.1 s from the knock-out to past the offer (which comes at 1.5 s),
  // the offer then taken or refused.
  for (int tenths = 0; tenths <= 20; ++tenths)
    for (bool take : {true, false})
      cases.push_back({"BackAt" + std::to_string(tenths / 10) + "_" + std::to_string(tenths % 10) +
                           (take ? "sTaken" : "sRefused"),
                       {{tenths / 10.0, Act::Back}},
                       take});
  const bool refused = false;
  cases.push_back({"BackDuringTheCount", {{4, Act::Back}}, refused});
  cases.push_back({"BackJustBeforeTheCountEnds", {{11.9, Act::Back}}, refused});
  cases.push_back({"BackInTheFrameOfYes", {{3, Act::YesWithBack}}});
  cases.push_back({"BackInTheFrameOfCancel", {{3, Act::CancelWithBack}}, refused});
  cases.push_back({"TwoBacksAroundTheOffer", {{1.2, Act::Back}, {1.6, Act::Back}}, refused});
  cases.push_back({"PauseThenBack", {{1.2, Act::Pause}, {1.3, Act::Back}}});
  cases.push_back({"PauseThenBackRefused", {{1.2, Act::Pause}, {1.3, Act::Back}}, refused});
  cases.push_back({"PausePlayThenBack", {{0.5, Act::Pause}, {1.0, Act::Play}, {1.2, Act::Back}}});
  cases.push_back(
      {"AwayAndBackThenBackKey", {{1.2, Act::AppAway}, {1.25, Act::AppBack}, {1.3, Act::Back}}});
  cases.push_back(
      {"BackKeyThenAwayAndBack", {{1.2, Act::Back}, {1.4, Act::AppAway}, {1.5, Act::AppBack}}});
  cases.push_back({"BackKeyThenAwayUnderTheOffer",
                   {{1.2, Act::Back}, {1.8, Act::AppAway}, {2.0, Act::AppBack}}});
  cases.push_back({"BackKeyThenPauseUnderTheQuestion", {{1.2, Act::Back}, {1.3, Act::Pause}}});
  cases.push_back({"NoVideoBackBeforeTheGameOver", {{1.2, Act::Back}}, refused, Ready{}});
  cases.push_back({"NoVideoBackAfterTheGameOver", {{1.6, Act::Back}}, refused, Ready{}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(KnockOut, OrderSpaceTest, ::testing::ValuesIn(OrderCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Dialogs stay on top ----

// Something made on the battle canvas while a dialog is open there.
struct BeneathCase {
  const char* name;
  // Opens the dialog (after the knock-out); returns it.
  std::function<Object*(GameControlTest&)> open;
  // Makes the thing while the dialog is open; returns it.
  std::function<Object*(GameControlTest&)> make;
};
void PrintTo(const BeneathCase& c, std::ostream* os) { *os << c.name; }

Object* OfferOpen(GameControlTest& t) {
  t.Load();
  return t.OpenContinue() ? t.Copy("DialogContinue") : nullptr;
}
// The quit question 1.2 s after a knock-out that finds no video.
Object* QuestionOpen(GameControlTest& t) {
  t.Load({});
  t.cat->DamageFlg = 1;
  t.g.h->Step(72);
  t.g.h->PressBack();
  t.g.h->Step();
  return t.Copy("DialogAppQuit");
}
template <typename T>
Object* Floating(const char* name) {
  T* text = MakeFloatingText<T>(TemplateRef{std::string("Prefabs/Ui/") + name});
  return text ? &text->object() : nullptr;
}

class BeneathDialogsTest : public GameControlTest,
                           public ::testing::WithParamInterface<BeneathCase> {};

TEST_P(BeneathDialogsTest, MadeWhileADialogIsOpenItGoesBeneathAndTheBackKeyStillReachesIt) {
  Object* dialog = GetParam().open(*this);
  ASSERT_NE(dialog, nullptr);
  const bool offer = dialog->Name() == "DialogContinue(Clone)";
  Object* made = GetParam().make(*this);
  ASSERT_NE(made, nullptr);
  Object* canvas = g.h->Find("CanvasGame");
  EXPECT_EQ(made->Parent(), canvas);
  EXPECT_LT(made->SiblingIndex(), dialog->SiblingIndex()) << "drawn beneath the dialog";
  EXPECT_EQ(canvas->LastChild(), dialog);

  const int clicks = Clicks();
  g.h->PressBack();
  g.h->Step();
  if (offer) {
    EXPECT_TRUE(dialog->Get<DialogContinue>()->IsClosing()) << "the back key gave up";
    EXPECT_EQ(Clicks(), clicks + 1);
  } else {
    EXPECT_EQ(Copy("DialogAppQuit"), nullptr) << "the back key answered No";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Made, BeneathDialogsTest,
    ::testing::Values(
        BeneathCase{"ComboText", OfferOpen, [](auto&) { return Floating<ComboText>("ComboText"); }},
        BeneathCase{"CoinText", OfferOpen, [](auto&) { return Floating<CoinText>("CoinText"); }},
        BeneathCase{"LockonText", OfferOpen,
                    [](auto&) { return Floating<LockonText>("LockonText"); }},
        BeneathCase{"GoSign", OfferOpen,
                    [](GameControlTest& t) -> Object* {
                      // The first room's waves come and go while the offer counts down.
                      const char* sign = "CanvasGame/GoText(Clone)";
                      t.g.h->StepUntil(
                          [&] {
                            t.g.KnockAll();
                            return t.g.h->Find(sign) != nullptr;
                          },
                          480);
                      return t.Copy("DialogContinue") ? t.g.h->Find(sign) : nullptr;
                    }},
        BeneathCase{"GameOverPanel", QuestionOpen,
                    [](GameControlTest& t) {
                      t.g.h->StepUntil([&] { return t.Copy("GameOver") != nullptr; }, 30);
                      return t.Copy("GameOver");
                    }},
        BeneathCase{"StageClearPanel", QuestionOpen,
                    [](GameControlTest& t) {
                      t.g.game->OnStageClear();
                      return t.Copy("StageClear");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Back to the title ----

TEST_F(GameControlTest, CancelOnTheGameOverPanelLeavesForTheTitle) {
  Load({});
  KnockOut();
  g.h->Step(5);
  const int clicks = Clicks();
  g.h->Tap("CanvasGame/ButtonCancel");
  g.h->Step();
  // The panel is switched off and not removed, so Copy still finds it while the scene fades out.
  EXPECT_FALSE(Copy("GameOver")->ActiveSelf()) << "hidden at once";
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(g.h->OneShots("se_close"), 1);
  EXPECT_TRUE(g.h->StepUntil([&] { return g.h->world().SceneName() == "Title"; }, 300));
}

TEST_F(GameControlTest, CancelOnTheStageClearPanelLeavesForTheTitle) {
  Load();
  g.game->OnStageClear();
  g.h->Step();
  ASSERT_TRUE(Shown("ButtonCancel"));
  g.h->Tap("CanvasGame/ButtonCancel");
  g.h->Step();
  EXPECT_FALSE(Copy("StageClear")->ActiveSelf());
  EXPECT_TRUE(g.h->StepUntil([&] { return g.h->world().SceneName() == "Title"; }, 300));
}

TEST_F(GameControlTest, CancelWhilePausedLeavesOnlyAfterPlay) {
  Load({});
  KnockOut();
  g.h->PressBack();
  // 40 frames are about 0.67 s, past the half second after which the quit question stops game
  // time.
  g.h->Step(40);
  ASSERT_EQ(World::TimeScale(), 0);
  g.h->PressBack();  // No
  g.h->Step();
  // The tap is made while game time stands still, so the way to the title can begin but not
  // advance.
  g.h->Tap("CanvasGame/ButtonCancel");
  g.h->Step(300);
  EXPECT_EQ(g.h->world().SceneName(), "Game") << "the transition runs in game time";
  // Play sets game time going again, and the cancel pressed earlier then completes without a
  // second tap.
  g.h->Tap("CanvasGame/ButtonPlay");
  EXPECT_TRUE(g.h->StepUntil([&] { return g.h->world().SceneName() == "Title"; }, 300));
}

}  // namespace
}  // namespace ps
