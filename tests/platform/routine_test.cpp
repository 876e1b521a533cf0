#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace ps {
namespace {

class Waiter : public Component {
 public:
  std::vector<std::uint64_t> marks;
  Routine WaitFor(double seconds) {
    marks.push_back(world().FrameCount());
    co_await WaitSeconds(seconds);
    marks.push_back(world().FrameCount());
  }
  Routine Frames() {
    co_await NextFrame();
    marks.push_back(world().FrameCount());
    co_await NextFrame();
    marks.push_back(world().FrameCount());
  }
  bool flag = false;
  Routine Until() {
    co_await WaitUntil([this] { return flag; });
    marks.push_back(world().FrameCount());
  }
  Routine Inner() {
    co_await NextFrame();
    marks.push_back(100 + world().FrameCount());
  }
  Routine Outer() {
    co_await Inner();
    marks.push_back(200 + world().FrameCount());
  }
  static std::vector<int>& Trace() {
    static std::vector<int> t;
    return t;
  }
  Routine SelfDestroy() {
    co_await NextFrame();
    world().Destroy(&object());
    Trace().push_back(1);  // runs on until the next wait
    co_await NextFrame();
    Trace().push_back(2);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<Waiter>("Waiter"); }

struct WaitCase {
  double delta;
  float scale;
  double seconds;
  int frames;  // frames until the wait ends; -1 never (within 600)
};

// "60 fps, time scale 0.5, wait 1 s"; as a test name "Fps60_Scale0_5_Wait1s".
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << std::lround(1 / c.delta) << " fps, time scale " << Number(c.scale) << ", wait "
      << Number(c.seconds) << " s";
}
std::string CaseName(const ::testing::TestParamInfo<WaitCase>& info) {
  const WaitCase& c = info.param;
  std::string name = "Fps" + std::to_string(std::lround(1 / c.delta)) + "_Scale" + Number(c.scale) +
                     "_Wait" + Number(c.seconds) + "s";
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

class WaitSecondsTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSecondsTest, EndsAtTheFirstFrameWithEnoughGameTime) {
  const WaitCase& c = GetParam();
  test::Harness h({.delta = c.delta, .test_types = RegisterTestTypes});
  auto* w = h.world().CreateObject("w")->Add<Waiter>();
  h.Step(1);
  World::SetTimeScale(c.scale);
  w->StartRoutine(w->WaitFor(c.seconds));
  int frames = 0;
  while (w->marks.size() < 2 && frames < 600) {
    h.Step(1);
    ++frames;
  }
  EXPECT_EQ(w->marks.size() < 2 ? -1 : frames, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    FrameRatesAndScales, WaitSecondsTest,
    ::testing::Values(WaitCase{1.0 / 60, 1.0f, 1.0, 60}, WaitCase{1.0 / 60, 0.5f, 1.0, 120},
                      WaitCase{1.0 / 60, 0.0f, 1.0, -1}, WaitCase{1.0 / 30, 1.0f, 0.5, 15},
                      WaitCase{1.0 / 60, 1.0f, 0.0, 1}, WaitCase{1.0 / 60, 1.0f, 1.5, 90}),
    CaseName);

TEST(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  auto* w = h.world().CreateObject("w")->Add<Waiter>();
  w->StartRoutine(w->WaitFor(1));
  EXPECT_EQ(w->marks.size(), 1u);
}

TEST(RoutineTest, NextFrameRunsAtTimeScaleZero) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  auto* w = h.world().CreateObject("w")->Add<Waiter>();
  World::SetTimeScale(0);
  w->StartRoutine(w->Frames());
  h.Step(2);
  EXPECT_EQ(w->marks, (std::vector<std::uint64_t>{1, 2}));
}

TEST(RoutineTest, UntilAndNestedRoutines) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  auto* w = h.world().CreateObject("w")->Add<Waiter>();
  w->StartRoutine(w->Until());
  h.Step(3);
  EXPECT_TRUE(w->marks.empty());
  w->flag = true;
  h.Step(1);
  EXPECT_EQ(w->marks, (std::vector<std::uint64_t>{4}));
  w->marks.clear();
  w->StartRoutine(w->Outer());
  h.Step(3);
  ASSERT_EQ(w->marks.size(), 2u);
  EXPECT_EQ(w->marks[0], 105u);
  EXPECT_GT(w->marks[1], 205u);
}

TEST(RoutineTest, DestroyingTheOwnerEndsThem) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  Object* o = h.world().CreateObject("w");
  auto* w = o->Add<Waiter>();
  w->StartRoutine(w->WaitFor(0.5));
  w->StartRoutine(w->Frames());
  EXPECT_EQ(h.world().RoutineCount(), 2u);
  h.world().Destroy(o);
  EXPECT_EQ(h.world().RoutineCount(), 0u);
  h.Step(60);
}

TEST(RoutineTest, AnOwnerDestroyedFromItsRoutineRunsToTheNextWaitOnly) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  auto* w = h.world().CreateObject("w")->Add<Waiter>();
  Waiter::Trace().clear();
  w->StartRoutine(w->SelfDestroy());
  h.Step(3);
  EXPECT_EQ(Waiter::Trace(), (std::vector<int>{1}));
}

TEST(RoutineTest, DeactivationEndsThemAndStopRoutineEndsOne) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  Object* o = h.world().CreateObject("w");
  auto* w = o->Add<Waiter>();
  RoutineId a = w->StartRoutine(w->WaitFor(10));
  w->StartRoutine(w->WaitFor(10));
  w->StopRoutine(a);
  EXPECT_EQ(h.world().RoutineCount(), 1u);
  o->SetActive(false);
  EXPECT_EQ(h.world().RoutineCount(), 0u);
  EXPECT_FALSE(w->StartRoutine(w->WaitFor(1)));  // not on an inactive object
}

}  // namespace
}  // namespace ps
