// The title screen played headless: its buttons under the gate, the windows that keep the
// back key, the room of each visit, the share picture, the marks and leaving for the game.
#include "platform/scene/json.h"
#include "title/ui_title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/dialog.h"
#include "core/params.h"
#include "core/transition_scale_mask.h"
#include "platform/anim/animation.h"
#include "platform/base/clock.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/render/cubemap.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "title/title_fixture.h"
#include "support/scripted_services.h"
#include "support/ui_input.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

// Adds scene lookups to the shared title fixture. They search the live scene through `h` on each
// call, so a pointer they return goes stale once the scene is reloaded or the object is destroyed.
class TitleTest : public test::TitleFixture {
 protected:
  Object* Canvas() { return h.Find("Canvas"); }
  // A direct child of "Canvas" by name.
  Object* Copy(const std::string& name) {
    // Returns the first match only, so a duplicate stays hidden; tests that must rule out a second
    // window use CountCopies.
    for (Object* c : Canvas()->Children())
      if (c->Name() == name) return c;
    return nullptr;
  }
  int CountCopies(const std::string& name) {
    int n = 0;
    for (Object* c : Canvas()->Children()) n += c->Name() == name;
    return n;
  }
  // Dereferences without a check, so a title scene has to be loaded before the call.
  TransitionScaleMask& Mask() {
    return *h.Find("Canvas/UiTransition")->Get<TransitionScaleMask>();
  }
  // Returns the room's name only when exactly one of the eight exists. Otherwise it gives a text
  // such as "rooms: 0" or "rooms: 2", which can equal no room name, so the failed comparison
  // itself reports how many were found.
  std::string Room() {
    std::string kept;
    int rooms = 0;
    for (int i = 0; i < 8; ++i)
      if (h.Find("room_title_" + std::to_string(i))) {
        ++rooms;
        kept = "room_title_" + std::to_string(i);
      }
    return rooms == 1 ? kept : "rooms: " + std::to_string(rooms);
  }
  // Taps a title button and lets a frame pass.
  void Press(const std::string& button) {
    h.Tap("Canvas/UiTitle/" + button);
    h.Step();
  }

};

// ---- The gate of the title's buttons ----

struct GateCase {
  const char* button;
  // Null for a button that opens no window; the loops test it before passing it to Copy, because a
  // std::string cannot be built from null.
  const char* window;  // what it opens when it may act
  // Path below "Canvas/UiTitle". A row with a window must have a mark and key too, since the
  // network test uses them after checking only `window`.
  const char* mark;    // the "new" mark it clears, if any
  const char* key;     // the saved flag of that mark
};

const GateCase kGateCases[] = {
    {"ButtonStage", "UiTitleStage(Clone)", "ButtonStage/New", "NewStage"},
    {"ButtonDaily", "DialogStart2(Clone)", "ButtonDaily/New", "NewDaily"},
    {"ButtonShop", nullptr, nullptr, nullptr},  // leaves through the transition instead
};

TEST_F(TitleTest, ButtonsDoNothingWhileTheMaskIsOn) {
  Visit();
  // Both marks are raised first, so that a button wrongly clearing one would show in the last
  // check.
  Params::NewStage = Params::NewDaily = true;
  h.Find("UiTitle")->Get<UiTitle>()->NewIConCheck();
  // The flag is set by hand with no transition running, so isScale stays false unless a button
  // starts one.
  Params::isMaskNow = true;
  // Counted once before the loop: a window of any name opened by any row changes the total.
  const int children = Canvas()->ChildCount();
  for (const GateCase& c : kGateCases) {
    Press(c.button);
    EXPECT_EQ(Canvas()->ChildCount(), children) << c.button;
    EXPECT_FALSE(Mask().isScale) << c.button;
  }
  h.Tap("Canvas/UiTitle/ButtonSetting");
  EXPECT_EQ(h.OneShots("se_click"), 0) << "not even a sound";
  EXPECT_TRUE(Params::NewStage && Params::NewDaily);
}

