// The cat's walk, facing, idle clips and camera, its chain of paw clips, the hit windows and
// the combo settlement.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/cat_attack.h"
#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

using test::CatRig;

// Counts the starts of a clip since recording began. Stop events name the clip as well and would
// otherwise be counted.
int CountSounds(test::Harness& h, const std::string& clip) {
  int n = 0;
  for (const AudioEvent& e : h.world().GetSystem<AudioSystem>()->Recorder()->Events())
    if (e.clip == clip && e.kind != AudioEvent::Stop) ++n;
  return n;
}

float Yaw(const Cat& c) { return c.transform().EulerAnglesWorld().y; }

float AngleDiff(float a, float b) {
  // Takes the shorter way round the circle: 359.9 and 0 differ by 359.9 at first, and 360 - 359.9
  // gives 0.1. Without this the cases facing yaw 0 could fail on a tiny overshoot.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

struct Stick {
  const char* name;
  float h, v;
  float yaw;  // the facing it settles on
};
void PrintTo(const Stick& s, std::ostream* os) { *os << s.name; }

class StickTableTest : public ::testing::TestWithParam<Stick> {};

TEST_P(StickTableTest, MovesAtSixUnitsASecondPerAxisAndFacesTheStick) {
  const Stick& s = GetParam();
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  vec3 start = rig.cat->transform().Position();
  h.SetStick(s.h, s.v);
  // Sixty frames are one second, so the distance on each axis equals the speed times the stick: 6
  // for a full stick, 3 for half.
  h.Step(60);
  vec3 moved = rig.cat->transform().Position() - start;
  EXPECT_NEAR(moved.x, 6 * s.h, 0.02f);
  EXPECT_NEAR(moved.z, 6 * s.v, 0.02f);
  EXPECT_NEAR(moved.y, 0, 0.02f);
  EXPECT_LT(AngleDiff(Yaw(*rig.cat), s.yaw), 0.5f) << Yaw(*rig.cat);
  EXPECT_TRUE(rig.Playing(Cat::AnimationWalk));
  // The clip's speed doesn't follow the stick: the half-pressed case expects 1.25 as well.
  EXPECT_FLOAT_EQ(rig.anim->Speed(Cat::Clip(Cat::AnimationWalk)), 1.25f);
  // The camera follows, on the side the cat faces, once its drift there has ended.
  h.SetStick(0, 0);
  // Just over the two seconds the camera's drift may take, with the stick released so that the cat
  // stands still.
  h.StepSeconds(2.1);
  // The side is worked out from the measured yaw, not from the table, because the case facing 180
  // may settle a little to either side of the limit.
  EXPECT_FLOAT_EQ(rig.cat->CameraXpos, Yaw(*rig.cat) > 180 ? 2.5f : -2.5f);
  vec3 cam = h.Find("Main Camera Game")->transform().Position();
  vec3 p = rig.cat->transform().Position();
  // The offset is subtracted: a cat facing right has -2.5, which puts the camera 2.5 units to its
  // right.
  EXPECT_NEAR(cam.x, p.x - rig.cat->CameraXpos, 1e-4f);
  EXPECT_NEAR(cam.z, p.z - 11, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Sticks, StickTableTest,
                         ::testing::Values(Stick{"Right", 1, 0, 90}, Stick{"Up", 0, 1, 0},
                                           Stick{"Left", -1, 0, 270}, Stick{"HalfDown", 0, -0.5f, 180},
                                           Stick{"Diagonal", 1, 1, 45}),
                         [](const ::testing::TestParamInfo<Stick>& i) { return std::string(i.param.name); });

TEST(CatWalkTest, BothAxesFullMoveAboutEightAndAHalfUnitsASecond) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  vec3 start = rig.cat->transform().Position();
  h.SetStick(1, 1);
  h.Step(60);
  // The axes are added without normalising, so the length is the root of 36 + 36, about 8.485.
  EXPECT_NEAR(glm::length(rig.cat->transform().Position() - start), 8.485f, 0.03f);
}

TEST(CatWalkTest, AQuarterOfTheSpeedWhileAPawClipPlays) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  vec3 start = rig.cat->transform().Position();
  h.SetStick(1, 0);
  h.Tap("CanvasGame/Joybutton");
  h.Step(12);  // 0.2 s of the 0.4 s clip
  EXPECT_TRUE(rig.cat->AttackNow);
  // 0.2 s at a quarter of 6 units a second is 0.3 units.
  EXPECT_NEAR(rig.cat->transform().Position().x - start.x, 0.2f * 6 / 4, 0.01f);
  // The stick is still held when the clip ends, so the walk clip has to come back without new
  // input.
  h.StepUntil([&] { return !rig.cat->AttackNow; });
  EXPECT_TRUE(rig.Playing(Cat::AnimationWalk));
}

