// The dialogs' shared life: the back key on the top-most one only, the animated close, one
// close per dialog, and the quit question in and out of the game scene.
#include "battle/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/dialog_app_quit.h"
#include "core/localize.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/ui_input.h"

namespace ps {
namespace {

// What the counting dialogs saw; it outlives them.
struct Counts {
  // glides and glides2 count the two ways a close can complete, backs the back keys that reached a
  // dialog.
  int glides = 0, glides2 = 0, backs = 0;
};
Counts g_counts;

// A dialog whose ends are counted.
class CountingDialog : public Dialog {
 public:
  void OnBack() override {
    ++g_counts.backs;
    StartClose();
  }
  bool Close(const char* completion) { return StartClose(completion); }
  // Counted first, because the base's handling ends with this dialog destroyed.
  void OnGlide() override {
    ++g_counts.glides;
    Dialog::OnGlide();
  }
  void OnGlide2() override {
    ++g_counts.glides2;
    Dialog::OnGlide2();
  }
  static void Describe(TypeBuilder<CountingDialog>& t) { DescribeDialog(t); }
};

Json CanvasJson(const char* name) {
  return Json{{"name", name},
              {"components",
               {{{"type", "Canvas"}},
                {{"type", "CanvasScaler"},
                 {"reference_resolution", {1280, 720}},
                 {"match_width_or_height", 0.5}}}}};
}

class DialogTest : public ::testing::Test {
 protected:
  // The component type is registered while the harness is built, so that OpenCounting() can add it
  // later.
  DialogTest()
      : h({.test_types = [](Registry& r) { r.AddComponent<CountingDialog>("CountingDialog"); }}) {
    // The counts are global and would carry over from the test before.
    g_counts = {};
  }

  // The sound player and the title's canvas; `game` adds the battle canvas.
  void MakeScene(bool game = false) {
    h.Build(Json::parse(R"({"template": "Prefabs/Core/SoundController"})"));
    h.Build(CanvasJson("Canvas"));
    // This canvas is all that differs between the two scenes here, and with it a dialog's close is
    // immediate instead of animated.
    if (game) h.Build(CanvasJson("CanvasGame"));
  }
  Object* OpenQuit() { return h.Instantiate("Prefabs/Ui/DialogAppQuit", h.Find("Canvas")); }
  // A plain dialog of the common form under "Canvas".
  CountingDialog* OpenCounting() {
    Object* o = h.Instantiate("Prefabs/Ui/Parts/DialogQuestion", h.Find("Canvas"));
    return o ? o->Add<CountingDialog>() : nullptr;
  }
  // Past the pop-in, so that taps land on the buttons.
  void Settle() { h.StepSeconds(0.5); }

