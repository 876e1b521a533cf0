#include "platform/app/input.h"

#include "support/harness.h"
#include "support/sdl_events.h"

namespace ps {
namespace {

using test::Axis;
using test::Button;
using test::Key;
using test::Mouse;
using test::Window;

// Records pause changes in the order they arrive, so that a repeated report would show up as an
// extra entry.
class Pauses : public Component {
 public:
  std::vector<bool> seen;
  void OnAppPause(bool paused) override { seen.push_back(paused); }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<Pauses>("Pauses"); }

class InputTest : public ::testing::Test {
 protected:
  // Feeds events as one frame's poll and returns the input the frame sees.
  const InputState& Feed(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) last_action_ = in_.Handle(h_.world(), e);
    in_.Update(h_.world());
    seen_ = h_.world().Input();
    h_.Step();  // the frame clears its edges
    return seen_;
  }
  test::Harness h_{{.test_types = RegisterTestTypes}};
  InputTranslator in_;
  InputState seen_;
  InputTranslator::Action last_action_ = InputTranslator::Action::None;
};

TEST_F(InputTest, KeysAndGamepadMakeTheStickAxes) {
  struct Case {
    std::vector<SDL_Event> events;
    float h, v;
    const char* what;
  } cases[] = {
      {{Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)}, 1, 0, "right arrow"},
      {{Key(SDL_KEYDOWN, SDL_SCANCODE_W)}, 1, 1, "and W: a full diagonal, not normalised"},
      {{Key(SDL_KEYUP, SDL_SCANCODE_RIGHT), Key(SDL_KEYDOWN, SDL_SCANCODE_A)}, -1, 1, "A and W"},
      {{Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)}, -1, 1, "A and left together stay at -1"},
      {{Key(SDL_KEYUP, SDL_SCANCODE_LEFT), Key(SDL_KEYUP, SDL_SCANCODE_A),
        Key(SDL_KEYUP, SDL_SCANCODE_W)},
       0,
       0,
       "all released"},
      {{Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767)},
       1,
       1,
       "stick right and up (SDL's y points down)"},
      {{Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), Axis(SDL_CONTROLLER_AXIS_LEFTY, 0)},
       0,
       0,
       "inside the dead zone"},
      {{Axis(SDL_CONTROLLER_AXIS_LEFTX, -16384)},
       -0.375f,
       0,
       "half left, rescaled past the dead zone"},
      {{Axis(SDL_CONTROLLER_AXIS_LEFTX, 0),
        Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
       0,
       -1,
       "d-pad down"},
      {{Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, 0, 0, "d-pad released"},
  };
  for (const Case& c : cases) {
    for (const SDL_Event& e : c.events) in_.Handle(h_.world(), e);
    in_.Update(h_.world());
    EXPECT_NEAR(h_.world().Input().horizontal, c.h, 1e-3f) << c.what;
    EXPECT_NEAR(h_.world().Input().vertical, c.v, 1e-3f) << c.what;
    h_.Step();
  }
}

TEST_F(InputTest, BackKeyIsAnEdgeAttackIsHeld) {
  EXPECT_TRUE(Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)}).back_down);
  EXPECT_FALSE(Feed({}).back_down) << "one frame only, though the key is still down";
  SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  repeat.key.repeat = 1;
  EXPECT_FALSE(Feed({repeat}).back_down) << "key repeat is no new press";
  // Escape has not been released at this point, so the gamepad's button makes an edge of its own
  // even while the key is held.
  EXPECT_TRUE(Feed({Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK)}).back_down);

  EXPECT_TRUE(Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)}).attack_held);
  EXPECT_TRUE(Feed({}).attack_held);
  EXPECT_FALSE(Feed({Key(SDL_KEYUP, SDL_SCANCODE_SPACE)}).attack_held);
  EXPECT_TRUE(Feed({Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)}).attack_held);
  EXPECT_FALSE(Feed({Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)}).attack_held);

  Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_F11)});
  EXPECT_EQ(last_action_, InputTranslator::Action::ToggleFullscreen);
  Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT)});
  EXPECT_EQ(last_action_, InputTranslator::Action::ToggleFullscreen);
  // Return without Alt is an ordinary key; this also shows that the action does not stick from the
  // event before.
  Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)});
  EXPECT_EQ(last_action_, InputTranslator::Action::None);
}

TEST_F(InputTest, ATapShorterThanAFrameIsOnePressInTheNextFrame) {
  struct Case {
    SDL_Event down, up;
    bool InputState::*pressed;
    const char* what;
  } cases[] = {
      {Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), Key(SDL_KEYUP, SDL_SCANCODE_SPACE),
       &InputState::attack_held, "Space"},
      {Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
       Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), &InputState::attack_held,
       "the gamepad's A"},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE),
       &InputState::back_down, "Escape"},
      {Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK),
       Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_BACK), &InputState::back_down,
       "the gamepad's back"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Feed({c.down, c.up}).*c.pressed) << c.what << ": down and up before the frame";
    EXPECT_FALSE(Feed({}).*c.pressed) << c.what << ": let go in the frame after";
  }
}

