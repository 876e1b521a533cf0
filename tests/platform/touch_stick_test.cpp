// The on-screen move stick: a press on its ring and a drag give the stick axes of the knob's
// offset, added to the keys' axes and clamped, held while the touch stays still, and let go
// with the touch; a press beside it changes nothing.
#include "platform/ui/touch_stick.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/app/input.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

// The ring is 200 pixels across with its centre here (a 1280 x 720 screen), so the knob
// reaches 60 pixels out.
constexpr vec2 kCentre(240, 560);

Json StickCanvas() {
  return Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "CanvasScaler", "reference_resolution": [1280, 720]}, {"type": "Rect"}],
    "children": [{"name": "Stick", "components": [
        {"type": "Rect", "anchored_position": [-400, -200], "size_delta": [200, 200]},
        {"type": "Image"}, {"type": "TouchStick"}],
      "children": [{"name": "Knob", "components": [{"type": "Rect", "size_delta": [80, 80]},
          {"type": "Image", "raycast_target": false}]}]}]})");
}

struct DragCase {
  const char* name;
  vec2 drag;  // screen pixels from the centre (y down)
  vec2 keys;  // the axes the keys give
  vec2 axes;  // what the frame's input holds then
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class TouchStickTest : public ::testing::TestWithParam<DragCase> {
 protected:
  TouchStickTest() {
    h.Build(StickCanvas());
    stick = h.Get<TouchStick>("Canvas/Stick");
  }
  vec2 Axes() { return vec2(h.world().Input().horizontal, h.world().Input().vertical); }
  vec2 Knob() { return h.Find("Canvas/Stick/Knob")->Get<Rect>()->anchored_position; }
  PointerState& Pointer() { return h.world().Input().pointer; }

  test::Harness h;
  TouchStick* stick = nullptr;
};

void ExpectAxes(const vec2& got, const vec2& want, const char* when) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << when;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << when;
}

TEST_P(TouchStickTest, DragGivesTheKnobsOffsetOnTopOfTheKeys) {
  const DragCase& c = GetParam();
  h.SetStick(c.keys.x, c.keys.y);
  h.Step();
  PressPointer(Pointer(), kCentre, 1);
  h.Step();
  ASSERT_TRUE(stick->Held());
  ExpectAxes(Axes(), c.keys, "pressed at the centre");

  MovePointer(Pointer(), kCentre + c.drag);
  h.Step();
  ExpectAxes(Axes(), c.axes, "dragged");
  ExpectAxes(Knob(), stick->Axes() * 60.0f, "the knob stands at the offset");
  h.Step(5);
  ExpectAxes(Axes(), c.axes, "held still");

  ReleasePointer(Pointer(), kCentre + c.drag, 0);
  h.Step();
  EXPECT_FALSE(stick->Held());
  ExpectAxes(Axes(), c.keys, "let go: the keys' axes again");
  EXPECT_EQ(Knob(), vec2(0));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, TouchStickTest,
    ::testing::Values(DragCase{"Right", {30, 0}, {0, 0}, {0.5f, 0}},
                      DragCase{"UpPastTheRing", {0, -120}, {0, 0}, {0, 1}},
                      DragCase{"DiagonalInside", {30, 30}, {0, 0}, {0.5f, -0.5f}},
                      DragCase{
                          "DiagonalPastTheRing", {100, -100}, {0, 0}, {0.70710677f, 0.70710677f}},
                      DragCase{"WithTheKeysClamped", {30, 0}, {0.8f, 0}, {1, 0}},
                      DragCase{"AgainstTheKeys", {-30, 0}, {1, 0.5f}, {0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchStickPressTest, APressBesideTheRingTakesNothing) {
  test::Harness h;
  h.Build(StickCanvas());
  PressPointer(h.world().Input().pointer, kCentre + vec2(130, 0), 1);
  h.Step();
  MovePointer(h.world().Input().pointer, kCentre);
  h.Step();
  EXPECT_FALSE(h.Get<TouchStick>("Canvas/Stick")->Held());
  EXPECT_EQ(h.world().Input().horizontal, 0);
  EXPECT_EQ(h.world().Input().vertical, 0);
}

}  // namespace
}  // namespace ps