TEST(CatWalkTest, TheStickReadsNothingWhilePausedOrAfterTheStageIsCleared) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  vec3 start = rig.cat->transform().Position();
  float idle = rig.cat->WaitAnimationCnt;
  h.SetStick(1, 1);
  // Frames still run at scale 0, so the 30 steps below do reach the cat. It has to ignore the held
  // stick and leave its idle time untouched.
  World::SetTimeScale(0);
  h.Step(30);
  EXPECT_EQ(rig.cat->InputX, 0);
  EXPECT_EQ(rig.cat->transform().Position(), start);
  EXPECT_EQ(rig.cat->WaitAnimationCnt, idle);  // nothing advances
  // The scale is shared by the whole world class and not tied to this cat, so it is put back
  // before the second half.
  World::SetTimeScale(1);
  Params::isStageClear = true;
  // The stick is still held, yet the cat counts as standing. 5.5 s takes it past the 5 s mark into
  // wait01, which shows that the idle time runs.
  h.StepSeconds(5.5);
  EXPECT_NEAR(glm::length(rig.cat->transform().Position() - start), 0, 1e-3f);
  EXPECT_TRUE(rig.Playing(Cat::AnimationWait01));  // standing, through its idle clips
}

TEST(CatIdleTest, TheIdleClipsFollowTheTimeSpentStanding) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  struct Stage {
    double at;
    int playing;
  };
  // wait01 (1.2 s) then wait02 from just after 5 s; roll_up (1.2 s) then wait03 from 10 s.
  const Stage stages[] = {{1, Cat::AnimationWait00},  {5.5, Cat::AnimationWait01},
                          {6.5, Cat::AnimationWait02}, {10.5, Cat::AnimationRollUp},
                          {11.5, Cat::AnimationWait03}, {20, Cat::AnimationWait03}};
  for (const Stage& s : stages) {
    // The table holds absolute times, so this steps by what is left: from 1 to 5.5 it is 4.5 s.
    // Nothing is stepped before the loop, so the idle time and the world time start together.
    h.StepSeconds(s.at - h.world().Time());
    EXPECT_TRUE(rig.Playing(s.playing)) << "at " << s.at << " s: " << Cat::Clip(s.playing);
  }
  // The time runs on through all the idle clips and isn't reset when one follows another.
  EXPECT_GT(rig.cat->WaitAnimationCnt, 19.9f);
  h.SetStick(0, 1);
  h.Step();
  // One frame of stick input is enough to start the idle time over.
  EXPECT_EQ(rig.cat->WaitAnimationCnt, 0);
}

TEST(CatCameraTest, DriftsInTwoSecondsToTheSideTheCatFaces) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  EXPECT_TRUE(rig.cat->CameraAngleLeft);
  EXPECT_FLOAT_EQ(rig.cat->CameraXpos, -2.5f);
  h.SetStick(-1, 0);  // turns to yaw 270
  // Ten frames are enough to turn the cat past yaw 180 and start the drift, but far too few to
  // finish it.
  h.Step(10);
  h.SetStick(0, 0);
  EXPECT_FALSE(rig.cat->CameraAngleLeft);
  // Strictly between the two ends, so the camera has left one side without jumping to the other.
  float mid = rig.cat->CameraXpos;
  EXPECT_GT(mid, -2.5f);
  EXPECT_LT(mid, 2.5f);
  h.StepSeconds(2);
  EXPECT_FLOAT_EQ(rig.cat->CameraXpos, 2.5f);
  vec3 cam = h.Find("Main Camera Game")->transform().Position();
  EXPECT_NEAR(cam.x, rig.cat->transform().Position().x - 2.5f, 1e-4f);
  EXPECT_NEAR(cam.y, 11.5f, 1e-4f);
}