TEST_F(TitleTest, ButtonsDoNothingDuringTheOpeningTransition) {
  Visit();
  // Loaded directly and stepped a single frame, so the opening is still running; the two asserts
  // below confirm that before the handlers are tried.
  h.LoadScene("Title");  // a later visit opens with the transition
  h.Step();
  ASSERT_TRUE(Params::isMaskNow);
  ASSERT_TRUE(Mask().isScale);
  UiTitle* title = h.Find("UiTitle")->Get<UiTitle>();
  // The handlers are called directly instead of tapped, which tests their own gate and not whether
  // the tap reaches the button.
  title->OnClickStage();
  title->OnClickDayly();
  title->OnClickSetting();
  title->OnClickShop();
  EXPECT_EQ(Copy("UiTitleStage(Clone)"), nullptr);
  EXPECT_EQ(Copy("DialogStart2(Clone)"), nullptr);
  EXPECT_EQ(h.OneShots("se_click"), 0);
  // The limit of 600 frames turns an opening that never ends into a failure instead of a hang.
  ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  title->OnClickStage();
  EXPECT_NE(Copy("UiTitleStage(Clone)"), nullptr) << "alive once the screen is open";
}

TEST_F(TitleTest, WithoutANetworkButtonsClickAndOpenTheCommunicationError) {
  Visit();
  Settings::Set("network", "off");
  for (const GateCase& c : kGateCases) {
    Params::NewStage = Params::NewDaily = true;
    h.Find("UiTitle")->Get<UiTitle>()->NewIConCheck();
    // Sound counts add up over the rows, so each row is compared with its own starting values.
    const int clicks = h.OneShots("se_click"), warnings = h.OneShots("se_warning");
    Press(c.button);
    EXPECT_EQ(CountCopies("DialogTimeOutError(Clone)"), 1) << c.button;
    EXPECT_EQ(h.OneShots("se_click"), clicks + 1) << c.button;
    EXPECT_EQ(h.OneShots("se_warning"), warnings + 1) << c.button << ": the dialog warns";
    if (c.window) {
      EXPECT_EQ(Copy(c.window), nullptr) << c.button;
    }
    EXPECT_FALSE(Mask().isScale) << c.button;
    if (c.mark) {
      EXPECT_TRUE(h.Find("Canvas/UiTitle/" + std::string(c.mark))->ActiveSelf()) << c.button;
    }
    EXPECT_TRUE(Params::NewStage && Params::NewDaily) << c.button;
    h.Tap("Canvas/DialogTimeOutError(Clone)/Line/ButtonOk");
    h.StepSeconds(0.5);
    // An assert, because a dialog left open would still be there for the next row and spoil its
    // count of one.
    ASSERT_EQ(Copy("DialogTimeOutError(Clone)"), nullptr) << "OK closes it";
  }
  Press("ButtonSetting");
  EXPECT_EQ(CountCopies("DialogTimeOutError(Clone)"), 1) << "the settings button too";
}

TEST_F(TitleTest, WithANetworkButtonsOpenTheirWindowAndClearTheirMark) {
  Visit();
  for (const GateCase& c : kGateCases) {
    // The shop row has no window to look for; its departure has a test of its own.
    if (!c.window) continue;
    Params::NewStage = Params::NewDaily = true;
    h.Find("UiTitle")->Get<UiTitle>()->NewIConCheck();
    const int clicks = h.OneShots("se_click");
    Press(c.button);
    Object* window = Copy(c.window);
    ASSERT_NE(window, nullptr) << c.button;
    EXPECT_EQ(window, Canvas()->LastChild()) << c.button;
    EXPECT_EQ(h.OneShots("se_click"), clicks + 1) << c.button;
    EXPECT_FALSE(h.Find("Canvas/UiTitle/" + std::string(c.mark))->ActiveSelf()) << c.button;
    EXPECT_EQ(Copy("DialogTimeOutError(Clone)"), nullptr);
    // The default of 1 makes a missing key fail as well: only a stored 0 passes.
    EXPECT_EQ(Prefs::GetInt(c.key, 1), 0) << c.button << ": the cleared mark is saved";
    // Removed at once so the next row starts from the bare title and its window can be the last
    // child.
    h.world().DestroyNow(window);
  }
}

TEST_F(TitleTest, ShopLeavesThroughTheTransitionWithTheMusicFading) {
  Visit();
  Object* present = h.Build(Json{{"name", "UiTitleButtonPresent(Clone)"}}, Canvas());
  // A handle turns false when its object is destroyed, whereas the raw pointer would dangle and
  // could not be asked.
  Handle<Object> bonus(present);
  Press("ButtonShop");
  EXPECT_FALSE(bonus) << "the bonus buttons go";
  EXPECT_TRUE(Mask().isScale);
  EXPECT_EQ(h.OneShots("se_click"), 1);
  EXPECT_EQ(h.OneShots("se_close"), 1);
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Shop"; }, 600));
}

