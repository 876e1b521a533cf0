// The special attack: the lock-on offers, charging, the dash, its pulses and time limit, the
// spin and the resume after a continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/floating_text.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

using test::CatRig;

// Offers its position to the cat every frame while `offering`, as a live enemy or coin does.
class Offerer : public Component {
 public:
  // Switched off by a test to end the offers while the object itself stays in the scene.
  bool offering = true;
  // An offer lasts only until the next frame step clears it, so it is repeated here each frame.
  // The cat is looked up anew each time, and a scene without one is simply skipped.
  void OnFrame() override {
    if (!offering) return;
    if (Object* c = Find("Cat"))
      if (Cat* cat = c->Get<Cat>()) cat->ChechSpecialAttackDistance(transform().Position());
  }
};

// Smallest angle between two headings, 0 to 180, whichever way round. Headings of 350 and 10
// differ by 340, which folds to 20.
float AngleDiff(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360 - d);
}

// Registers Offerer under the type name that the JSON in Offer() asks for; without it that object
// could not be built.
test::HarnessOptions Options() {
  return test::WithFixtureEnemies([](Registry& r) { r.AddComponent<Offerer>("Offerer"); });
}

class SpecialTest : public ::testing::Test {
 protected:
  // The prefab paths go in by reference and before the rig is built from this JSON. Index 2 is the
  // place of the Cat component in the fixture's list, so reordering that list breaks this. Each
  // test starts with three charges and one frame already run.
  SpecialTest() : h(Options()) {
    Json cat = test::FixtureCat();
    auto& c = cat["components"][2];
    c["LockonTextPrefab"] = "Prefabs/Ui/LockonText";
    c["UnlockTextPrefab"] = "Prefabs/Ui/UnlockText";
    c["SpecialFullParticle"] = "Prefabs/Particle/SpecialFullParticle";
    c["SpecialAttackParticle"] = "Prefabs/Particle/SpecialAttackParticle";
    c["CycloneAttackParticle"] = "Prefabs/Particle/CycloneAttackParticle";
    rig = test::BuildCatRig(h, cat);
    Params::AttackPowerCount = 3;
    h.Step();
  }
  Object* Offer(vec3 at) {
    return h.Build({{"name", "Offer"},
                    {"position", {at.x, at.y, at.z}},
                    {"components", {{{"type", "Offerer"}}}}});
  }
  // Holds the button until the gauge is full and one frame more (the full-charge decision).
  void ChargeFully() {
    // An ASSERT leaves only this helper, not the calling test, so a gauge that never fills shows
    // up as a failure here followed by failures in the test.
    rig.button->OnClickButtonDown();
    ASSERT_TRUE(h.StepUntil([&] { return rig.button->AttackPower == 1; }, 200));
    h.Step();
  }
  // Lets go at full charge; true once the cat has fired.
  bool Release() {
    // False means the cat stayed Normal for all three frames, which the unlock tests expect, so
    // the verdict is left to the caller.
    rig.button->OnClickButtonUp();
    return h.StepUntil([&] { return rig.cat->Mode != Cat::ModeType::Normal; }, 3);
  }
  Object* Volume(const char* name) { return rig.cat->object().Find(name); }
  Object* Marker() { return h.Find("Target"); }
  // Counts direct children of the battle canvas only. The name must include the "(Clone)" suffix
  // of an instantiated prefab.
  int Notices(const char* name) {
    int n = 0;
    for (Object* c : h.Find("CanvasGame")->Children()) n += c->Name() == name;
    return n;
  }
  // Declared before the rig so that it is built first and destroyed last: the rig points at
  // objects living in this harness's world.
  test::Harness h;
  CatRig rig;
};

// ---- The lock-on offer ----

TEST_F(SpecialTest, TheNearestOfTheOffersSinceTheLastStepIsKeptFirstWinningTies) {
  // No step may come between the offers, since a step clears them. The nearest so far goes 3, then
  // 2.06 from the third offer; the fourth is also 2.06 away and does not replace it, and neither
  // does the last at 2.5.
  Cat& cat = *rig.cat;
  vec3 p = cat.transform().Position();
  cat.ChechSpecialAttackDistance(p + vec3(3, 0, 0));      // ahead
  cat.ChechSpecialAttackDistance(p + vec3(0.5f, 4, 0));   // above: 4.03 away
  cat.ChechSpecialAttackDistance(p + vec3(-2, 0, 0.5f));  // behind: 2.06 away
  cat.ChechSpecialAttackDistance(p + vec3(0.5f, 0, 2));   // as near as the one behind
  cat.ChechSpecialAttackDistance(p + vec3(2.5f, 0, 0));
  EXPECT_TRUE(cat.SpecialAttackTarget);
  EXPECT_NEAR(cat.SpecialAttackPosition.x, p.x - 2, 1e-5f);
  EXPECT_FLOAT_EQ(cat.SpecialAttackPosition.y, 0.1f);
  EXPECT_NEAR(cat.SpecialAttackPosition.z, p.z + 0.5f, 1e-5f);
  EXPECT_NEAR(cat.SpecialAttackDistance, std::sqrt(4.25f), 1e-5f);
  h.Step();
  EXPECT_FALSE(cat.SpecialAttackTarget);  // cleared with every frame step
}