// ---- Paw attacks ----

struct Press {
  // Stays -1 when none of the four paw clips plays after the press.
  int clip;
  int count;
};

// The clip each press starts and the chain count after it, pressing every 0.1 s.
std::vector<Press> Chain(test::Harness& h, CatRig& rig, int presses) {
  std::vector<Press> out;
  const int columns[] = {Cat::AnimationAttackL, Cat::AnimationAttackR, Cat::AnimationAttackUpL,
                         Cat::AnimationAttackUpR};
  for (int i = 0; i < presses; ++i) {
    h.Tap("CanvasGame/Joybutton");
    h.Step();
    // Read one frame after the tap, when the press has been handled but the next one hasn't been
    // made.
    Press p{-1, rig.cat->AttackAnimationCnt};
    for (int c : columns)
      if (rig.Playing(c)) p.clip = c;
    out.push_back(p);
    // With the step above this makes six frames, or 0.1 s, from press to press. That is well
    // inside the 0.4 s clip, so the chain isn't broken between presses.
    h.Step(5);
  }
  return out;
}

TEST(CatPawTest, AChainPlaysThreeLeftThreeRightThenAlternatesAndCountsToSeven) {
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  h.Step();
  const int L = Cat::AnimationAttackL, R = Cat::AnimationAttackR;
  std::vector<Press> got = Chain(h, rig, 10);
  // The count climbs to 7 and then swings between 6 and 7, with right at 6 and left at 7. Presses
  // 7 to 10 therefore go left, right, left, right, however long the chain gets.
  const Press want[] = {{L, 1}, {L, 2}, {L, 3}, {R, 4}, {R, 5},
                        {R, 6}, {L, 7}, {R, 6}, {L, 7}, {R, 6}};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].clip, want[i].clip) << "press " << i + 1;
    EXPECT_EQ(got[i].count, want[i].count) << "press " << i + 1;
  }
  // Presses 1, 2, 3, 7 and 9 are left and 4, 5, 6, 8 and 10 are right, which makes five of each
  // sound.
  EXPECT_EQ(CountSounds(h, "se_cat_attack1"), 5);
  EXPECT_EQ(CountSounds(h, "se_cat_attack2"), 5);
  // Once no paw clip plays the chain starts again.
  h.StepUntil([&] { return !rig.cat->AttackNow; });
  // One more frame after AttackNow falls, so that the count is back at 0 and the idle clip has
  // taken over.
  h.Step();
  EXPECT_EQ(rig.cat->AttackAnimationCnt, 0);
  EXPECT_TRUE(rig.Playing(Cat::AnimationWait00));
  EXPECT_EQ(Chain(h, rig, 1)[0].clip, L);
}

TEST(CatPawTest, AnEnemyAboveTurnsThePawsUpwardAndOpensTheTopWindow) {
  test::Harness h(test::WithFixtureEnemies());
  CatRig rig = test::BuildCatRig(h);
  test::BuildFixtureEnemy(h, "MouseBalloonZacoS(Clone)", "", {0.4f, 1.8f, 0});
  // Gives the sensor above the cat time to notice the enemy before the first press chooses its
  // clip.
  h.Step(2);
  std::vector<Press> got = Chain(h, rig, 4);
  // The upward clips follow the same count as the forward ones: the first press is left, the
  // fourth right.
  EXPECT_EQ(got[0].clip, Cat::AnimationAttackUpL);
  EXPECT_EQ(got[3].clip, Cat::AnimationAttackUpR);
  // The last press was six frames ago, half of its window, so the volume it opened is still on.
  EXPECT_TRUE(rig.cat->object().Find("CatAttackTop")->ActiveSelf());
  EXPECT_FALSE(rig.cat->object().Find("CatAttackForword")->ActiveSelf());
}

