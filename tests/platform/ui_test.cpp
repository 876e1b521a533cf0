#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/ui_input.h"

namespace ps {
namespace {

// Static, so it outlives each test's world and keeps its entries until someone clears it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> c;
  return c;
}

// Where the bindings of the fixtures report.
class ClickLog : public Component {
 public:
  void Log(const std::string& s) { Calls().push_back(s); }
  // Receives a toggle's new state as a number: switching on logs "int:1".
  void LogInt(int v) { Calls().push_back("int:" + std::to_string(v)); }
  // The bindings in the JSON find these methods by the strings given here.
  static void Describe(TypeBuilder<ClickLog>& t) {
    t.Method("Log", &ClickLog::Log).Method("LogInt", &ClickLog::LogInt);
  }
};
// Sits on a scroll view's object like a pager and keeps what the drag events carried.
class DragProbe : public Component, public DragHandler {
 public:
  // One entry per event, so the sizes show how often a drag began and ended.
  std::vector<vec2> begins, ends;
  void OnBeginDrag(const PointerEvent& e) override { begins.push_back(e.delta); }
  void OnEndDrag(const PointerEvent& e) override { ends.push_back(e.delta); }
};
void RegisterTestTypes(Registry& r) {
  r.AddComponent<ClickLog>("ClickLog");
  r.AddComponent<DragProbe>("DragProbe");
}

// Makes a button whose click logs the text in says. The Button component has to stay third in the
// list, because the pointer test adds further bindings at components[2]. Only position and size
// are given, so pos counts from the parent's centre: {400, 0} on a 1280 by 720 canvas puts the
// middle at (1040, 360).
Json MakeButton(const std::string& name, vec2 pos, vec2 size, const std::string& says) {
  return Json{
      {"name", name},
      {"components",
       {{{"type", "Rect"}, {"anchored_position", {pos.x, pos.y}}, {"size_delta", {size.x, size.y}}},
        {{"type", "Image"}},
        {{"type", "Button"},
         {"on_click", {{{"target", "/Log"}, {"method", "Log"}, {"arg", says}}}}}}}};
}

// The reference resolution equals the test window of 1280 by 720, which makes canvas units and
// screen pixels the same in tests that keep that size.
Json MakeCanvas(const std::string& name, int order, Json children) {
  return Json{{"name", name},
              {"components",
               {{{"type", "Canvas"}, {"sorting_order", order}},
                {{"type", "CanvasScaler"}, {"reference_resolution", {1280, 720}}},
                {{"type", "Rect"}}}},
              {"children", std::move(children)}};
}

// Stretched over its whole parent by anchors 0 to 1 with no size added. Its image takes the taps
// but has no handler for them.
Json Backdrop(Json children) {
  return Json{
      {"name", "Dialog"},
      {"components",
       {{{"type", "Rect"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"size_delta", {0, 0}}},
        {{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}}},
      {"children", std::move(children)}};
}

class UiTest : public ::testing::Test {
 protected:
  // Bindings point at "/Log", so that object must exist before any canvas is used.
  void SetUp() override {
    Calls().clear();
    h.Build(Json::parse(R"({"name": "Log", "components": [{"type": "ClickLog"}]})"));
  }
  // The frame after building lays the canvas out and lets it take part in input. Tests that call
  // h.Build directly, to give a parent, step for themselves.
  Object* Build(const Json& j) {
    Object* o = h.Build(j);
    h.Step();
    return o;
  }
  UiSystem& Ui() { return *h.world().GetSystem<UiSystem>(); }
  test::Harness h{{.test_types = RegisterTestTypes}};
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndTheScaler) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "reference_resolution": [640, 360]}],
    "children": [{"name": "Panel", "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1],
        "size_delta": [-40, -40]}],
      "children": [{"name": "Corner", "components": [{"type": "Rect", "anchor_min": [1, 1], "anchor_max": [1, 1],
          "pivot": [1, 1], "anchored_position": [-10, -10], "size_delta": [100, 50]}]}]}]})"));
  // 1280 / 640 and 720 / 360 both give 2.
  EXPECT_FLOAT_EQ(c->Get<Canvas>()->ScaleFactor(), 2);
  Rect* panel = c->Find("Panel")->Get<Rect>();
  EXPECT_EQ(panel->Size(), vec2(600, 320));
  auto corners = c->Find("Panel/Corner")->Get<Rect>()->ScreenCorners();
  // The panel's top right corner is at (620, 20) in canvas units from the top left. Moved in by 10
  // it is (610, 30), so the box spans x 510..610 and y 30..80, doubled on the screen.
  EXPECT_EQ(corners[0], vec2(1020, 60));   // top left
  EXPECT_EQ(corners[2], vec2(1220, 160));  // bottom right
  // A wider window keeps the corner at the corner.
  h.world().SetScreenSize(1920, 720);
  // Layout is called directly, so the new window size takes effect without stepping a frame.
  Ui().Layout();
  corners = c->Find("Panel/Corner")->Get<Rect>()->ScreenCorners();
  EXPECT_FLOAT_EQ(c->Get<Canvas>()->ScaleFactor(), 3);  // matches the width
  // At scale 3 the canvas is 640 by 240 units. The bottom edge lies 20 + 10 + 50 = 80 units below
  // the top, which is 240 pixels.
  EXPECT_EQ(corners[2], vec2(1920 - (20 + 10) * 3, 720 - (240 - 20 - 10 - 50) * 3));
}

