// The attack button: presses, the hold, the charge gauge and its colours.
#include "battle/joybutton.h"

#include <gtest/gtest.h>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "support/cat_fixture.h"
#include "support/sdl_events.h"
#include "support/window_input.h"

namespace ps {
namespace {

// The button and its gauge without a cat: the button then behaves as with a cat in Normal.
class JoybuttonAloneTest : public ::testing::Test {
 protected:
  // Builds the cat's surroundings without the cat, so the button's own timing is tested with
  // nothing else acting on it.
  JoybuttonAloneTest() {
    test::BuildCatSurroundings(h);
    button = h.Get<Joybutton>("CanvasGame/Joybutton");
  }
  Object* Fill() { return h.Find("CanvasGame/AttackPower/Slider/Fill Area/Fill"); }
  Color FillColor() { return Fill()->Get<Image>()->color; }
  float Gauge() { return h.Get<Slider>("CanvasGame/AttackPower/Slider")->value; }
  test::Harness h;
  Joybutton* button = nullptr;
};

TEST_F(JoybuttonAloneTest, HoldingFillsTheGaugeInTwoAndAQuarterSecondsThenReleaseFires) {
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(Fill()->ActiveSelf());
  EXPECT_EQ(FillColor(), Joybutton::kChargingColor);
  button->OnClickButtonDown();
  // The button grows inside the press call itself, before any frame has run.
  EXPECT_EQ(button->object().transform().LocalScale(), vec3(1.1f, 1.1f, 1));
  h.Step(60);
  // A full charge takes 2.25 s, or 135 frames, so 60 frames give 60 / 135, about 0.444.
  EXPECT_NEAR(button->AttackPower, 1 / 2.25f, 1e-4f);
  EXPECT_FLOAT_EQ(Gauge(), button->AttackPower);
  EXPECT_TRUE(Fill()->ActiveSelf());
  EXPECT_EQ(FillColor(), Joybutton::kChargingColor);
  EXPECT_TRUE(button->ButtonPress);
  EXPECT_FALSE(button->ButtonDown);  // a pulse of one frame
  h.Step(74);  // a frame short of 2.25 s
  EXPECT_LT(button->AttackPower, 1);
  // The 135th frame completes the charge, and the fill changes to its full colour in that same
  // frame.
  h.Step();
  EXPECT_EQ(button->AttackPower, 1);
  EXPECT_EQ(FillColor(), Joybutton::kFullColor);
  EXPECT_FALSE(button->ButtonDown2);
  button->OnClickButtonUp();
  EXPECT_EQ(button->object().transform().LocalScale(), vec3(1));
  h.Step();
  // Letting go restores the size at once, but the fire pulse and the fired colour come with the
  // next frame.
  EXPECT_TRUE(button->ButtonDown2);
  EXPECT_EQ(FillColor(), Joybutton::kFiredColor);
}

TEST_F(JoybuttonAloneTest, ATapGoesThroughTheButtonsPointerEvents) {
  h.Tap("CanvasGame/Joybutton");
  // The press is still reported after the finger has gone, until the next step, so a tap shorter
  // than a frame is not lost.
  EXPECT_TRUE(button->ButtonDown);
  EXPECT_FALSE(button->ButtonPress);
  EXPECT_EQ(button->object().transform().LocalScale(), vec3(1));
  h.Step();
  EXPECT_FALSE(button->ButtonDown);
  EXPECT_EQ(button->AttackPower, 0);
  EXPECT_FALSE(Fill()->ActiveSelf());
}

TEST_F(JoybuttonAloneTest, APressWhilePausedOrAfterTheClearChangesNothing) {
  // Stopped game time has to block both ways in, the pointer events and a direct call of the
  // handler.
  World::SetTimeScale(0);
  h.Tap("CanvasGame/Joybutton");
  button->OnClickButtonDown();
  EXPECT_FALSE(button->ButtonDown);
  EXPECT_FALSE(button->ButtonPress);
  EXPECT_EQ(button->object().transform().LocalScale(), vec3(1));
  World::SetTimeScale(1);
  button->OnClickButtonDown();
  h.Step(30);
  Params::isStageClear = true;
  float level = button->AttackPower;
  // Once the stage is cleared even the release is ignored: the button stays pressed and enlarged,
  // and its charge stays where it was.
  button->OnClickButtonUp();
  EXPECT_TRUE(button->ButtonPress);
  EXPECT_EQ(button->object().transform().LocalScale(), vec3(1.1f, 1.1f, 1));
  h.Step(30);
  EXPECT_EQ(button->AttackPower, level);  // nor is the gauge redrawn
}

TEST_F(JoybuttonAloneTest, TheKeyboardsAttackButtonPressesItToo) {
  h.SetAttackHeld(true);
  h.Step();
  // The key is read during the step, so its pulse appears after this frame and is gone after the
  // next, when the gauge has begun to fill.
  EXPECT_TRUE(button->ButtonDown);  // for the cat's step of the next frame
  EXPECT_TRUE(button->ButtonPress);
  h.Step();
  EXPECT_FALSE(button->ButtonDown);
  EXPECT_GT(button->AttackPower, 0);
  h.SetAttackHeld(false);
  h.Step();
  EXPECT_FALSE(button->ButtonPress);
  // Letting go of the key takes two frames to show in full: the first ends the press, the second
  // empties the gauge.
  h.Step();
  EXPECT_EQ(button->AttackPower, 0);
}

// With the cat.

TEST(JoybuttonTest, TenSpaceTapsShorterThanAFrameFromTheWindowGiveTenPaws) {
  test::Harness h;
  test::BuildCatRig(h);
  test::WindowInput window(h);
  if (!window.Opened()) GTEST_SKIP() << "no window here: " << window.Error();
  h.Step();
  for (int tap = 0; tap < 10; ++tap) {
    window.Push(test::Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    window.Push(test::Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
    window.Frame(30);
  }
  EXPECT_EQ(h.OneShots("se_cat_attack1") + h.OneShots("se_cat_attack2"), 10);
}

int Stops(test::Harness& h, const std::string& clip) {
  int n = 0;
  // The recorder holds all events so far, starts as well as stops, so the kind is checked along
  // with the clip.
  for (const AudioEvent& e : h.world().GetSystem<AudioSystem>()->Recorder()->Events())
    if (e.clip == clip && e.kind == AudioEvent::Stop) ++n;
  return n;
}

TEST(JoybuttonTest, LettingGoBeforeFullChargeDropsItAndStopsTheChargeSound) {
  test::Harness h;
  test::CatRig rig = test::BuildCatRig(h);
  h.Step();
  rig.button->OnClickButtonDown();
  // Stops at the first level of at least 0.99, which is frame 134 of 135 (about 0.993), one frame
  // short of a full charge.
  h.StepUntil([&] { return rig.button->AttackPower >= 0.99f; });
  ASSERT_LT(rig.button->AttackPower, 1);
  EXPECT_TRUE(rig.Playing(Cat::AnimationKetsuWait02));
  rig.button->OnClickButtonUp();
  h.Step();
  EXPECT_EQ(rig.button->AttackPower, 0);
  // No fire pulse follows a release before full charge; the collected charge is simply dropped.
  EXPECT_FALSE(rig.button->ButtonDown2);
  EXPECT_GE(Stops(h, "se_cat_special_charge_purin"), 1);
  EXPECT_FALSE(h.Find("CanvasGame/AttackPower/Slider/Fill Area/Fill")->ActiveSelf());
  h.Step(2);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
}

TEST(JoybuttonTest, WhileTheCatIsHurtEverythingIsReset) {
  test::Harness h;
  test::CatRig rig = test::BuildCatRig(h);
  h.Step();
  rig.button->OnClickButtonDown();
  h.Step(30);
  rig.cat->Mode = Cat::ModeType::Damage;
  rig.cat->Power = 0;  // knocked out: stays hurt
  h.Step();
  EXPECT_FALSE(rig.button->ButtonPress);
  EXPECT_FALSE(rig.button->ButtonDown);
  EXPECT_EQ(rig.button->AttackPower, 0);
  EXPECT_FALSE(h.Find("CanvasGame/AttackPower/Slider/Fill Area/Fill")->ActiveSelf());
  // A new press is refused as long as the cat is in Damage, so no charge can build up while it is
  // down.
  rig.button->OnClickButtonDown();
  h.Step();
  EXPECT_FALSE(rig.button->ButtonPress);
}

}  // namespace
}  // namespace ps
