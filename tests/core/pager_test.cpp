// The page scroller on its three-page test template: where a drag settles, the label, the
// arrows, the callback, the settle's timing and pages beyond PageMax.
#include <gtest/gtest.h>

#include <vector>

#include "core/paging_scroll_view_controller.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/ui_input.h"

namespace ps {
namespace {

constexpr float kPage = 640;  // cell width 600 + spacing 40
// The middle of the 1280x720 reference resolution that the canvas below asks for, and the start of
// the drags.
const vec2 kCentre(640, 360);

// gtest makes a new fixture object for each test, so pages, callback and recorded changes start
// afresh. The raw pointers lead into objects made through h and must not outlive it.
class PagerTest : public ::testing::Test {
 protected:
  PagerTest() {
    Object* canvas = h.Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "CanvasScaler", "reference_resolution": [1280, 720]}]})"));
    root = h.Instantiate("Prefabs/Test/PagerTest", canvas);
    pager = root->Find("Scroll View")->Get<PagingScrollViewController>();
    scroll = root->Find("Scroll View")->Get<ScrollRect>();
    pager->ShowPage();
    // Registered after the first ShowPage, so changes holds nothing from before this point.
    pager->SetPageChangeCallback([this](int from, int to) { changes.push_back({from, to}); });
    h.Step();
  }
  // A drag of dx pixels over `frames` frames, then the settle to its end.
  void DragBy(float dx, int frames) {
    test::Drag(h, kCentre, kCentre + vec2(dx, 0), frames);
    // The settle takes 0.3 seconds, so 0.4 is enough for it to end before a test looks at the
    // result.
    h.StepSeconds(0.4);
  }
  std::string Label() const { return root->Find("IconPage/TextNo")->Get<Text>()->text; }
  bool Shown(const char* name) const { return root->Find(name)->ActiveSelf(); }

  test::Harness h;
  Object* root = nullptr;
  PagingScrollViewController* pager = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<std::pair<int, int>> changes;
};

TEST_F(PagerTest, PagesAreCentredAndTheFirstShowsOnlyTheRightArrow) {
  auto* grid = root->Find("Scroll View/Content")->Get<GridLayoutGroup>();
  // The first pair is the horizontal padding: a centred cell of 600 with 100 on either side fills
  // a view 800 wide.
  EXPECT_EQ(grid->padding, vec4(100, 100, 50, 50));
  EXPECT_EQ(Label(), "1/3");
  EXPECT_FALSE(Shown("IconLeft"));
  EXPECT_TRUE(Shown("IconRight"));
}

// The finger's -350 moves the content 340, past half of 640, so it rounds to page 1, while -300
// moves it 290 and falls back to 0. The two short drags move far less and differ in their last
// movement: 4 px turns the page, 3 px does not.
TEST_F(PagerTest, DragEndSettlesByRoundingOrFlick) {
  struct Case {
    const char* what;
    float dx;
    int frames;
    int page;
  };
  // A drag starts 10 pixels after the press, so the content moves 10 pixels less than the finger.
  const Case cases[] = {
      {"slow drag past half a page", -350, 100, 1},  // 3.5 px a frame, no flick
      {"slow drag short of half a page", -300, 100, 0},
      {"short drag with a 4 px last movement", -40, 10, 1},
      {"short drag with a 3 px last movement", -30, 10, 0},
      {"short flick to the right on the first page", 60, 5, 0},  // clamped at 0
  };
  for (const Case& c : cases) {
    // The cases share one pager, so page, content position and label are put back by hand, and the
    // record of changes is emptied last.
    pager->Page = pager->prevPageIndex = 0;
    scroll->SetContentPosition(vec2(0));
    pager->ShowPage();
    h.Step();
    changes.clear();
    DragBy(c.dx, c.frames);
    EXPECT_EQ(pager->GetPage(), c.page) << c.what;
    EXPECT_EQ(scroll->ContentPosition().x, -kPage * c.page) << c.what;
    if (c.page != 0) {
      EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, c.page}})) << c.what;
    } else {
      EXPECT_TRUE(changes.empty()) << c.what << ": the same page calls nothing";
    }
  }
}