// ---- The back key ----

TEST_F(TitleTest, EachOfTheTitlesWindowsKeepsTheBackKeyFromOpeningTheQuitDialog) {
  Visit();
  for (const char* name : UiTitle::kBlockingDialogs) {
    // A bare object with the right name is enough, since the title recognises its windows by name.
    Object* window = h.Build(Json{{"name", name}, {"components", {{{"type", "Rect"}}}}}, Canvas());
    h.PressBack();
    h.Step();
    // When the listed name is the quit dialog itself, the bare object is what Copy finds, so that
    // object is expected; for the other names nothing may be found.
    EXPECT_EQ(Copy("DialogAppQuit(Clone)"), std::string(name) == "DialogAppQuit(Clone)" ? window : nullptr)
        << name;
    // Also exposes a second quit dialog, which Copy would miss because it returns the first match.
    EXPECT_EQ(h.OneShots("se_click"), 0) << name;
    h.world().DestroyNow(window);
  }
  // The bonus buttons do not count.
  h.Build(Json{{"name", "UiTitleButtonPresent(Clone)"}}, Canvas());
  h.Build(Json{{"name", "UiTitleButtonPresentMovie(Clone)"}}, Canvas());
  h.PressBack();
  h.Step();
  ASSERT_NE(Copy("DialogAppQuit(Clone)"), nullptr);
  EXPECT_EQ(h.OneShots("se_click"), 1);
  EXPECT_EQ(Canvas()->LastChild(), Copy("DialogAppQuit(Clone)"));

  // The next press answers No on the quit dialog and opens nothing else.
  h.StepSeconds(0.5);
  h.PressBack();
  h.Step();
  // One frame after the press the dialog is still on the canvas, closing; it is gone only after
  // the half second below.
  EXPECT_EQ(CountCopies("DialogAppQuit(Clone)"), 1) << "closing, not a second one";
  EXPECT_EQ(h.OneShots("se_no"), 1);
  h.StepSeconds(0.5);
  EXPECT_EQ(Copy("DialogAppQuit(Clone)"), nullptr);
  EXPECT_FALSE(h.world().QuitRequested());
}

// ---- Visits ----

TEST_F(TitleTest, EachVisitKeepsTheNextRoomAndReflectsIt) {
  // The room is (visit + 1) % 8 with visits counted from 0: the first load shows room 1, the
  // eighth wraps to room 0 and the ninth is back at 1.
  const std::vector<int> rooms = {1, 2, 3, 4, 5, 6, 7, 0, 1};
  for (size_t visit = 0; visit < rooms.size(); ++visit) {
    h.LoadScene("Title");
    h.Step();
    const std::string room = std::to_string(rooms[visit]);
    EXPECT_EQ(Room(), "room_title_" + room) << "visit " << visit + 1;
    // Checked before the comparison, because two failed loads would both be null and compare
    // equal.
    ASSERT_NE(SceneReflection(), nullptr) << "visit " << visit + 1;
    EXPECT_EQ(SceneReflection(), LoadCubemap("Textures/Cubemaps/room_" + room + ".png")) << "visit " << visit + 1;
  }
}

TEST_F(TitleTest, FirstVisitOpensAtOnceAndLaterVisitsThroughTheTransition) {
  h.LoadScene("Title");
  h.Step();
  EXPECT_TRUE(Params::isVelquin);
  EXPECT_FALSE(Params::isMaskNow);
  EXPECT_FALSE(Mask().isScale);
  const int count = Params::AutoDialogCount;
  // Long enough for a delayed end of the opening to show up in the counter.
  h.Step(120);
  EXPECT_EQ(Params::AutoDialogCount, count) << "the first visit never reaches the opening's end";

  h.LoadScene("Title");
  h.Step();
  EXPECT_TRUE(Params::isMaskNow);
  EXPECT_TRUE(Mask().isScale);
  ASSERT_TRUE(h.StepUntil([] { return !Params::isMaskNow; }, 600));
  EXPECT_EQ(Params::AutoDialogCount, count + 1) << "a return from the shop is counted";
}