// The top sensor is heard only in the physics steps, 60 a second; a faster display has frames
// between them, and a press in one of those still sees what the last step saw.
class TopSensorFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(TopSensorFrameRateTest, EveryPressWithAnEnemyAboveThrowsTheUpwardPaw) {
  const int fps = GetParam();
  test::HarnessOptions options = test::WithFixtureEnemies();
  options.delta = 1.0 / fps;
  test::Harness h(options);
  CatRig rig = test::BuildCatRig(h);
  Object* enemy = test::BuildFixtureEnemy(h, "MouseBalloonZacoS(Clone)", "", {0.4f, 1.8f, 0});
  h.StepSeconds(0.1);
  int between_steps = 0;
  for (int press = 1; press <= 24; ++press) {
    const int steps = CatAttackTopSensor::PhysicsSteps(h.world());
    h.Tap("CanvasGame/Joybutton");
    h.Step();
    between_steps += CatAttackTopSensor::PhysicsSteps(h.world()) == steps;
    EXPECT_TRUE(rig.Playing(Cat::AnimationAttackUpL) || rig.Playing(Cat::AnimationAttackUpR))
        << "press " << press;
    EXPECT_TRUE(rig.cat->object().Find("CatAttackTop")->ActiveSelf()) << "press " << press;
    h.Step(7);  // 7 frames apart: the presses fall on every frame between two steps
  }
  if (fps > 60) {
    EXPECT_GT(between_steps, 0) << "no press fell in a frame without a physics step";
  }
  // Once a step has seen the enemy gone, the paw goes forward again.
  enemy->transform().SetPosition({0.4f, 8, 0});
  h.StepSeconds(0.5);
  h.Tap("CanvasGame/Joybutton");
  h.Step();
  EXPECT_TRUE(rig.Playing(Cat::AnimationAttackL) || rig.Playing(Cat::AnimationAttackR));
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, TopSensorFrameRateTest,
                         ::testing::Values(60, 120, 144, 240),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST(CatPawTest, APressMakesTheAttackEffectOnTheCatRaisedForTheTopVolume) {
  test::Harness h(test::WithFixtureEnemies());
  Json cat = test::FixtureCat();
  cat["components"][2]["AttackParticle"] = "Prefabs/Particle/AttackParticle";
  CatRig rig = test::BuildCatRig(h, cat);
  h.Step();
  h.Tap("CanvasGame/Joybutton");
  h.Step();
  Object* fx = rig.cat->object().Find("AttackParticle(Clone)");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().LocalPosition(), vec3(0));
  // Removed so that the lookup after the second press can't return the first effect.
  Destroy(fx);
  test::BuildFixtureEnemy(h, "MouseBirdS(Clone)", "", {0.4f, 1.8f, 0});
  h.Step(2);
  h.Tap("CanvasGame/Joybutton");
  h.Step();
  fx = rig.cat->object().Find("AttackParticle(Clone)");
  ASSERT_NE(fx, nullptr);
  // Raised by 0.7 in the cat's own space, while the effect for the forward volume sits at 0.
  EXPECT_LT(Distance(fx->transform().LocalPosition(), vec3(0, 0.7f, 0)), 1e-5f);
  EXPECT_LT(Angle(fx->transform().LocalRotation(), kIdentity), 1e-3f);
  h.StepSeconds(1);
  EXPECT_EQ(rig.cat->object().Find("AttackParticle(Clone)"), nullptr) << "it ends by itself";
}

// ---- Hit windows ----