// Expand fits the whole reference area in any window: a centred panel of the reference size
// lies inside the window and fills it along one axis.
TEST_F(UiTest, ExpandKeepsTheReferenceAreaWholeInEveryWindow) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "mode": "Expand", "reference_resolution": [1280, 720]}],
    "children": [{"name": "Panel", "components": [{"type": "Rect", "size_delta": [1280, 720]}]}]})"));
  struct Window {
    int w, h;
    float factor;
  };
  // The factor is the smaller of the two ratios. For 1024 by 768 these are 0.8 and 1.067, so 0.8
  // wins, the width is filled and space is left above and below.
  for (const Window& win : {Window{1280, 720, 1}, Window{1024, 768, 0.8f}, Window{2560, 720, 1},
                            Window{800, 600, 0.625f}, Window{720, 1280, 0.5625f}, Window{1920, 1080, 1.5f}}) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    h.world().SetScreenSize(win.w, win.h);
    Ui().Layout();
    EXPECT_FLOAT_EQ(c->Get<Canvas>()->ScaleFactor(), win.factor);
    auto corners = c->Find("Panel")->Get<Rect>()->ScreenCorners();
    EXPECT_GE(corners[0].x, -0.01f);
    EXPECT_GE(corners[0].y, -0.01f);
    EXPECT_LE(corners[2].x, win.w + 0.01f);
    EXPECT_LE(corners[2].y, win.h + 0.01f);
    const bool fills_width = std::abs(corners[2].x - corners[0].x - win.w) < 0.01f;
    const bool fills_height = std::abs(corners[2].y - corners[0].y - win.h) < 0.01f;
    EXPECT_TRUE(fills_width || fills_height);
  }
}

// A window laid out for the reference screen shrinks, with its buttons, labels and models,
// into a window too small for it, and not in one large enough.
TEST_F(UiTest, AFittedWindowShrinksWithWhatItHoldsOnlyWhereItWouldNotFit) {
  Json line = Json{
      {"name", "Line"},
      {"components",
       {{{"type", "Rect"}, {"size_delta", {1000, 500}}, {"fit", true}, {"fit_margin", {20, 40}}},
        {{"type", "Image"}}}},
      {"children",
       {MakeButton("Close", {450, 200}, {100, 100}, "close"),
        Json::parse(R"({"name": "Label", "components": [{"type": "Rect", "size_delta": [400, 60]},
                       {"type": "Text", "text": "Hello", "font_size": 40}]})"),
        Json::parse(
            R"({"name": "Item", "components": [{"type": "Rect", "anchored_position": [-300, 0],
                       "size_delta": [0, 0]}], "children": [{"name": "Box", "scale": [80, 80, 80],
                       "components": [{"type": "MeshRenderer", "mesh": "Box", "material": {"color": "#ff0000"}}]}]})")}}};
  Object* c = Build(MakeCanvas("Canvas", 0, Json::array({Backdrop(Json::array({line}))})));
  c->Get<CanvasScaler>()->match_width_or_height = 0.5f;
  Object* l = c->Find("Dialog/Line");
  struct Window {
    int w, h;
    bool shrinks;
  };
  for (const Window& win : {Window{1280, 720, false}, Window{800, 600, false},
                            Window{600, 800, true}, Window{480, 640, true}}) {
    SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
    h.world().SetScreenSize(win.w, win.h);
    Ui().Layout();
    const float factor = c->Get<Canvas>()->ScaleFactor(), k = l->Get<Rect>()->FitScale();
    if (!win.shrinks) {
      EXPECT_EQ(k, 1);
      continue;
    }
    // As large as the margin allows along the tighter side.
    const vec2 canvas = c->Get<Canvas>()->Size();
    EXPECT_NEAR(k, std::min((canvas.x - 40) / 1000, (canvas.y - 80) / 500), 1e-4);
    const auto corners = l->Get<Rect>()->ScreenCorners();
    EXPECT_NEAR(corners[0].x, 20 * factor, 0.5f);
    EXPECT_NEAR(corners[2].x, win.w - 20 * factor, 0.5f);
    EXPECT_NEAR(corners[2].y - corners[0].y, 500 * k * factor, 0.5f);
    // The button is where it shows, and takes the tap there.
    Calls().clear();
    EXPECT_TRUE(test::TapObject(h.world(), *l->Find("Close")));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"close"}));
    const auto button = l->Find("Close")->Get<Rect>()->ScreenCorners();
    EXPECT_NEAR(button[1].x - button[0].x, 100 * k * factor, 0.5f);
    // Its label's glyphs are drawn at the size they show at.
    for (const auto& p : Ui().PlacedGraphics())
      if (p.graphic && p.graphic->object().Name() == "Label") {
        EXPECT_NEAR(p.pixel_scale, factor * k, 1e-4);
      }
    // The model shrinks about the window's middle too: centred on its holder, k as wide.
    UiDrawList list;
    CollectUiDraw(h.world(), list);
    ASSERT_EQ(list.models.size(), 1u);
    const mat4& m = list.models[0].meshes.at(0).model;
    const vec2 centre = l->Find("Item")->Get<Rect>()->ScreenCenter();
    EXPECT_NEAR(m[3].x * factor, centre.x, 0.5f);
    EXPECT_NEAR(win.h - m[3].y * factor, centre.y, 0.5f);
    EXPECT_NEAR(glm::length(vec3(m[0])), 80 * k, 1e-3);
  }
}

