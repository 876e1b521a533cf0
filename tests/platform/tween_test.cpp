/*
 * Checks the tween functions by running them in a test world and reading back either the transform
 * or the calls a probe component received. The easing curves are tested on their own first. The
 * fixture tests then make an object, start a tween on it and step the clock to chosen moments.
 * Callbacks named by string in the tween arguments reach the probe through the method names it
 * registers. The later rotation tests compare angles modulo a full turn, and the last one runs at
 * its own frame rate without the fixture.
 */
#include "platform/anim/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace ps {
namespace {

// Counts the named callbacks it receives.
class TweenProbe : public Component {
 public:
  int done = 0;
  std::vector<float> values;
  void Done() { ++done; }
  void Value(float v) { values.push_back(v); }
  // The tests name these methods by string in on_update and on_complete, so the strings here and
  // there must stay the same.
  static void Describe(TypeBuilder<TweenProbe>& t) {
    t.Method("Done", &TweenProbe::Done).Method("Value", &TweenProbe::Value);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<TweenProbe>("TweenProbe"); }

struct EaseCase {
  const char* name;
  float t;
  float expected;
};

TEST(EaseTest, StandardValuesAndExactEnds) {
  // The values follow from the curves' formulas: easeOutExpo at 0.5 is 1 - 2^-5 = 0.96875, and
  // easeInBounce at 0.5 is 1 - 0.765625 = 0.234375. In-out curves meet at 0.5 at half time, so
  // 0.25 is the point that tells quad (0.125), cubic (0.0625) and expo (0.015625) apart.
  const EaseCase cases[] = {
      {"linear", 0.5f, 0.5f},
      {"easeInQuad", 0.5f, 0.25f},
      {"easeOutQuad", 0.5f, 0.75f},
      {"easeInOutQuad", 0.25f, 0.125f},
      {"easeInOutQuad", 0.75f, 0.875f},
      {"easeInCubic", 0.5f, 0.125f},
      {"easeOutCubic", 0.5f, 0.875f},
      {"easeInOutCubic", 0.25f, 0.0625f},
      {"easeInQuart", 0.5f, 0.0625f},
      {"easeOutQuart", 0.5f, 0.9375f},
      {"easeInQuint", 0.5f, 0.03125f},
      {"easeOutQuint", 0.5f, 0.96875f},
      {"easeInSine", 0.5f, 0.2928932f},
      {"easeOutSine", 0.5f, 0.7071068f},
      {"easeInOutSine", 0.5f, 0.5f},
      {"easeInExpo", 0.5f, 0.03125f},
      {"easeOutExpo", 0.5f, 0.96875f},
      {"easeInOutExpo", 0.25f, 0.015625f},
      {"easeInCirc", 0.5f, 0.1339746f},
      {"easeOutCirc", 0.5f, 0.8660254f},
      {"easeInBounce", 0.5f, 0.234375f},
      {"easeOutBounce", 0.5f, 0.765625f},
      {"easeOutBounce", 0.9f, 0.988125f},
      {"easeInBack", 0.5f, -0.0876975f},
      {"easeOutBack", 0.5f, 1.0876975f},
      {"easeOutElastic", 0.5f, 1.015625f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(tween::IsEaseName(c.name));
    EXPECT_NEAR(tween::Ease(c.name, c.t), c.expected, 1e-5f);
    // The ends are compared exactly, unlike the middle: a tween has to land on its target with no
    // rounding left over.
    EXPECT_EQ(tween::Ease(c.name, 0), 0.0f);
    EXPECT_EQ(tween::Ease(c.name, 1), 1.0f);
  }
  // The back eases leave the range on their way.
  EXPECT_LT(tween::Ease("easeInBack", 0.2f), 0);
  // The curve 2.70158 t^3 - 1.70158 t^2 has climbed back to about 0.78 here.
  EXPECT_GT(tween::Ease("easeInBack", 0.95f), 0.7f);
  EXPECT_GT(tween::Ease("easeOutBack", 0.7f), 1);
}

class TweenTest : public ::testing::Test {
 protected:
  // The probe is added to every object so that a "Done" or "Value" callback has a receiver.
  Object* Make(const char* name) {
    Object* o = h.world().CreateObject(name);
    o->Add<TweenProbe>();
    return o;
  }
  test::Harness h{{.test_types = RegisterTestTypes}};
};

TEST_F(TweenTest, ValueTweenUsesTheDefaultEaseEndsExactlyAndCompletesOnce) {
  Object* o = Make("A");
  tween::Args a;
  a.time = 0.5f;
  a.on_update = "Value";
  a.on_complete = "Done";
  tween::ValueTo(*o, 0.375f, 0, a);
  // Half of the 0.5 s: about 0.375 * 0.03125 = 0.0117 is left to go.
  h.StepSeconds(0.25);
  auto* p = o->Get<TweenProbe>();
  ASSERT_FALSE(p->values.empty());
  // easeOutExpo: past 96% of the way at half time.
  EXPECT_NEAR(p->values.back(), 0.375f * (1 - tween::Ease("easeOutExpo", 0.5f)), 1e-3f);
  // Runs to 0.75 s, well past the end, so a second completion or a late update would show up
  // below.
  h.StepSeconds(0.5);
  EXPECT_EQ(p->values.back(), 0.0f);
  EXPECT_EQ(p->done, 1);
  EXPECT_EQ(tween::CountOn(*o), 0);
}

TEST_F(TweenTest, PingPongScaleReturnsToItsStartAfterTwoLegs) {
  Object* o = Make("Mark");
  tween::Args a;
  a.time = 0.5f;
  a.ease = "easeOutBack";
  a.loop = tween::LoopType::PingPong;
  a.on_complete = "Done";
  tween::ScaleTo(*o, vec2(1.25f), a);  // x and y; z kept
  // Set after the tween was started, so z can only stay 3 if the tween writes x and y alone.
  o->transform().SetLocalScale(vec3(1, 1, 3));
  h.StepSeconds(0.5);
  EXPECT_NEAR(o->transform().LocalScale().x, 1.25f, 1e-3f);
  h.StepSeconds(0.25);
  // The way back replays the curve in reverse: half way it is 1 + 0.25 * 1.0877 = 1.272. Easing
  // afresh from 1.25 down to 1 would give about 0.978 and fail the lower bound.
  float mid = o->transform().LocalScale().y;
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 1.3f);
  h.StepSeconds(0.25);
  EXPECT_NEAR(o->transform().LocalScale().x, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(o->transform().LocalScale().z, 3);
  h.StepSeconds(2);
  EXPECT_EQ(o->Get<TweenProbe>()->done, 0);  // endless
  EXPECT_EQ(tween::CountOn(*o), 1);
}

TEST_F(TweenTest, DestroyedObjectsTweenNeverCompletes) {
  Object* o = Make("Dialog");
  Object* other = Make("Owner");
  int calls = 0;
  tween::Args a;
  a.time = 0.4f;
  a.on_complete = "Done";
  // The receiver of "Done" is a second object that stays alive, so a missing call is due to the
  // tweened object's end and not to a lost receiver.
  a.on_complete_target = Handle<Object>(other);
  a.complete = [&] { ++calls; };
  tween::ScaleTo(*o, vec3(0), a);
  h.StepSeconds(0.2);
  h.world().Destroy(o);
  h.StepSeconds(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other->Get<TweenProbe>()->done, 0);
}

TEST_F(TweenTest, TweensRunSideBySideAndStopAllEndsThemWithoutCompletions) {
  Object* o = Make("Line");
  int calls = 0;
  tween::Args move;
  move.time = 1;
  move.ease = "linear";
  move.local = true;
  move.complete = [&] { ++calls; };
  // The copy carries the same completion callback, so calls would count the end of either tween.
  tween::Args scale = move;
  scale.delay = 0.5f;
  tween::MoveTo(*o, vec3(10, 0, 0), move);
  tween::ScaleTo(*o, vec3(3), scale);
  h.StepSeconds(0.75);
  EXPECT_NEAR(o->transform().LocalPosition().x, 7.5f, 0.2f);
  EXPECT_NEAR(o->transform().LocalScale().x, 1.5f, 0.1f);  // a quarter on after its delay
  tween::StopAll(*o);
  vec3 p = o->transform().LocalPosition();
  h.StepSeconds(1);
  EXPECT_EQ(o->transform().LocalPosition(), p);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tween::CountOn(*o), 0);
}

TEST_F(TweenTest, StandsStillAtTimeScaleZeroAndRotatesTheShortWay) {
  Object* o = Make("Hand");
  o->transform().SetLocalEulerAngles(vec3(0, 0, 350));
  tween::Args a;
  a.time = 1;
  a.ease = "linear";
  tween::RotateTo(*o, vec3(0, 0, 10), a);
  // The time scale is static and shared by all worlds, so it is put back to 1 before anything else
  // steps.
  World::SetTimeScale(0);
  h.Step(30);
  World::SetTimeScale(1);
  EXPECT_NEAR(o->transform().LocalEulerAngles().z, 350, 1e-3f);
  h.StepSeconds(0.5);
  EXPECT_NEAR(o->transform().LocalEulerAngles().z, 0, 0.5f);  // through 360, not back through 180
}

}  // namespace
}  // namespace ps