TEST_F(TitleTest, ReturnFromAGameIsNotCountedAndConsumesTheFlag) {
  Visit();
  // Taken after one visit, so the uncounted first visit is out of the way and only the game flag
  // can explain an unchanged count.
  const int count = Params::AutoDialogCount;
  Params::isGame = true;
  Visit();
  EXPECT_FALSE(Params::isGame);
  EXPECT_EQ(Params::AutoDialogCount, count);
  // With the flag consumed, this visit counts as an ordinary return, which shows that the flag
  // excuses a single visit.
  Visit();
  EXPECT_EQ(Params::AutoDialogCount, count + 1);
}

TEST_F(TitleTest, SharePictureIsWrittenOnlyWhenThereIsNone) {
  const std::string path = Files::DataDir() + "/Social.png";
  // Starts without a picture, whatever an earlier run left in the data folder.
  Files::Delete(path);
  Visit();
  h.Step();
  ASSERT_TRUE(Files::Exists(path)) << "written on a first visit";
  // What the battle left there later is never replaced by the title.
  {
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the next visit looks at it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "battle picture";
  }
  Visit();
  h.Step(3);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contents, "battle picture");
}

TEST_F(TitleTest, EveryStartLogsTheTitleEvent) {
  // Installed before the first visit so that both starts are recorded.
  auto& analytics = test::ScriptedAnalytics::Install();
  Visit();
  Visit();
  // An assert, since the lines below index into the list.
  ASSERT_EQ(analytics.events.size(), 2u);
  EXPECT_EQ(analytics.events[0].content_type, "Title");
  EXPECT_EQ(analytics.events[0].item_name, "Android");
  EXPECT_EQ(analytics.events[0].value, 0);
}

TEST_F(TitleTest, PreviewCatWearsTheSavedEquipmentAndIdles) {
  Visit();
  // Set between two visits: the cat is dressed when the title starts, so the second visit is the
  // one that shows these numbers.
  Params::SetCatNo(13);
  Params::SetGloveNo(-1);
  Params::SetBootsNo(7);
  Params::SetNecklaceNo(4);
  Visit();
  h.Step();
  const std::string cat = "Cat/Cat/cat/";
  EXPECT_EQ(h.world().FindByPath(cat + "cat_glove"), nullptr) << "no glove worn";
  // Boots number 7 gives the two-digit material "cat_item07"; the null check comes first because
  // the next line dereferences the object.
  ASSERT_NE(h.world().FindByPath(cat + "cat_boots"), nullptr);
  EXPECT_EQ(h.world().FindByPath(cat + "cat_boots")->Get<MeshRenderer>()->SharedMaterial()->name,
            "cat_item07");
  EXPECT_NE(h.world().FindByPath(cat + "cat_necklace_coin"), nullptr);
  EXPECT_EQ(h.world().FindByPath(cat + "cat_necklace_bell00"), nullptr);
  UiTitle* title = h.Find("UiTitle")->Get<UiTitle>();
  ASSERT_TRUE(title->CatRenderer);
  EXPECT_EQ(title->CatMaterials.at(0)->name, "cat_skin13_lavender");
  ASSERT_TRUE(title->Animation);
  EXPECT_TRUE(title->Animation->IsPlaying("cat_b_wait00")) << "cat 13 moves with rig b";
}

TEST_F(TitleTest, LabelsAndTheDailyMarkOfANewDay) {
  Visit();
  EXPECT_EQ(h.Find("Canvas/UiTitle/ButtonStage/Text")->Get<Text>()->text, "stage");
  EXPECT_EQ(h.Find("Canvas/UiTitle/ButtonDaily/Text")->Get<Text>()->text, "daily");
  ASSERT_TRUE(h.Find("Canvas/UiTitle/ButtonDaily/New")->ActiveSelf()) << "the first day";
  // Opening the daily window clears the mark, and the following visit on the same day must not
  // raise it again.
  Press("ButtonDaily");
  EXPECT_FALSE(h.Find("Canvas/UiTitle/ButtonDaily/New")->ActiveSelf());
  Visit();
  EXPECT_FALSE(h.Find("Canvas/UiTitle/ButtonDaily/New")->ActiveSelf()) << "the same day";
  // The date is moved before the visit because the mark is decided as the title starts.
  Clock::SetFixed(Clock::Make(2024, 3, 4, 9, 0));
  Visit();
  EXPECT_TRUE(h.Find("Canvas/UiTitle/ButtonDaily/New")->ActiveSelf()) << "the next day";
}

}  // namespace
}  // namespace ps