TEST_F(UiTest, TapGoesToTheTopMostButtonAndNotThroughABackdrop) {
  // The later canvas in the scene has the lower sorting order, so it lies beneath.
  Json top =
      MakeCanvas("CanvasTop", 1, Json::array({MakeButton("Lone", {400, 0}, {100, 100}, "lone")}));
  // On the screen Low spans x 540..740 and High 590..790. They overlap from 590 to 740, which
  // includes Low's centre at 640.
  Json game = MakeCanvas("CanvasGame", 0,
                         Json::array({MakeButton("Low", {0, 0}, {200, 100}, "low"),
                                      MakeButton("High", {50, 0}, {200, 100}, "high"),
                                      MakeButton("Right", {400, 0}, {100, 100}, "right")}));
  Build(top);
  Object* g = Build(game);
  EXPECT_EQ(test::TapAt(h.world(), vec2(640 + 20, 360)),
            g->Find("High"));                                 // overlap: later sibling
  // The tap is still sent and lands on High, which is why "high" is logged twice.
  EXPECT_FALSE(test::TapObject(h.world(), *g->Find("Low")));  // its centre lies under High
  EXPECT_EQ(Calls(), (std::vector<std::string>{"high", "high"}));
  Calls().clear();
  // Lone and Right cover the same spot; the canvas with the higher sorting order gets the tap
  // although it was built first.
  EXPECT_EQ(test::TapAt(h.world(), vec2(640 + 400, 360)), h.Find("CanvasTop/Lone"));
  // A dialog's full-screen backdrop takes the taps outside its own buttons.
  Object* d =
      h.Build(Backdrop(Json::array({MakeButton("ButtonYes", {0, -200}, {160, 60}, "yes")})), g);
  h.Step();
  EXPECT_EQ(test::TapAt(h.world(), vec2(640 + 20, 360)), nullptr);
  EXPECT_FALSE(test::TapObject(h.world(), *g->Find("High")));
  h.Tap("CanvasGame/Dialog/ButtonYes");
  // The two taps that the backdrop took logged nothing.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"lone", "yes"}));
  // Scaled to nothing (a closed panel) it is not hit; without raycast target it does not block.
  d->Find("ButtonYes")->transform().SetLocalScale(vec3(0));
  d->Get<Image>()->raycast_target = false;
  EXPECT_FALSE(test::TapObject(h.world(), *d->Find("ButtonYes")));
  EXPECT_EQ(test::TapAt(h.world(), vec2(640 + 20, 360)), g->Find("High"));
  // Not interactable: the press passes to the parents, which have no handler.
  g->Find("High")->Get<ps::Button>()->interactable = false;
  // Low lies under this point as well, yet gets nothing: High's image still takes the hit, so the
  // press goes up from High and not down to what is beneath.
  EXPECT_EQ(test::TapAt(h.world(), vec2(640 + 20, 360)), nullptr);
}

// Canvases come and go with their component and their object; one inside a switched-off
// canvas counts as a canvas of its own.
TEST_F(UiTest, OnlyLiveCanvasesTakeTaps) {
  Object* top =
      Build(MakeCanvas("Top", 1, Json::array({MakeButton("A", {0, 0}, {100, 100}, "a")})));
  // Built later but with the lower order, so B lies beneath A at the same place.
  Object* low =
      Build(MakeCanvas("Low", 0, Json::array({MakeButton("B", {0, 0}, {100, 100}, "b")})));
  const vec2 centre(640, 360);
  EXPECT_EQ(test::TapAt(h.world(), centre), top->Find("A"));
  // Switching off the component alone is enough to take the canvas out; below, the whole objects
  // are switched off instead.
  top->Get<Canvas>()->SetEnabled(false);
  EXPECT_EQ(test::TapAt(h.world(), centre), low->Find("B"));
  top->Get<Canvas>()->SetEnabled(true);
  low->SetActive(false);
  top->SetActive(false);
  EXPECT_EQ(test::TapAt(h.world(), centre), nullptr);
  low->SetActive(true);
  EXPECT_EQ(test::TapAt(h.world(), centre), low->Find("B"));
  top->SetActive(true);
  EXPECT_EQ(test::TapAt(h.world(), centre), top->Find("A"));
  // Inside the switched-off canvas Low, a canvas of a higher order lies over Top.
  h.Build(MakeCanvas("Inner", 2, Json::array({MakeButton("C", {0, 0}, {100, 100}, "c")})), low);
  // Only Low's Canvas component goes off. The object stays active, so Inner beneath it remains
  // alive and can count as a canvas itself.
  low->Get<Canvas>()->SetEnabled(false);
  h.Step();
  EXPECT_EQ(test::TapAt(h.world(), centre), h.Find("Low/Inner/C"));
  // Destroyed at once and tapped without a frame between, so a canvas kept in a stale list would
  // show here.
  h.world().DestroyNow(h.Find("Low/Inner"));
  EXPECT_EQ(test::TapAt(h.world(), centre), top->Find("A"));
}