namespace ps {
namespace {

// An angle difference folded into (-180, 180].
float AngleGap(float a, float b) {
  // fmod keeps the sign of a - b, so d lies between -360 and 360 and one correction is enough: 359
  // against 1 gives 358, then -2.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// One rotation to play, with the angles to expect at moments counted from its start, in rising
// order because the world only steps forward.
struct TurnCase {
  const char* what;
  float start;   // z at the start
  float amount;  // the target, or the amount for a turn by
  bool by;
  float time;
  tween::LoopType loop;
  std::vector<std::pair<double, float>> expected;  // (seconds, z read back)
};

TEST_F(TweenTest, RotationsTurnTheWayWritten) {
  // Expected angles are start plus speed times time, brought into 0..360. The first case turns
  // -180 degrees a second, so 3.25 s gives -585, which reads as 135. The last turns 360 a second
  // and restarts after 2 s, so 2.5 s gives 45 + 180 = 225.
  const TurnCase cases[] = {
      // 180 degrees a second backwards, for ever.
      {"to -720000 over 4000 s, looping", 0, -720000, false, 4000, tween::LoopType::Loop,
       {{0.5, 270}, {1, 180}, {1.5, 90}, {2, 0}, {3.25, 135}}},
      {"to 360: one whole turn", 0, 360, false, 1, tween::LoopType::None,
       {{0.25, 90}, {0.5, 180}, {0.75, 270}, {2, 0}}},
      {"to 270 goes up, not back 90", 0, 270, false, 1, tween::LoopType::None,
       {{0.5, 135}, {2, 270}}},
      {"by -90 from 30", 30, -90, true, 1, tween::LoopType::None, {{0.5, 345}, {2, 300}}},
      {"by 720 from 45, looping", 45, 720, true, 2, tween::LoopType::Loop,
       {{0.25, 135}, {2.5, 225}}},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Make("Picture");
    o->transform().SetLocalEulerAngles(vec3(0, 0, c.start));
    tween::Args a;
    a.time = c.time;
    a.ease = "linear";
    a.loop = c.loop;
    if (c.by)
      tween::RotateBy(*o, vec3(0, 0, c.amount), a);
    else
      tween::RotateTo(*o, vec3(0, 0, c.amount), a);
    double start = h.world().Time();
    for (auto [seconds, z] : c.expected) {
      // Steps to a moment measured from the start, so errors don't add up over the list. The 1e-9
      // keeps a rounding remainder from asking for a further frame; at 180 degrees a second the
      // 0.05 tolerance is only about 0.3 ms.
      h.StepSeconds(start + seconds - h.world().Time() - 1e-9);
      EXPECT_NEAR(AngleGap(o->transform().LocalEulerAngles().z, z), 0, 0.05f) << "at " << seconds;
    }
    h.world().DestroyNow(o);
  }
}

// At 144 frames a second the picture turns by the same small step every frame.
TEST(TweenFrameRateTest, AFastDisplayTurnsTheLongLoopSteadily) {
  test::Harness h{{.delta = 1.0 / 144}};
  Object* o = h.world().CreateObject("Spinner");
  tween::Args a;
  a.time = 4000;
  a.ease = "linear";
  a.loop = tween::LoopType::Loop;
  tween::RotateTo(*o, vec3(0, 0, -720000), a);
  // The first frame is taken before the comparison begins, so each difference lies between two
  // frames of the running tween.
  h.Step();
  float previous = o->transform().LocalEulerAngles().z;
  for (int i = 0; i < 300; ++i) {
    h.Step();
    float z = o->transform().LocalEulerAngles().z;
    // 180 degrees a second over 144 frames is 1.25 a frame. The 300 frames cover more than a full
    // turn, and AngleGap keeps the step at -1.25 where the angle wraps from near 0 to near 360.
    ASSERT_NEAR(AngleGap(z, previous), -1.25f, 0.01f) << "frame " << i;
    previous = z;
  }
}

}  // namespace
}  // namespace ps