// One unit across and four up gives sqrt(1 + 16), about 4.12, for the first distance, and 1 for
// the second, which ignores height.
TEST_F(SpecialTest, AnOfferFromAboveCountsItsHeightButTheFlatDistanceIsOnTheGround) {
  Cat& cat = *rig.cat;
  vec3 p = cat.transform().Position();
  cat.ChechSpecialAttackDistance(p + vec3(1, 4, 0));
  EXPECT_NEAR(cat.SpecialAttackDistance, std::sqrt(17.0f), 1e-4f);
  EXPECT_NEAR(cat.SpecialAttackDistance2, 1, 1e-4f);
}

// ---- Charging ----

TEST_F(SpecialTest, ChargingTurnsToTheTargetShowsTheSpinningMarkerAndLocksOn) {
  Offer({0, 0, 6});  // straight up the screen; the cat faces +x
  rig.button->OnClickButtonDown();
  h.StepSeconds(0.5);
  EXPECT_TRUE(rig.Playing(Cat::AnimationKetsuWait00));
  EXPECT_LT(AngleDiff(rig.cat->transform().EulerAnglesWorld().y, 0), 1) << "faces the offer";
  ASSERT_TRUE(Marker()->ActiveSelf());
  EXPECT_LT(Distance(Marker()->transform().Position(), vec3(0, 0.1f, 6)), 1e-4f);
  // Flat on the ground, turning at 180 degrees a second.
  vec3 up = Marker()->Find("Ring")->transform().Rotation() * vec3(0, 1, 0);
  EXPECT_GT(up.y, 0.999f);
  vec3 f0 = Marker()->transform().Rotation() * vec3(1, 0, 0);
  // 15 frames are a quarter of a second, so 180 degrees a second gives 45.
  h.Step(15);
  vec3 f1 = Marker()->transform().Rotation() * vec3(1, 0, 0);
  // Rounding can push the dot product just past 1, where acos yields NaN; the clamp prevents that.
  EXPECT_NEAR(std::acos(std::clamp(glm::dot(f0, f1), -1.0f, 1.0f)) * kRad2Deg, 45, 0.5f);
  h.StepUntil([&] { return rig.button->AttackPower == 1; });
  h.Step();
  EXPECT_TRUE(rig.Playing(Cat::AnimationKetsuWait02));
  EXPECT_TRUE(rig.cat->SpecialFullParticleFlg);
  EXPECT_EQ(Notices("LockonText(Clone)"), 1);
  EXPECT_NE(rig.cat->object().Find("SpecialFullParticle(Clone)"), nullptr);
  auto* notice = h.Find("CanvasGame/LockonText(Clone)")->Get<LockonText>();
  EXPECT_LT(Distance(notice->Position, rig.cat->transform().Position() + vec3(0, 1.5f, 0)), 1e-4f);
  EXPECT_EQ(Params::AttackPowerCount, 3);  // spent only by the fire
  h.Step(30);
  EXPECT_EQ(Notices("LockonText(Clone)"), 1);  // decided once per charge
}