TEST_F(UiTest, PointerDownAndUpArriveThroughTheFrameInput) {
  Json b = MakeButton("Joybutton", {0, 0}, {200, 200}, "click");
  // Index 2 is the Button component in the order MakeButton writes.
  b["components"][2]["on_pointer_down"] =
      Json::array({{{"target", "/Log"}, {"method", "Log"}, {"arg", "down"}}});
  b["components"][2]["on_pointer_up"] =
      Json::array({{{"target", "/Log"}, {"method", "Log"}, {"arg", "up"}}});
  Build(MakeCanvas("CanvasGame", 0, Json::array({b})));
  // The pointer state is written into the world's input by hand, so the events come from ordinary
  // frames and not from the tap helpers.
  PointerState& p = h.world().Input().pointer;
  p.down = p.pressed = true;
  p.position = vec2(640, 360);
  h.Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down"}));
  // Holding logs nothing more; the final list would show a repeated "down".
  h.Step(5);  // held
  p.down = false;
  p.released = true;
  h.Step();
  // The release is reported before the click it completes.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiTest, ScrollViewDragCarriesTheLastFramesMovementAndKeepsItsInertia) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Scroll View", "components": [{"type": "Rect", "size_delta": [400, 300]},
        {"type": "Image"}, {"type": "ScrollRect", "content": "Scroll View/Content", "vertical": false},
        {"type": "DragProbe"}],
      "children": [{"name": "Content", "components": [{"type": "Rect", "anchor_min": [0, 1], "anchor_max": [0, 1],
          "pivot": [0, 1], "size_delta": [1200, 300]}],
        "children": [{"name": "Button", "components": [{"type": "Rect", "anchor_min": [0, 1], "anchor_max": [0, 1],
            "anchored_position": [200, -150], "size_delta": [300, 200]}, {"type": "Image"},
          {"type": "Button", "on_click": [{"target": "/Log", "method": "Log", "arg": "page"}]}]}]}]}]})"));
  Object* view = c->Find("Scroll View");
  auto* probe = view->Get<DragProbe>();
  auto* scroll = view->Get<ScrollRect>();
  // The press starts on the button, which spans x 490..790 on the screen, so the scroll view has
  // to take the drag over from it. The finger moves 100 pixels to the left in 5 steps.
  test::Drag(h, vec2(640, 360), vec2(540, 360), 5);
  ASSERT_EQ(probe->begins.size(), 1u);
  ASSERT_EQ(probe->ends.size(), 1u);
  // The delta is one step's movement, -100 / 5 = -20, and not the distance from where the press
  // began.
  EXPECT_EQ(probe->begins[0], vec2(-20, 0));
  EXPECT_EQ(probe->ends[0], vec2(-20, 0));
  EXPECT_TRUE(Calls().empty());  // the drag took the press from the button
  float x = scroll->ContentPosition().x;
  // Moved with the finger after the drag threshold, and coasted on in the release frame.
  EXPECT_LT(x, -80);
  // No pointer is down any more, so only inertia can move the content on.
  h.Step(3);
  EXPECT_LT(scroll->ContentPosition().x, x);
  scroll->StopMovement();
  x = scroll->ContentPosition().x;
  h.Step(3);
  // Compared exactly: after StopMovement not even a small rest of the speed may remain.
  EXPECT_EQ(scroll->ContentPosition().x, x);
  EXPECT_EQ(scroll->ContentPosition().y, 0);  // not vertical
  // Outside the scroll view's rectangle its content neither draws nor takes taps.
  scroll->SetContentPosition(vec2(-600, 0));
  h.Step();
  EXPECT_NEAR(scroll->NormalizedPosition().x, 0.75f, 1e-4f);  // 600 of the 800 it can move
  // The button has moved to x -110..190, left of the view, which begins at 440. The tap finds no
  // button here.
  EXPECT_EQ(test::TapAt(h.world(), vec2(640, 360)), nullptr);
  // Pulled past its start, the content springs back.
  scroll->SetContentPosition(vec2(50, 0));
  h.StepSeconds(1);
  EXPECT_NEAR(scroll->ContentPosition().x, 0, 0.05f);
}

TEST_F(UiTest, ToggleSetWithoutNotifyCallsNothing) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Switch", "components": [{"type": "Rect"}, {"type": "Image"},
        {"type": "Toggle", "graphic": "Switch/Check",
         "on_value_changed": [{"target": "/Log", "method": "LogInt"}]}],
      "children": [{"name": "Check", "components": [{"type": "Rect"}, {"type": "Image"}]}]}]})"));
  auto* t = c->Find("Switch")->Get<Toggle>();
  int cpp = 0;
  t->callbacks.push_back([&](bool) { ++cpp; });
  // Setting the state silently must still hide the check mark, so the picture and the state agree.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->is_on);
  EXPECT_FALSE(c->Find("Switch/Check")->ActiveSelf());
  EXPECT_TRUE(Calls().empty());
  // The tap turns the toggle back on, which reaches both the JSON binding and the C++ callback.
  h.Tap("Canvas/Switch");
  EXPECT_TRUE(t->is_on);
  t->SetIsOn(true);  // no change, no call
  EXPECT_EQ(Calls(), (std::vector<std::string>{"int:1"}));
  EXPECT_EQ(cpp, 1);
}

TEST_F(UiTest, SliderGridAndInputField) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Slider", "components": [{"type": "Rect", "size_delta": [200, 20]},
         {"type": "Slider", "value": 0.25, "fill_rect": "Slider/Fill"}],
       "children": [{"name": "Fill", "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1],
         "size_delta": [0, 0]}, {"type": "Image"}]}]},
      {"name": "Grid", "components": [{"type": "Rect", "size_delta": [1000, 200]},
         {"type": "GridLayoutGroup", "cell_size": [100, 50], "spacing": [10, 0], "padding": [5, 0, 7, 0],
          "constraint": "FixedRowCount", "constraint_count": 1}],
       "children": [{"name": "A", "components": [{"type": "Rect"}]}, {"name": "B", "components": [{"type": "Rect"}]},
                    {"name": "C", "components": [{"type": "Rect"}]}]},
      {"name": "Password", "components": [{"type": "Rect", "anchored_position": [0, -200], "size_delta": [300, 40]},
         {"type": "Image"}, {"type": "InputField", "content_type": "Password", "character_limit": 4,
          "text_component": "Password/Text", "placeholder": "Password/Hint"}],
       "children": [{"name": "Text", "components": [{"type": "Rect"}, {"type": "Text"}]},
                    {"name": "Hint", "components": [{"type": "Rect"}, {"type": "Text", "text": "Password"}]}]}]})"));
  h.Step();
  EXPECT_NEAR(c->Find("Slider/Fill")->Get<Rect>()->Size().x, 50, 1e-4f);
  c->Find("Slider")->Get<Slider>()->SetValue(2);  // clamped
  h.Step();
  EXPECT_NEAR(c->Find("Slider/Fill")->Get<Rect>()->Size().x, 200, 1e-4f);

  Rect* third = c->Find("Grid/C")->Get<Rect>();
  EXPECT_EQ(third->anchored_position, vec2(5 + 2 * 110 + 50, -(7 + 25)));
  EXPECT_EQ(third->Size(), vec2(100, 50));

  auto* field = c->Find("Password")->Get<InputField>();
  h.Tap("Canvas/Password");
  EXPECT_EQ(Ui().Focused(), field);
  field->Insert("ab");
  EXPECT_FALSE(c->Find("Password/Hint")->ActiveSelf());
  field->Insert("cdé");
  EXPECT_EQ(field->Value(), "abcd");  // cut at 4 characters
  EXPECT_EQ(c->Find("Password/Text")->Get<Text>()->text, "\u2022\u2022\u2022\u2022");
  field->Edit(EditKey::Backspace);
  EXPECT_EQ(field->Value(), "abc");
}