  test::Harness h;
};

TEST_F(DialogTest, BackKeyClosesOnlyTheTopMostDialogOfTwo) {
  MakeScene();
  // A Handle turns false once its object is destroyed, which a plain pointer could not show.
  Handle<Object> lower(OpenQuit());
  // Opened later, so it is the last child of the canvas and lies on top.
  Handle<Object> upper(OpenQuit());
  Settle();
  h.PressBack();
  h.Step();
  ASSERT_TRUE(upper && lower);
  EXPECT_TRUE(upper->Get<DialogAppQuit>()->IsClosing());
  EXPECT_FALSE(lower->Get<DialogAppQuit>()->IsClosing());

  h.PressBack();  // during the upper one's close: it is still on top and takes the key
  h.Step();
  EXPECT_FALSE(lower->Get<DialogAppQuit>()->IsClosing());
  h.StepSeconds(0.4);
  EXPECT_FALSE(upper) << "the close has ended";
  ASSERT_TRUE(lower);
  // Two presses but one sound: the second one was swallowed.
  EXPECT_EQ(h.OneShots("se_no"), 1);

  h.PressBack();
  h.Step();
  EXPECT_TRUE(lower->Get<DialogAppQuit>()->IsClosing()) << "the lower one is on top now";
  h.StepSeconds(0.4);
  EXPECT_FALSE(lower);
  EXPECT_EQ(h.OneShots("se_no"), 2);
}

TEST_F(DialogTest, BackKeyIsTakenOnceAFrameEvenWhenTheTopDialogGoesAtOnce) {
  MakeScene(/*game=*/true);
  // Made in this order, the upper one's frame step runs first; it leaves at once, and the
  // lower one must not read the same press as its own.
  Object* canvas = h.Find("Canvas");
  Handle<Object> upper(OpenQuit());
  Handle<Object> lower(OpenQuit());
  // Puts the dialog made last beneath the other, so that the order of making and the order on
  // screen are opposite.
  lower->SetAsFirstSibling();
  ASSERT_EQ(canvas->LastChild(), upper.Get());
  Settle();
  h.PressBack();
  h.Step();
  // With the battle canvas there is no closing animation to keep the upper dialog in place. By the
  // time the lower one steps it is the top-most itself, and just the record that the key was taken
  // holds it back.
  EXPECT_FALSE(upper);
  ASSERT_TRUE(lower);
  EXPECT_FALSE(lower->Get<DialogAppQuit>()->IsClosing());
  h.PressBack();
  h.Step();
  EXPECT_FALSE(lower) << "the next press is its own";
  EXPECT_EQ(h.OneShots("se_no"), 2);
}

TEST_F(DialogTest, NoOnTheTitleShrinksThePanelAndFadesTheBackdropForFourTenths) {
  MakeScene();
  Handle<Object> dialog(OpenQuit());
  Settle();
  Object* line = dialog->Find("Line");
  Image* backdrop = dialog->Get<Image>();
  ASSERT_TRUE(test::TapObject(h.world(), *dialog->Find("Line/ButtonNo")));
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.375f) << "set at once";
  EXPECT_EQ(h.OneShots("se_no"), 1);
  const double t0 = h.world().Time();
  float previous_alpha = 0.375f;
  bool overshot = false;
  // Stops one frame before the end: at 60 frames a second that is after 23 frames, at 0.3833 s,
  // and the dialog must still be there. The 1e-6 keeps rounding from letting in a 24th, at 0.4 s,
  // which destroys it.
  while (h.world().Time() - t0 < 0.4 - 1.0 / 60 - 1e-6) {
    h.Step();
    ASSERT_TRUE(dialog) << "gone early, at " << h.world().Time() - t0;
    EXPECT_LE(backdrop->color.a, previous_alpha);
    previous_alpha = backdrop->color.a;
    overshot |= line->transform().LocalScale().x > 1.0f;
  }
  EXPECT_TRUE(overshot) << "easeInBack first swells the panel";
  EXPECT_LT(backdrop->color.a, 0.05f) << "the default ease has done nearly all of the fade";
  EXPECT_GT(line->transform().LocalScale().x, 0.0f);
  h.Step();
  EXPECT_FALSE(dialog) << "destroyed by its completion";
}

TEST_F(DialogTest, NoInTheGameSceneRemovesTheDialogInTheSameFrame) {
  MakeScene(/*game=*/true);
  Handle<Object> dialog(OpenQuit());
  Settle();
  ASSERT_TRUE(test::TapObject(h.world(), *dialog->Find("Line/ButtonNo")));
  // Checked without a step in between, so the tap itself must have removed it.
  EXPECT_FALSE(dialog);
  EXPECT_EQ(h.OneShots("se_no"), 1);
}

// The parameter is MakeScene()'s game flag: quitting works the same over the title and in the
// game.
class DialogYesTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogYesTest, YesQuits) {
  MakeScene(/*game=*/GetParam());
  Handle<Object> dialog(OpenQuit());
  Settle();
  EXPECT_FALSE(h.world().QuitRequested());
  ASSERT_TRUE(test::TapObject(h.world(), *dialog->Find("Line/ButtonYes")));
  EXPECT_FALSE(dialog) << "removed at once";
  EXPECT_TRUE(h.world().QuitRequested());
  EXPECT_EQ(h.OneShots("se_yes"), 1);
  EXPECT_EQ(h.OneShots("se_no"), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DialogYesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "InTheGame" : "OnTheTitle");
                         });