struct Unlock {
  const char* name;
  bool offer;
  int charges;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Unlock.
void PrintTo(const Unlock& u, std::ostream* os) {
  *os << (u.offer ? "a target offered" : "no target") << ", " << u.charges << " charges";
}

class UnlocksTest : public SpecialTest, public ::testing::WithParamInterface<Unlock> {};

// Each case lacks just one of the two conditions: three charges but no offer, or an offer but no
// charges. Either lack alone must refuse the lock-on.
TEST_P(UnlocksTest, WithoutATargetOrACharge) {
  if (GetParam().offer) Offer({5, 0, 0});
  // Replaces the fixture's three charges, and has to come before the charging, whose last frame
  // makes the decision.
  Params::AttackPowerCount = GetParam().charges;
  ChargeFully();
  EXPECT_EQ(Notices("UnlockText(Clone)"), 1);
  EXPECT_EQ(Notices("LockonText(Clone)"), 0);
  EXPECT_EQ(rig.button->AttackPower, 0);
  EXPECT_FALSE(rig.button->ButtonPress);  // held, but no longer charging
  // The button is still down here, so this shows that the emptied gauge does not start to refill
  // during the same press.
  h.Step(30);
  EXPECT_EQ(rig.button->AttackPower, 0);
  EXPECT_FALSE(Release());
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
  EXPECT_EQ(Params::AttackPowerCount, GetParam().charges);
}

INSTANTIATE_TEST_SUITE_P(Conditions, UnlocksTest,
                         ::testing::Values(Unlock{"NoOffer", false, 3}, Unlock{"NoCharge", true, 0}),
                         [](const ::testing::TestParamInfo<Unlock>& i) { return std::string(i.param.name); });

// ---- The dash ----

TEST_F(SpecialTest, FiringSpendsAChargeAndDashesAtTenUnitsASecondForOneSecondWithoutANecklace) {
  // Far enough that the target is never reached: one second at 10 units a second leaves about 30
  // units to go, so the slowing near a target plays no part.
  Offer({40, 0, 0});
  ChargeFully();
  vec3 start = rig.cat->transform().Position();
  ASSERT_TRUE(Release());
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Special);
  EXPECT_EQ(Params::AttackPowerCount, 2);
  EXPECT_TRUE(Params::isCatSpecial);
  EXPECT_EQ(h.Get<SoundController>("SoundController")->BgmPlay,
            SoundController::BgmPlayType::CatSpecial);
  EXPECT_TRUE(rig.Playing(Cat::AnimationAttackKetsu));
  EXPECT_NE(rig.cat->object().Find("SpecialAttackParticle(Clone)"), nullptr);
  int frames = 0;
  std::vector<int> pulses;
  while (rig.cat->Mode == Cat::ModeType::Special && frames < 200) {
    h.Step();
    ++frames;
    if (Volume("CatAttackSpecial")->ActiveSelf()) pulses.push_back(frames);
    // The gauge shows the time left, in the fired colour.
    if (rig.cat->Mode == Cat::ModeType::Special) {
      EXPECT_NEAR(h.Get<Slider>("CanvasGame/AttackPower/Slider")->value, rig.button->AttackPower, 1e-6f);
    }
  }
  EXPECT_NEAR(frames, 60, 1);
  // One frame every 0.2 s.
  ASSERT_GE(pulses.size(), 4u);
  // 0.2 s is 12 frames, so pulses fall on frames 12, 24, 36 and 48. A fifth would fall on frame
  // 60, where the dash ends, so only four are required.
  for (size_t i = 0; i < pulses.size(); ++i) EXPECT_EQ(pulses[i], 12 * static_cast<int>(i + 1));
  float moved = rig.cat->transform().Position().x - start.x;
  EXPECT_NEAR(moved, 10, 0.35f);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::CycloneInit);
  EXPECT_FALSE(Volume("CatAttackSpecial")->ActiveSelf());
  EXPECT_FALSE(Params::isCatSpecial);
  EXPECT_EQ(h.Get<SoundController>("SoundController")->BgmPlay, SoundController::BgmPlayType::Main);
  EXPECT_EQ(rig.button->AttackPower, 0);
  EXPECT_FALSE(h.Find("CanvasGame/AttackPower/Slider/Fill Area/Fill")->ActiveSelf());
  h.StepSeconds(0.5);  // the dash effect shrinks away
  EXPECT_EQ(rig.cat->object().Find("SpecialAttackParticle(Clone)"), nullptr);
}

struct Necklace {
  int no;
  double seconds;
};
void PrintTo(const Necklace& n, std::ostream* os) {
  *os << "necklace " << n.no << ", " << n.seconds << " s";
}

class DashLengthTest : public SpecialTest, public ::testing::WithParamInterface<Necklace> {};

// The number -1 stands for no necklace and fits the same sum: -1 + 2 is 1 second, and 15 + 2 is
// 17.
TEST_P(DashLengthTest, IsTheNecklacesNumberPlusTwoSecondsWhileTargetsKeepOffering) {
  Params::NecklaceNo = GetParam().no;
  Object* target = Offer({4, 0, 0});
  ChargeFully();
  // Taken before the release, so the frames Release() needs count too; the tolerance of 0.06 s
  // covers just over three frames.
  double fired = h.world().Time();
  ASSERT_TRUE(Release());
  // The target keeps running away from the cat.
  h.StepUntil(
      [&] {
        // The condition runs every frame and also moves the target, keeping it 5 units from the
        // cat so that the dash can end only by its time limit. The longest case needs about 1020
        // frames, well under the 2000 allowed.
        target->transform().SetPosition(rig.cat->transform().Position() + vec3(5, 0, 0));
        return rig.cat->Mode != Cat::ModeType::Special;
      },
      2000);
  EXPECT_NEAR(h.world().Time() - fired, GetParam().seconds, 0.06);
}

INSTANTIATE_TEST_SUITE_P(Necklaces, DashLengthTest,
                         ::testing::Values(Necklace{-1, 1}, Necklace{0, 2}, Necklace{15, 17}),
                         [](const ::testing::TestParamInfo<Necklace>& i) {
                           // Test names may not contain a minus sign, so -1 is spelled as a word.
                           return i.param.no < 0 ? std::string("None") : "Necklace" + std::to_string(i.param.no);
                         });