// The quads an entry's text draws, split into glyphs and the caret (the one narrow
// untextured quad).
struct EntryQuads {
  std::vector<LocalQuad> glyphs;
  std::optional<LocalQuad> caret;
};
EntryQuads DrawnEntry(Text& t) {
  std::vector<LocalQuad> quads;
  Rect* r = t.object().Get<Rect>();
  t.Populate(r->LocalMin(), r->LocalMax(), 1, quads);
  EntryQuads out;
  for (const LocalQuad& q : quads) {
    if (q.texture)
      out.glyphs.push_back(q);
    else
      out.caret = q;
  }
  return out;
}

TEST_F(UiTest, AnEntrysCaretBlinksAfterItsTextAndTheTextScrollsToKeepItInView) {
  Object* c = Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Entry", "components": [{"type": "Rect", "size_delta": [300, 60]},
         {"type": "Image"}, {"type": "InputField", "text_component": "Entry/Text"}],
       "children": [{"name": "Text", "components": [{"type": "Rect", "anchor_min": [0, 0],
         "anchor_max": [1, 1], "size_delta": [-20, 0]},
         {"type": "Text", "font_size": 30, "alignment": "MiddleLeft", "wrap": false}]}]}]})"));
  h.Step();
  auto* field = c->Find("Entry")->Get<InputField>();
  Text* text = c->Find("Entry/Text")->Get<Text>();
  const float right = text->object().Get<Rect>()->LocalMax().x;
  const float left = text->object().Get<Rect>()->LocalMin().x;
  EXPECT_FALSE(DrawnEntry(*text).caret) << "no caret without the focus";

  Ui().SetFocus(field);
  h.Step();
  ASSERT_TRUE(DrawnEntry(*text).caret) << "an empty entry shows its caret too";
  for (const char* typed : {"Wil", "猫ねこ"}) {
    SCOPED_TRACE(typed);
    field->SetText("");
    field->Insert(typed);
    h.Step();
    const EntryQuads drawn = DrawnEntry(*text);
    ASSERT_TRUE(drawn.caret);
    ASSERT_EQ(drawn.glyphs.size(), 3u);
    EXPECT_GE(drawn.caret->min.x, drawn.glyphs.back().max.x - 1) << "after the last character";
    EXPECT_LT(drawn.caret->min.x, drawn.glyphs.back().max.x + 10);
    field->Edit(EditKey::Left);
    const EntryQuads moved = DrawnEntry(*text);
    EXPECT_GE(moved.caret->min.x, moved.glyphs[1].max.x - 1) << "between the second and third";
    EXPECT_LE(moved.caret->max.x, moved.glyphs[2].min.x + 3);
  }

  // It blinks: on after each change, off after half a second, on again after another.
  field->Insert("a");
  h.Step();
  EXPECT_TRUE(DrawnEntry(*text).caret);
  h.StepSeconds(InputField::kBlinkSeconds + 0.02);
  EXPECT_FALSE(DrawnEntry(*text).caret);
  h.StepSeconds(InputField::kBlinkSeconds);
  EXPECT_TRUE(DrawnEntry(*text).caret);

  // Longer than the box: the end stays in view, cut at the sides, and Home shows the start.
  field->SetText(std::string(40, 'W'));
  field->Edit(EditKey::End);
  h.Step();
  EntryQuads end = DrawnEntry(*text);
  ASSERT_TRUE(end.caret);
  EXPECT_LE(end.caret->max.x, right + 1e-3f);
  EXPECT_GE(end.caret->min.x, end.glyphs.back().max.x - 1);
  for (const LocalQuad& q : end.glyphs) {
    EXPECT_GE(q.min.x, left - 1e-3f);
    EXPECT_LE(q.max.x, right + 1e-3f);
  }
  EXPECT_LT(end.glyphs.size(), 40u) << "the start scrolled out of the box";
  field->Edit(EditKey::Home);
  h.Step();
  EntryQuads start = DrawnEntry(*text);
  EXPECT_NEAR(start.caret->min.x, left, 2);
  EXPECT_LT(start.glyphs.front().min.x, left + 5) << "the first character back in view";
  Ui().SetFocus(nullptr);
  EXPECT_FALSE(DrawnEntry(*text).caret);
}

TEST_F(UiTest, DrawListKeepsCanvasAndStackOrderAndRawImageCoordinates) {
  Json top = MakeCanvas("Top", 5,
                        Json::array({Json::parse(R"({"name": "Mask", "components": [{"type": "Rect",
      "anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]},
      {"type": "RawImage", "uv_rect": [1, 1, 1, 1], "color": [0, 0, 1]}]})")}));
  Json low =
      MakeCanvas("Low", 0,
                 Json::array({Json::parse(R"({"name": "Back", "components": [{"type": "Rect"},
      {"type": "Image", "color": [1, 0, 0]}]})"),
                              Json::parse(R"({"name": "Label", "components": [{"type": "Rect",
      "size_delta": [300, 60]}, {"type": "Text", "text": "Yes", "font_size": 30, "color": [0, 1, 0]},
      {"type": "Outline", "effect_color": [0, 0, 0, 1]}]})")}));
  Build(top);
  Build(low);
  UiDrawList list;
  CollectUiDraw(h.world(), list);
  ASSERT_GE(list.quads.size(), 1u + 3 * 2 + 1);
  EXPECT_EQ(list.quads.front().color, Color(1, 0, 0, 1));
  EXPECT_EQ(list.quads.front().texture, nullptr);
  // Three glyphs behind their outlines, then the mask of the higher canvas.
  EXPECT_EQ(list.quads.size(), 1u + 3 * 2 + 1);
  EXPECT_EQ(list.quads[1].color, Color(0, 0, 0, 1));
  EXPECT_EQ(list.quads[1].texture, text::GlyphAtlas().get());
  EXPECT_EQ(list.quads[4].color, Color(0, 1, 0, 1));
  const UiQuad& mask = list.quads.back();
  EXPECT_EQ(mask.color, Color(0, 0, 1, 1));
  EXPECT_EQ(mask.pos[0], vec2(0, 0));
  EXPECT_EQ(mask.pos[2], vec2(1280, 720));
  // (1, 1, 1, 1) lies beyond the picture's corner: only its edge pixels show.
  EXPECT_EQ(mask.uv[0], vec2(1, -1));
  EXPECT_EQ(mask.uv[2], vec2(2, 0));
  EXPECT_TRUE(mask.clamp);
}