TEST_F(DialogTest, AClosePressedTwiceInOneFrameClosesOnce) {
  MakeScene();
  Handle<Object> dialog(OpenQuit());
  Settle();
  // Two taps between frames, then a press that ends in the next frame together with the key.
  ASSERT_TRUE(test::TapObject(h.world(), *dialog->Find("Line/ButtonNo")));
  // The results are ignored, since it does not matter whether a closing dialog still takes the
  // tap; what counts is that no second sound or quit follows.
  test::TapObject(h.world(), *dialog->Find("Line/ButtonNo"));
  test::TapObject(h.world(), *dialog->Find("Line/ButtonYes"));
  EXPECT_FALSE(h.world().QuitRequested()) << "Yes after No does nothing";
  h.PressBack();
  h.Step();
  EXPECT_EQ(h.OneShots("se_no"), 1);
  EXPECT_EQ(h.OneShots("se_yes"), 0);
  h.StepSeconds(0.5);
  EXPECT_FALSE(dialog);
}

TEST_F(DialogTest, CompletionRunsOnceWhicheverEndComesFirst) {
  MakeScene();
  struct Case {
    const char* name;
    const char* completion;
    int glides, glides2;
  };
  // kGlideCallback ends in OnGlide() and kGlideCallback2 in OnGlide2(); each case expects one call
  // of its own end and none of the other.
  for (const Case& c : {Case{"cancel", Dialog::kGlideCallback, 1, 0},
                        Case{"positive", Dialog::kGlideCallback2, 0, 1}}) {
    g_counts = {};
    CountingDialog* d = OpenCounting();
    ASSERT_NE(d, nullptr);
    Handle<Object> dialog(&d->object());
    Settle();
    EXPECT_TRUE(d->Close(c.completion));
    // The tween from the first Close() goes on with its own completion; in the second case this
    // call must not turn OnGlide2() into OnGlide().
    EXPECT_FALSE(d->Close(Dialog::kGlideCallback)) << "a second close starts nothing";
    h.StepSeconds(0.45);
    EXPECT_FALSE(dialog) << c.name;
    EXPECT_EQ(g_counts.glides, c.glides) << c.name;
    EXPECT_EQ(g_counts.glides2, c.glides2) << c.name;
  }
  // An end called by name before the tween's: it wins, and the tween's never comes.
  g_counts = {};
  CountingDialog* d = OpenCounting();
  Settle();
  d->Close(Dialog::kGlideCallback);
  // The message ends the close early through OnGlide2(). The direct call after it and the tween's
  // end, due at 0.4 s, must both add nothing, so glides stays 0.
  d->object().SendMessage("GlideCallback2");
  d->GlideCallback();
  h.StepSeconds(0.5);
  EXPECT_EQ(g_counts.glides2, 1);
  EXPECT_EQ(g_counts.glides, 0);
}

TEST_F(DialogTest, BackKeyReachesNoDialogThatIsClosing) {
  MakeScene();
  CountingDialog* d = OpenCounting();
  Settle();
  // The close takes 0.4 s, so the dialog is still there, and still closing, when the key arrives
  // in the next frame.
  d->Close(Dialog::kGlideCallback);
  h.PressBack();
  h.Step();
  EXPECT_EQ(g_counts.backs, 0);
  EXPECT_TRUE(Dialog::BackKeyTaken()) << "still on top, it swallows the key";
}

TEST_F(DialogTest, QuitDialogTextsFollowTheLanguageAndChineseGetsTheBuiltInFont) {
  MakeScene();
  for (int language = 0; language < Localize::kLanguageCount; ++language) {
    Localize::Language = language;
    Localize::FontArial = "Arial.ttf";
    Object* o = OpenQuit();
    h.Step();
    struct Row {
      const char* path;
      const Localize::Table& table;
    };
    for (const Row& r : {Row{"Line/Icon/Text", Localize::DialogAppQuitIconText},
                         Row{"Line/Text", Localize::DialogAppQuitText},
                         Row{"Line/ButtonYes/Text", Localize::YesText},
                         Row{"Line/ButtonNo/Text", Localize::NoText}}) {
      Text* t = o->Find(r.path)->Get<Text>();
      EXPECT_EQ(t->text, r.table[static_cast<size_t>(language)]) << r.path << " " << language;
      const bool chinese = language == Localize::Cn || language == Localize::Tw;
      // Compares two truth values, so it also fails when another language gets Arial.ttf.
      EXPECT_EQ(t->font == "Arial.ttf", chinese) << r.path << " " << language;
    }
    // Removed before the next round, so that one quit dialog exists at a time.
    h.world().DestroyNow(o);
  }
}

}  // namespace
}  // namespace ps