TEST_F(SpecialTest, NearTheTargetTheDashSlowsToThreeAndStopsTurningWithinHalfAUnit) {
  // Allows a dash of 5 seconds, so the 70 or so frames below end long before the time limit.
  Params::NecklaceNo = 3;
  Offer({2, 4, 0});  // a flier 4 above, 2 ahead on the ground
  ChargeFully();
  ASSERT_TRUE(Release());
  float x0 = rig.cat->transform().Position().x;
  h.Step(10);
  // Ten frames at 3 units a second make 0.5; at the full 10 they would make about 1.67. The
  // slowing therefore goes by the ground distance of 2, not by the 4 units of height.
  EXPECT_NEAR(rig.cat->transform().Position().x - x0, 10 * 3.0f / 60, 0.02f);
  h.Step(60);
  // It ends up circling close by, never further than it could step past.
  EXPECT_LT(Distance(vec3(rig.cat->transform().Position().x, 0, rig.cat->transform().Position().z),
                     vec3(2, 0, 0)),
            1);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Special);
}

TEST_F(SpecialTest, WhenTheOffersStopTheDashRunsStraightOnAndEndsAfterHalfASecond) {
  // Allows 12 seconds, so an end after half a second can only come from the missing offers.
  Params::NecklaceNo = 10;
  Object* target = Offer({0, 0, 8});
  ChargeFully();
  // The lock-on is already decided by now, so the release still fires and spends a charge. The two
  // steps let the last offer be cleared.
  target->Get<Offerer>()->offering = false;  // gone before the release
  h.Step(2);
  ASSERT_TRUE(Release());
  EXPECT_EQ(Params::AttackPowerCount, 2);
  vec3 start = rig.cat->transform().Position();
  vec3 ahead = rig.cat->transform().Forward();
  int frames = 0;
  while (rig.cat->Mode == Cat::ModeType::Special && frames < 100) {
    h.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 31, 1);  // a little over 0.5 s without an offer
  vec3 moved = rig.cat->transform().Position() - start;
  // Projected on the starting direction, so any turn would shorten the result. For 31 frames it is
  // about 5.17.
  EXPECT_NEAR(glm::dot(moved, ahead), 10 * static_cast<float>(frames) / 60, 0.1f);
  EXPECT_FALSE(Marker()->ActiveSelf());
}

// ---- The spin ----

TEST_F(SpecialTest, TheSpinTurnsOnceInHalfASecondWithItsVolumeOnThenTheCatIsNormal) {
  // Enters the spin directly, without a charge or a dash before it.
  rig.cat->Mode = Cat::ModeType::CycloneInit;
  float last = rig.cat->transform().EulerAnglesWorld().y;
  h.Step();
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Cyclone);
  EXPECT_TRUE(Volume("CatAttackCyclone")->ActiveSelf());
  EXPECT_NE(rig.cat->object().Find("CycloneAttackParticle(Clone)"), nullptr);
  float turned = 0;
  int frames = 0;
  while (rig.cat->Mode == Cat::ModeType::Cyclone && frames < 100) {
    h.Step();
    ++frames;
    float y = rig.cat->transform().EulerAnglesWorld().y;
    // Sums the wrapped change of each frame, 12 degrees, because the heading jumps at 360 and is
    // back at its starting value after a full turn.
    turned += WrapAngle(y - last);
    last = y;
    if (frames == 15) {
      EXPECT_NEAR(turned, 180, 0.5f);
    }
  }
  EXPECT_EQ(frames, 30);
  EXPECT_NEAR(turned, 360, 0.5f);
  EXPECT_EQ(rig.cat->Mode, Cat::ModeType::Normal);
  EXPECT_FALSE(Volume("CatAttackCyclone")->ActiveSelf());
  EXPECT_TRUE(rig.Playing(Cat::AnimationWait00));
}

TEST_F(SpecialTest, APressDuringTheDashIsKeptUntilTheCatIsNormalAndThenDropped) {
  Offer({30, 0, 0});
  ChargeFully();
  ASSERT_TRUE(Release());
  h.Step(10);
  h.Tap("CanvasGame/Joybutton");
  h.Step(5);
  EXPECT_TRUE(rig.button->ButtonDown);  // kept while the cat is not Normal
  h.StepUntil([&] { return rig.cat->Mode == Cat::ModeType::Normal; });
  EXPECT_FALSE(rig.button->ButtonDown);
  // One more frame, in which a press that had survived would have started an attack or begun to
  // fill the gauge.
  h.Step();
  EXPECT_FALSE(rig.cat->AttackNow);
  EXPECT_EQ(rig.button->AttackPower, 0);
}

}  // namespace
}  // namespace ps