// A frame with a border keeps its corners' size however it is drawn: nine pieces, the
// corners a sprite pixel to a canvas unit, only the middle stretched; on a rectangle smaller
// than its border the corners shrink alike and nothing is left to stretch.
TEST_F(UiTest, ASlicedFrameKeepsItsCornersOnAnyShape) {
  Object* c = Build(MakeCanvas("Canvas", 0, Json::parse(R"([{"name": "Frame", "components": [
      {"type": "Rect", "size_delta": [1000, 200]}, {"type": "Image", "sprite": "Textures/ui_panel.png"}]}])")));
  const Texture& sprite = *c->Find("Frame")->Get<Image>()->sprite;
  ASSERT_EQ(sprite.border, vec4(48));  // from the pictures' borders.json
  UiDrawList list;
  CollectUiDraw(h.world(), list);
  ASSERT_EQ(list.quads.size(), 9u);
  // Bottom left first, rows going up; the canvas is the screen here (1280 x 720).
  const UiQuad& corner = list.quads[0];
  EXPECT_EQ(corner.pos[3], vec2(140, 460));  // its bottom left on the screen
  EXPECT_EQ(corner.pos[1], vec2(140 + 48, 460 - 48));
  EXPECT_NEAR(corner.uv[0].x, 0, 1e-6);
  EXPECT_NEAR(corner.uv[2].x, 48.0f / 512, 1e-6);
  EXPECT_NEAR(corner.uv[2].y, 1, 1e-6);
  const UiQuad& middle = list.quads[4];
  EXPECT_EQ(middle.pos[1] - middle.pos[3], vec2(1000 - 96, -(200 - 96)));
  EXPECT_NEAR(middle.uv[0].x, 48.0f / 512, 1e-6);
  EXPECT_NEAR(middle.uv[2].x, 1 - 48.0f / 512, 1e-6);

  c->Find("Frame")->Get<Rect>()->SetSizeDelta(vec2(60, 60));
  list.Clear();
  CollectUiDraw(h.world(), list);
  ASSERT_EQ(list.quads.size(), 4u);
  EXPECT_EQ(list.quads[0].pos[1] - list.quads[0].pos[3], vec2(30, -30));
}

TEST_F(UiTest, TweenedLocalPositionBecomesTheAnchoredPosition) {
  Object* c =
      Build(MakeCanvas("Canvas", 0, Json::array({MakeButton("Go", {0, 0}, {100, 100}, "go")})));
  Object* b = c->Find("Go");
  tween::Args a;
  a.time = 0.5f;
  a.local = true;
  // The local position counts from the canvas's lower left corner, the anchored one from its
  // centre at (640, 360), so the target comes out as (300, 0).
  tween::MoveTo(*b, vec3(640 + 300, 360, 0), a);
  h.StepSeconds(1);
  EXPECT_NEAR(b->Get<Rect>()->anchored_position.x, 300, 1e-3f);
  // The tap aims at the button's present place, which shows that hit testing follows the tween
  // too.
  h.Tap("Canvas/Go");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"go"}));
}

TEST(CameraTest, WorldToScreenAndBackAreLeftHanded) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  Object* o = h.world().CreateObject("Main Camera Game");
  // Looking along +z from z = -10, the camera has the origin straight ahead at a distance of 10.
  o->transform().SetPosition(vec3(0, 0, -10));
  auto* cam = o->Add<Camera>();
  vec3 s = cam->WorldToScreenPoint(vec3(0));
  EXPECT_NEAR(s.x, 640, 1e-3f);
  EXPECT_NEAR(s.y, 360, 1e-3f);
  EXPECT_NEAR(s.z, 10, 1e-3f);
  vec3 right_up = cam->WorldToScreenPoint(vec3(1, 1, 0));
  EXPECT_GT(right_up.x, 640);
  EXPECT_LT(right_up.y, 360);  // up is towards the top of the screen
  Ray r = cam->ScreenPointToRay(vec2(right_up));
  // Follows the ray to the plane z = 0, where the projected point lay, so the way back must give x
  // = 1 and y = 1 again.
  vec3 at = r.origin + r.direction * ((0 - r.origin.z) / r.direction.z);
  EXPECT_NEAR(at.x, 1, 1e-3f);
  EXPECT_NEAR(at.y, 1, 1e-3f);
  // The canvas finds its camera by the object's name. Its scale is 2, so the screen centre (640,
  // 360) becomes (320, 180) in canvas units.
  Object* c = h.Build(Json::parse(R"({"name": "CanvasGame", "components": [{"type": "Canvas",
      "camera": "Main Camera Game"}, {"type": "CanvasScaler", "reference_resolution": [640, 360]}]})"));
  vec2 p;
  EXPECT_TRUE(c->Get<Canvas>()->WorldToCanvas(vec3(0), p));
  EXPECT_NEAR(p.x, 320, 1e-3f);
  EXPECT_NEAR(p.y, 180, 1e-3f);
  EXPECT_FALSE(c->Get<Canvas>()->WorldToCanvas(vec3(0, 0, -20), p));  // behind
}

// ---- Text ----

struct LanguageText {
  text::CjkFace cjk;
  const char* family;
  const char* sample;
};