TEST_F(PagerTest, LastPageClampsAFlickAndShowsOnlyTheLeftArrow) {
  // 100 px over 10 frames is 10 px a frame, so the flick turns the page although the content moves
  // only 90 of 640.
  DragBy(-100, 10);
  DragBy(-100, 10);
  ASSERT_EQ(pager->GetPage(), 2);
  EXPECT_EQ(Label(), "3/3");
  EXPECT_TRUE(Shown("IconLeft"));
  EXPECT_FALSE(Shown("IconRight"));
  // From -1280 another 90 px still rounds to page 2 and the flick asks for page 3, which does not
  // exist. The page stays, so no third change is recorded.
  DragBy(-100, 10);
  EXPECT_EQ(pager->GetPage(), 2) << "the last grid child";
  EXPECT_EQ(scroll->ContentPosition().x, -2 * kPage);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
  DragBy(100, 10);
  EXPECT_EQ(pager->GetPage(), 1);
  EXPECT_EQ(Label(), "2/3");
  EXPECT_TRUE(Shown("IconLeft"));
  EXPECT_TRUE(Shown("IconRight"));
}

TEST_F(PagerTest, SettleFollowsItsCurveAndArrivesAtPointThreeSeconds) {
  // Drag is called without the wait in DragBy, so that the running animation can be sampled.
  test::Drag(h, kCentre, kCentre + vec2(-40, 0), 10);
  const double ended = h.world().Time();
  const float start = scroll->ContentPosition().x;  // the flick moved it by the last 4 px
  EXPECT_TRUE(pager->isAnimating);
  EXPECT_EQ(pager->destPosition, vec2(-kPage, 0));
  h.StepSeconds(0.15);
  // Halfway: 3s^2 - 2s^3 + 0.03 (s^3 - 2s^2 + s) at s = 0.5.
  const float half = 0.5f + 0.03f * 0.125f;
  // With a start of -40, say, the halfway point is -40 - 600 * 0.50375 = -342.25.
  EXPECT_NEAR(scroll->ContentPosition().x, start + (-kPage - start) * half, 0.05f);
  // The slack of 1e-9 absorbs rounding in the summed frame times. Without it a sum just under 0.3
  // would run the loop once more, after the arrival.
  while (h.world().Time() - ended < 0.3 - 1e-9) {
    EXPECT_TRUE(pager->isAnimating);
    EXPECT_NE(scroll->ContentPosition().x, -kPage);
    h.Step();
  }
  EXPECT_FALSE(pager->isAnimating);
  EXPECT_EQ(scroll->ContentPosition(), vec2(-kPage, 0));
}

TEST_F(PagerTest, NewDragStopsTheSettle) {
  test::Drag(h, kCentre, kCentre + vec2(-40, 0), 10);
  h.Step(5);
  ASSERT_TRUE(pager->isAnimating);
  PointerState& p = h.world().Input().pointer;
  // The pointer is driven by hand because this drag must still be held when the test looks.
  // Clearing it first removes what the earlier drag left.
  p = {};
  p.down = p.pressed = true;
  p.position = kCentre;
  p.touch_count = 1;
  h.Step();
  p.pressed = false;
  // 20 px is beyond the 10 px at which a drag starts.
  p.position = kCentre + vec2(-20, 0);
  p.delta = vec2(-20, 0);
  h.Step();
  EXPECT_FALSE(pager->isAnimating);
  // The page is already 1 from the end of the first drag, while the second has not ended.
  EXPECT_EQ(pager->GetPage(), 1) << "the page changes only when a drag ends";
}

TEST_F(PagerTest, PageBeyondPageMaxSettlesButDoesNotCount) {
  // PageMax is the highest page index that counts, so 1 gives a label of 2/2. The content position
  // is limited by the grid's children instead, which is why view and number can part.
  pager->SetPageMax(1);
  pager->ShowPage();
  DragBy(-100, 10);
  ASSERT_EQ(pager->GetPage(), 1);
  EXPECT_EQ(Label(), "2/2");
  DragBy(-100, 10);
  EXPECT_EQ(scroll->ContentPosition().x, -2 * kPage) << "the view shows the third page";
  EXPECT_EQ(pager->GetPage(), 1);
  EXPECT_EQ(Label(), "2/2");
  EXPECT_TRUE(Shown("IconLeft"));
  EXPECT_FALSE(Shown("IconRight"));
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(PagerTest, ResizedViewIsCentredAgainInTheNextFrame) {
  auto* grid = root->Find("Scroll View/Content")->Get<GridLayoutGroup>();
  // (701 - 600) / 2 = 50.5 on each side, where rounding halves up would give 51.
  root->Find("Scroll View")->Get<Rect>()->SetSizeDelta(vec2(701, 500));
  h.Step(2);
  EXPECT_EQ(grid->padding, vec4(50, 50, 100, 100)) << "50.5 rounds to the even 50";
}

}  // namespace
}  // namespace ps