class HitWindowTest : public ::testing::Test {
 protected:
  HitWindowTest() : h(test::WithFixtureEnemies()) {
    rig = test::BuildCatRig(h);
    // Starts 6 units away, out of the forward volume's reach, so that a test decides when it
    // enters.
    enemy = test::BuildFixtureEnemy(h, "MouseZacoS(Clone)", "MouseZaco", {6, 0.5f, 0});
    h.Step();
  }
  Object* Forward() { return rig.cat->object().Find("CatAttackForword"); }
  // A world position, so it lies in front only while the cat stands where the rig put it.
  void PutEnemyInFront() { enemy->transform().SetPosition({1, 0.5f, 0}); }
  test::Harness h;
  CatRig rig;
  Object* enemy = nullptr;
};

TEST_F(HitWindowTest, TheForwardVolumeIsOnForTwelveFramesAndHitsWhatEntersMeanwhile) {
  // Any value but 0 would do: it shows that the press clears the count left by the window before.
  Params::ComboCheckCount = 5;
  h.Tap("CanvasGame/Joybutton");
  h.Step();
  EXPECT_EQ(Params::ComboCheckCount, 0);
  EXPECT_TRUE(Forward()->ActiveSelf());
  h.Step(5);
  PutEnemyInFront();  // 0.1 s after the press
  // Frame 11 after the press, the last one with the volume on. The single step below is the
  // twelfth and closes it.
  h.Step(5);
  EXPECT_TRUE(Forward()->ActiveSelf());
  EXPECT_EQ(test::HitsOf(*enemy).paw, 1);
  h.Step();
  EXPECT_FALSE(Forward()->ActiveSelf());  // closed 0.2 s after the press
  EXPECT_EQ(Params::ComboCount, 1);
  h.Step(10);
  EXPECT_EQ(test::HitsOf(*enemy).paw, 1);  // once per entry
}

TEST_F(HitWindowTest, WhatEntersAfterTheWindowClosedIsNotHitAndTheMissEndsTheCombo) {
  // A combo to lose: a window that closes with no hit sets it back to 0 instead of adding 0 to it.
  Params::ComboCount = 8;
  h.Tap("CanvasGame/Joybutton");
  h.Step(12);
  EXPECT_FALSE(Forward()->ActiveSelf());
  PutEnemyInFront();
  h.Step(10);
  EXPECT_EQ(test::HitsOf(*enemy).paw, 0);
  EXPECT_EQ(Params::ComboCount, 0);
  EXPECT_FALSE(h.Find("CanvasGame/Combo/Slider/Fill Area/Fill")->ActiveSelf());
}

TEST_F(HitWindowTest, AnEnemyAlreadyInsideIsHitWhenTheVolumeOpensAndAgainAtTheNextPress) {
  PutEnemyInFront();
  // The enemy overlaps the volume for three frames while it is off, so nothing is counted until a
  // press switches it on.
  h.Step(3);
  EXPECT_EQ(test::HitsOf(*enemy).paw, 0);  // the volume is off
  h.Tap("CanvasGame/Joybutton");
  h.Step(6);
  EXPECT_EQ(test::HitsOf(*enemy).paw, 1);
  // The settlement has to come before the count is cleared, or the first hit would be lost: 0 + 1
  // makes 1 here, and the reopened window adds another for 2.
  h.Tap("CanvasGame/Joybutton");  // reopens the open window: settles, then a new entry
  h.Step();
  EXPECT_EQ(Params::ComboCount, 1);
  h.Step(12);
  EXPECT_EQ(test::HitsOf(*enemy).paw, 2);
  EXPECT_EQ(Params::ComboCount, 2);
}