TEST(TextTest, AllFiveLanguagesLayOutWithoutMissingGlyphs) {
  const LanguageText cases[] = {
      {text::CjkFace::Japanese, "Noto Sans CJK JP",
       "アプリを終了しますか？\n<size=25>120</size>コインをゲット！"},
      {text::CjkFace::Japanese, "Noto Sans CJK JP",
       "Quit the application？\nWatch ad to get <size=25>50</size> coins!"},
      {text::CjkFace::SimplifiedChinese, "Noto Sans CJK SC",
       "要退出应用程序吗？\n观看广告获得<size=25>50</size>金币！"},
      {text::CjkFace::TraditionalChinese, "Noto Sans CJK TC",
       "要結束應用程式嗎？\n觀看廣告獲得<size=25>50</size>金幣！"},
      {text::CjkFace::Japanese, "Noto Sans CJK JP",
       "¿Salir de la aplicación?\n¡Mira el anuncio y gana <size=25>50</size> monedas!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    // The face is a setting shared by all text, so each case sets its own and the Japanese one is
    // put back after the loop for later tests.
    text::SetCjkFace(c.cjk);
    EXPECT_EQ(text::PrimaryFamily("Arial.ttf"), c.family);
    EXPECT_TRUE(text::MissingGlyphs(c.sample, "Arial.ttf").empty());
    EXPECT_TRUE(text::MissingGlyphs(c.sample, "DejaVuSans.ttf").empty());
    text::Options o;
    o.size = 20;
    o.box = vec2(400, 200);
    text::Layout l = text::LayOut(c.sample, o);
    EXPECT_TRUE(l.missing.empty());
    // Each sample holds a line break, so fewer than two lines would mean that it was lost.
    EXPECT_GE(l.lines, 2);
    EXPECT_GT(l.glyphs.size(), 10u);
    for (const auto& g : l.glyphs) EXPECT_FALSE(g.missing);
    // The box is 400 wide; the half pixel allows for rounding.
    EXPECT_LE(l.extent.x, 400.5f);
  }
  text::SetCjkFace(text::CjkFace::Japanese);
  EXPECT_EQ(text::PrimaryFamily("DejaVuSans.ttf"), "DejaVu Sans");
}

TEST(TextTest, MarkupWrapAndAlignment) {
  text::Options o;
  o.size = 20;
  text::Layout plain = text::LayOut("Get 50 coins", o);
  text::Layout big = text::LayOut("Get <size=40>50</size> coins", o);
  EXPECT_EQ(big.glyphs.size(), plain.glyphs.size());  // the tags are not drawn
  EXPECT_GT(big.extent.x, plain.extent.x);
  EXPECT_GT(big.extent.y, plain.extent.y);
  EXPECT_EQ(text::StripMarkup("Get <size=40>50</size> coins"), "Get 50 coins");
  // A markup scale grows the marked sizes only.
  o.tag_scale = 2;
  text::Layout scaled = text::LayOut("Get <size=20>50</size> coins", o);
  EXPECT_FLOAT_EQ(scaled.extent.x, big.extent.x);
  EXPECT_FLOAT_EQ(text::LayOut("Get 50 coins", o).extent.x, plain.extent.x);
  o.tag_scale = 1;
  o.rich = false;
  EXPECT_GT(text::LayOut("<size=40>50</size>", o).glyphs.size(), 2u);
  o.rich = true;
  o.box = vec2(120, 100);
  text::Layout wrapped = text::LayOut("Watch ad to get fifty coins", o);
  EXPECT_GE(wrapped.lines, 2);
  EXPECT_LE(wrapped.extent.x, 120.5f);
  text::Layout cjk = text::LayOut("観看広告獲得金幣観看広告獲得金幣観看広告", o);
  EXPECT_GE(cjk.lines, 2);  // breaks between any two ideographs
  // But not before a closing mark: the character before it goes down with it.
  const float two = text::LayOut("広告", o).extent.x;
  o.box = vec2(two + 2, 100);
  const text::Layout marked = text::LayOut("広告！", o);
  ASSERT_EQ(marked.glyphs.size(), 3u);
  EXPECT_EQ(marked.lines, 2);
  EXPECT_LT(marked.glyphs[0].max.y, marked.glyphs[1].min.y);             // 広 | 告！
  EXPECT_NEAR(marked.glyphs[1].max.y, marked.glyphs[2].max.y, two / 4);  // 告 and ！ share a line
  o.box = vec2(120, 100);
  o.align = text::Align::UpperRight;
  float right = text::LayOut("Yes", o).glyphs.front().min.x;
  o.align = text::Align::UpperLeft;
  float left = text::LayOut("Yes", o).glyphs.front().min.x;
  EXPECT_GT(right, left + 50);
}

TEST(TextTest, CaretStopsStandBetweenTheGlyphsInEveryScriptAndLine) {
  text::Options o;
  o.size = 30;
  for (const char* s : {"Wil1", "猫ねこ子", "¿Año?"}) {
    SCOPED_TRACE(s);
    const text::Layout l = text::LayOut(s, o);
    ASSERT_EQ(l.carets.size(), l.glyphs.size() + 1);
    for (size_t i = 0; i < l.glyphs.size(); ++i) {
      // Before each glyph and after it, allowing for a bearing of a few units.
      EXPECT_LE(l.carets[i].top.x, l.glyphs[i].min.x + 1) << i;
      EXPECT_GE(l.carets[i + 1].top.x, l.glyphs[i].max.x - 1) << i;
      EXPECT_LT(l.carets[i + 1].top.x, l.glyphs[i].max.x + 0.3f * o.size) << i;
      EXPECT_LE(l.carets[i].top.y, l.glyphs[i].min.y);
      EXPECT_GE(l.carets[i].top.y + l.carets[i].height, l.glyphs[i].max.y);
    }
  }
  // A line break: the stop of the newline ends its line, the next starts the next line.
  const text::Layout two = text::LayOut("ab\ncd", o);
  ASSERT_EQ(two.carets.size(), 6u);
  EXPECT_GT(two.carets[2].top.x, two.carets[1].top.x);
  EXPECT_EQ(two.carets[2].top.y, 0);
  EXPECT_EQ(two.carets[3].top.x, 0);
  EXPECT_GT(two.carets[3].top.y, 0);
  // Wrapped: the space ends the first line, the next word starts the second.
  o.box = vec2(100, 200);
  const text::Layout wrapped = text::LayOut("abcd efgh", o);
  ASSERT_EQ(wrapped.lines, 2);
  EXPECT_GT(wrapped.carets[4].top.x, 0);
  EXPECT_EQ(wrapped.carets[4].top.y, 0);
  EXPECT_EQ(wrapped.carets[5].top.x, 0);
  EXPECT_GT(wrapped.carets[5].top.y, 0);
  EXPECT_EQ(wrapped.carets[9].top.y, wrapped.carets[5].top.y);
}

// A label with best fit takes the largest size, down to its smallest, at which its words fit
// its rectangle: one line across its width, or wrapped lines down its height.
TEST_F(UiTest, BestFitShrinksALongLabelIntoItsRectangle) {
  Object* c = Build(MakeCanvas("Canvas", 0, Json::parse(R"([
      {"name": "Line", "components": [{"type": "Rect", "size_delta": [300, 60]},
        {"type": "Text", "text": "Buy super paw strikes", "font_size": 40, "wrap": false, "best_fit": true}]},
      {"name": "Lines", "components": [{"type": "Rect", "size_delta": [300, 80]},
        {"type": "Text", "text": "Hold down the button for a lethal attack.", "font_size": 40, "best_fit": true}]},
      {"name": "Floor", "components": [{"type": "Rect", "size_delta": [60, 60]},
        {"type": "Text", "text": "Buy super paw strikes", "font_size": 40, "wrap": false, "best_fit": true,
         "min_size": 20}]},
      {"name": "Short", "components": [{"type": "Rect", "size_delta": [300, 60]},
        {"type": "Text", "text": "Yes", "font_size": 40, "best_fit": true}]}])")));
  Ui().Layout();
  auto layout = [&](const char* name) -> const text::Layout& {
    Text* t = c->Find(name)->Get<Text>();
    return t->GetLayout(c->Find(name)->Get<Rect>()->Size(), 1);
  };
  text::Options at40;
  at40.size = 40;
  ASSERT_GT(text::LayOut("Buy super paw strikes", at40).extent.x, 300);
  EXPECT_LE(layout("Line").extent.x, 300.5f);
  EXPECT_GT(layout("Line").extent.x, 250);  // no smaller than it needs
  EXPECT_EQ(layout("Lines").lines, 2);
  EXPECT_LE(layout("Lines").extent.y, 80.5f);
  // Never under its smallest size, even when it does not fit then.
  at40.size = 20;
  EXPECT_FLOAT_EQ(layout("Floor").extent.x, text::LayOut("Buy super paw strikes", at40).extent.x);
  at40.size = 40;
  EXPECT_FLOAT_EQ(layout("Short").extent.x, text::LayOut("Yes", at40).extent.x);
}

TEST(TextTest, AGlyphNoFontHasIsABoxLoggedOnce) {
  int warnings = 0;
  // The sink counts only warnings that name this code point, so other log lines don't disturb the
  // result. It refers to a local variable and must not stay installed after the test.
  LogSink old = SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning && line.find("U+F0123") != std::string_view::npos) ++warnings;
  });
  // The \U escape takes exactly eight hex digits, so the b after it is a letter of its own and the
  // text has three characters.
  const char* s = "a\U000F0123b";
  EXPECT_EQ(text::MissingGlyphs(s), std::vector<char32_t>{0xF0123});
  text::Options o;
  text::Layout l = text::LayOut(s, o);
  text::LayOut(s, o);
  // Put back before the ASSERT below, which may leave the function early.
  SetLogSink(old);
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_TRUE(l.glyphs[1].missing);
  EXPECT_GT(l.glyphs[1].max.x - l.glyphs[1].min.x, 1);
  // The character was met three times, once by MissingGlyphs and twice by LayOut, but is reported
  // once.
  EXPECT_EQ(warnings, 1);
}