TEST_F(InputTest, TheWheelGivesWholeNotchesAndTextGoesNowhereWithoutAnEntry) {
  EXPECT_EQ(Feed({test::MouseWheel(1), test::MouseWheel(2)}).wheel, 3) << "summed over the frame";
  EXPECT_EQ(Feed({}).wheel, 0);
  EXPECT_EQ(Feed({test::MouseWheel(-1, true)}).wheel, -1) << "a flipped wheel as the user turns it";
  SDL_Event touch_wheel = test::MouseWheel(4);
  touch_wheel.wheel.which = SDL_TOUCH_MOUSEID;
  EXPECT_EQ(Feed({touch_wheel}).wheel, 0) << "a touch screen's own scrolling is no wheel";

  const InputState& in = Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_W), test::TextInput("w"),
                               Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)});
  EXPECT_TRUE(in.typing.empty());
  EXPECT_EQ(in.vertical, 1) << "without a focused entry the keys are game keys";
}

TEST_F(InputTest, MouseActsAsTheFirstTouch) {
  const PointerState& p =
      Feed({Mouse(SDL_MOUSEMOTION, 100, 50), Mouse(SDL_MOUSEBUTTONDOWN, 100, 50)}).pointer;
  EXPECT_TRUE(p.down);
  EXPECT_TRUE(p.pressed);
  EXPECT_EQ(p.touch_count, 1);
  EXPECT_EQ(p.position, vec2(100, 50));

  PointerState drag =
      Feed({Mouse(SDL_MOUSEMOTION, 110, 40), Mouse(SDL_MOUSEMOTION, 130, 45)}).pointer;
  EXPECT_TRUE(drag.down);
  EXPECT_FALSE(drag.pressed);
  // The pointer goes from (100, 50) by way of (110, 40) to (130, 45): (10, -10) plus (20, 5) makes
  // (30, -5).
  EXPECT_EQ(drag.delta, vec2(30, -5)) << "motion summed over the frame";

  PointerState up = Feed({Mouse(SDL_MOUSEBUTTONUP, 130, 45)}).pointer;
  EXPECT_FALSE(up.down);
  EXPECT_TRUE(up.released);
  EXPECT_EQ(up.touch_count, 0);
  EXPECT_FALSE(Feed({}).pointer.released);

  SDL_Event right = Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  right.button.button = SDL_BUTTON_RIGHT;
  // SDL can make mouse events out of touches and marks them with this id. Taking them in would
  // count the same finger twice.
  SDL_Event from_touch = Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  from_touch.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(Feed({right, from_touch}).pointer.down)
      << "right button and touch-made mouse events are no touch";
}

TEST_F(InputTest, FirstFingerLeadsAndCountsTouches) {
  // SDL gives finger positions as fractions of the window, so 0.5, 0.5 on the 1280 by 720 screen
  // is pixel (640, 360).
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  PointerState p =
      Feed({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)}).pointer;
  EXPECT_TRUE(p.pressed);
  EXPECT_EQ(p.position, vec2(640, 360));
  EXPECT_EQ(p.touch_count, 2);
  p = Feed({finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), finger(SDL_FINGERUP, 8, 0.2f, 0.2f)}).pointer;
  EXPECT_TRUE(p.down) << "the second finger neither moves nor ends the first touch";
  EXPECT_EQ(p.position, vec2(640, 360));
  EXPECT_EQ(p.touch_count, 1);
  // The position comes from the lifting event itself: 0.25 of 1280 is 320, although no motion
  // event went before it.
  p = Feed({finger(SDL_FINGERUP, 7, 0.25f, 0.5f)}).pointer;
  EXPECT_TRUE(p.released);
  EXPECT_EQ(p.position, vec2(320, 360));
}

TEST_F(InputTest, FocusAndMinimisePauseAndResume) {
  Object* o = h_.world().CreateObject("Listener");
  auto* pauses = o->Add<Pauses>();
  // No release event follows for the key or the button, so the loss of focus has to let go of
  // both.
  Feed({Key(SDL_KEYDOWN, SDL_SCANCODE_D), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
  const InputState& away =
      Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED)});
  EXPECT_EQ(away.horizontal, 0) << "keys held while leaving are let go";
  EXPECT_TRUE(away.pointer.released);
  Feed({Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)});
  // Four window events make two changes: losing focus and minimising count as one pause, restoring
  // and regaining focus as one resume.
  EXPECT_EQ(pauses->seen, (std::vector<bool>{true, false})) << "each change reported once";

  Feed({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)});
  EXPECT_EQ(h_.world().ScreenWidth(), 800);
  EXPECT_EQ(h_.world().ScreenHeight(), 600);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Feed({quit});
  EXPECT_EQ(last_action_, InputTranslator::Action::Quit);
}

}  // namespace
}  // namespace ps