TEST_F(HitWindowTest, APressWithAnEnemyAboveOpensTheTopWindowBesideTheOpenForwardOne) {
  Params::ComboCount = 5;
  Params::AttackPowerCount = 0;
  h.Tap("CanvasGame/Joybutton");  // forward, at frame 1
  h.Step(3);
  // Counted for the forward window, but the press at frame 6 clears it again, so these 2 hits
  // don't reach the combo.
  Params::ComboCheckCount = 2;
  enemy->transform().SetPosition({0.4f, 1.8f, 0});  // into the top sensor
  h.Step(2);
  h.Tap("CanvasGame/Joybutton");  // top, at frame 6
  h.Step();
  Object* top = rig.cat->object().Find("CatAttackTop");
  EXPECT_TRUE(top->ActiveSelf());
  EXPECT_TRUE(Forward()->ActiveSelf());
  EXPECT_EQ(Params::ComboCheckCount, 0);
  h.Step(2);
  Params::ComboCheckCount = 3;
  // The forward window opened at frame 1 and closes at 12, adding the 3 now in the count: 5 + 3 =
  // 8. The top window has its own twelve frames from 6.
  h.Step(4);  // frame 12: the forward window settles the count as it is now
  EXPECT_FALSE(Forward()->ActiveSelf());
  EXPECT_TRUE(top->ActiveSelf());
  EXPECT_EQ(Params::ComboCount, 8);
  // Settling doesn't clear the count, so the same 3 is added once more: 8 + 3 = 11, which also
  // grants the charge.
  h.Step(5);  // frame 17: the top window settles the same count again
  EXPECT_FALSE(top->ActiveSelf());
  EXPECT_EQ(Params::ComboCount, 11);
  EXPECT_EQ(Params::AttackPowerCount, 1);
}

// ---- Combo settlement ----

struct Settlement {
  const char* name;
  int combo, hits;
  int want_combo;
  int charges;  // granted
  bool gauge;
  // Read only when the gauge is shown.
  float value;
};
void PrintTo(const Settlement& s, std::ostream* os) { *os << s.name; }

class ComboSettlementTest : public ::testing::TestWithParam<Settlement> {};

TEST_P(ComboSettlementTest, AddsTheHitsAndChargesOnlyAtElevenTwentyOneAndSoOn) {
  const Settlement& s = GetParam();
  test::Harness h;
  CatRig rig = test::BuildCatRig(h);
  Params::ComboCount = s.combo;
  // Starts above 0, so a settlement that wrongly took charges away would show too.
  Params::AttackPowerCount = 4;
  h.Step();
  h.Tap("CanvasGame/Joybutton");
  h.Step();
  // Has to follow the press and its step, since the press sets the count to 0.
  Params::ComboCheckCount = s.hits;  // what the enemies counted in the window
  // With the step after the tap this is frame 12, when the window closes and settles.
  h.Step(11);
  EXPECT_FALSE(rig.cat->object().Find("CatAttackForword")->ActiveSelf());
  EXPECT_EQ(Params::ComboCount, s.want_combo);
  EXPECT_EQ(Params::AttackPowerCount, 4 + s.charges);
  EXPECT_EQ(CountSounds(h, "se_cat_combo_inc"), s.charges);
  EXPECT_EQ(Params::ComboCheckCount, s.hits);  // the settlement leaves it
  EXPECT_EQ(h.Find("CanvasGame/Combo/Slider/Fill Area/Fill")->ActiveSelf(), s.gauge);
  if (s.gauge) {
    EXPECT_NEAR(h.Get<Slider>("CanvasGame/Combo/Slider")->value, s.value, 1e-6f);
  }
}

// A charge needs the combo to land exactly on 11, 21 and so on: 10 + 1 grants one, while 9 + 3 =
// 12 and 15 + 10 = 25 pass over the mark and don't. A combo of 1 grants nothing. The gauge shows
// (combo - 1) modulo 10 in ninths, so 25 gives 4/9, and it is hidden at 1, 11 and 21.
INSTANTIATE_TEST_SUITE_P(
    Windows, ComboSettlementTest,
    ::testing::Values(Settlement{"TenPlusOne", 10, 1, 11, 1, false, 0},
                      Settlement{"NinePlusThreeSkipsEleven", 9, 3, 12, 0, true, 1 / 9.0f},
                      Settlement{"FirstHit", 0, 1, 1, 0, false, 0},
                      Settlement{"NineteenPlusTwo", 19, 2, 21, 1, false, 0},
                      Settlement{"FifteenPlusTen", 15, 10, 25, 0, true, 4 / 9.0f},
                      Settlement{"TwoPlusThree", 2, 3, 5, 0, true, 4 / 9.0f},
                      Settlement{"NoHitEndsTheCombo", 7, 0, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<Settlement>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace ps