// A best-fit text takes the largest size up to its own at which it fits its box, and no size
// under its least one; without best fit it runs over. At the pixel scales of 1280 x 720 and
// of 800 x 600.
TEST(TextTest, BestFitShrinksToTheBoxAndNoFurther) {
  test::Harness h;
  Object* o = h.Build(Json::parse(R"({"name": "Count", "components": [{"type": "Rect"},
      {"type": "Text", "font": "DejaVuSans.ttf", "font_size": 40, "wrap": false,
       "best_fit": true, "min_size": 16}]})"));
  Text& t = *o->Get<Text>();
  auto plain = [&](float size, float scale) {
    text::Options opt;
    opt.font = t.font;
    opt.size = size;
    opt.wrap = false;
    opt.pixel_scale = scale;
    return text::LayOut(t.text, opt).extent;
  };
  for (float scale : {1.0f, 0.7217f}) {
    SCOPED_TRACE(scale);
    const vec2 box(150, 60);
    t.text = "12";
    EXPECT_EQ(t.GetLayout(box, scale).extent, plain(40, scale)) << "fits as it is";
    t.text = "999999999";
    const vec2 fit = t.GetLayout(box, scale).extent;
    EXPECT_LE(fit.x, box.x);
    EXPECT_GT(fit.x, box.x * 0.9f) << "no smaller than it needs";
    EXPECT_EQ(t.GetLayout(vec2(40, 60), scale).extent, plain(16, scale)) << "the least size";
    t.best_fit = false;
    EXPECT_EQ(t.GetLayout(box, scale).extent, plain(40, scale));
    t.best_fit = true;
  }
}

}  // namespace
}  // namespace ps
