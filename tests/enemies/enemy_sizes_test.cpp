// Every kind's template at each of its sizes: the numbers the size scales at the start step,
// scaled once (the same after the pop-in), the size it pops in to, counted as a target and
// hittable. A kind that scales differently has its own values in the table; what a kind
// shows besides, whatever its size, is its own check.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "battle/enemy_hit.h"
#include "core/params.h"
#include "enemies/boss_pattern.h"
#include "enemies/mouse_ball.h"
#include "enemies/mouse_balloon_zaco.h"
#include "enemies/mouse_bird.h"
#include "enemies/mouse_box.h"
#include "enemies/mouse_daruma.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_hoping_zaco.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "enemies/mouse_zaco.h"
#include "platform/physics/physics.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

// What the size scales; a number a kind does not have is empty.
struct Numbers {
  float power = 0;  // hit points (of one block, for the tower)
  std::optional<int> coin;
  std::optional<float> move, angle, attack_distance;
};
constexpr std::nullopt_t kNone = std::nullopt;

// An enemy's numbers as its class holds them, and the hit points it has now.
struct Reading {
  Numbers numbers;
  float hit_points = 0;
};

template <typename T>
std::optional<Reading> ReadAs(Object& o) {
  const T* e = o.Get<T>();
  if (!e) return std::nullopt;
  Reading r{.numbers = {.power = e->PowerValue}, .hit_points = e->Power};
  if constexpr (requires { e->Coin; }) r.numbers.coin = e->Coin;
  if constexpr (requires { e->MoveSpeed; }) r.numbers.move = e->MoveSpeed;
  if constexpr (requires { e->AngleSpeed; }) r.numbers.angle = e->AngleSpeed;
  if constexpr (requires { e->AttackDistance; }) r.numbers.attack_distance = e->AttackDistance;
  return r;
}

struct Row;
struct Kind {
  const char* stem;  // the templates' names without the size
  std::optional<Reading> (*read)(Object&);
  // What the kind shows once popped in, whatever its size; may spawn more of its own.
  void (*check)(test::EnemyBattle&, Object&, const Row&) = nullptr;
  const char* tag = "Enemy";
  const char* hit_part = nullptr;  // the child the cat's hits land on, if not the enemy itself
};

struct Row {
  const Kind* kind;
  const char* size;  // "S", "M" or "L"
  Numbers numbers;
  float scale;
  std::string Template() const { return std::string(kind->stem) + size; }
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.Template(); }

// ---- The kinds' own checks ----

void Flies(test::EnemyBattle&, Object& o, const Row&) {
  EXPECT_FALSE(o.Get<MouseBird>()->rig.body->UseGravity());
}

void WaitsPinned(test::EnemyBattle&, Object& o, const Row&) {
  const auto& p = *o.Get<MousePunching>();
  EXPECT_FALSE(p.rig.body->UseGravity());
  EXPECT_TRUE(p.rig.Playing("mouse_punching_wait"));
}

void StandsWhole(test::EnemyBattle&, Object& o, const Row&) {
  EXPECT_EQ(o.Get<MouseDaruma>()->PowerCnt, 5);
  EXPECT_FALSE(o.Find("MouseDarumaDamage")->ActiveSelf()) << "the loose head waits";
}

// A boss that faces the cat just inside its attack distance attacks in its first frame step,
// during its pop-in; just outside it walks.
template <typename T>
void AttacksFromItsDistance(test::EnemyBattle& b, Object& first, const Row& row) {
  b.h.world().Destroy(&first);
  b.h.Step();
  const float distance = *row.numbers.attack_distance;
  for (const float margin : {-0.2f, 0.3f}) {
    SCOPED_TRACE(margin < 0 ? "inside" : "outside");
    T* boss = b.Spawn<T>(row.Template(), {-10 + distance + margin, 0, 0});
    ASSERT_NE(boss, nullptr);
    boss->IdleRndRange = 1 << 30;  // no idle pause: what it does depends on the cat alone
    b.h.Step();
    EXPECT_EQ(boss->Mode, margin < 0 ? BossModeType::Attack : BossModeType::Normal);
    EXPECT_LT(boss->transform().LocalScale().x, 0.5f) << "still popping in";
    b.h.world().Destroy(&boss->object());
    b.h.Step();
  }
}

const Kind kZaco{"MouseZaco", ReadAs<MouseZaco>};
const Kind kBird{"MouseBird", ReadAs<MouseBird>, Flies};
const Kind kPunching{"MousePunching", ReadAs<MousePunching>, WaitsPinned};
const Kind kBoxWithMouse{"MouseBoxM", ReadAs<MouseBox>, nullptr, "EnemyObject"};
const Kind kBoxWithStone{"MouseBoxS", ReadAs<MouseBox>, nullptr, "EnemyObject"};
const Kind kDaruma{"MouseDaruma", ReadAs<MouseDaruma>, StandsWhole, "Enemy", "MouseDarumaMain"};
const Kind kBall{"MouseBall", ReadAs<MouseBall>};
const Kind kBallZaco{"MouseBallZaco", ReadAs<MouseBallZaco>};
const Kind kBalloonZaco{"MouseBalloonZaco", ReadAs<MouseBalloonZaco>};
const Kind kHopingZaco{"MouseHopingZaco", ReadAs<MouseHopingZaco>};
const Kind kRobot{"MouseRobot", ReadAs<MouseRobot>, AttacksFromItsDistance<MouseRobot>};
const Kind kSlim{"MouseSlim", ReadAs<MouseSlim>, AttacksFromItsDistance<MouseSlim>};
const Kind kFat{"MouseFat", ReadAs<MouseFat>, AttacksFromItsDistance<MouseFat>};

// power, coin, move, angle, attack distance; scale
const Row kRows[] = {
    {&kZaco, "S", {2, 1, 3, 5, kNone}, 1},
    {&kZaco, "M", {8, 2, 3.75f, 6.25f, kNone}, 1.25f},
    {&kZaco, "L", {16, 3, 4.5f, 7.5f, kNone}, 1.5f},
    {&kBird, "S", {8, 4, 3, 5, kNone}, 1},
    {&kBird, "M", {32, 8, 3.75f, 6.25f, kNone}, 1.25f},
    {&kBird, "L", {64, 12, 4.5f, 7.5f, kNone}, 1.5f},
    // Pinned: only its hit points and coins scale.
    {&kPunching, "S", {10, 2, kNone, kNone, kNone}, 1},
    {&kPunching, "M", {40, 4, kNone, kNone, kNone}, 1.25f},
    {&kPunching, "L", {80, 6, kNone, kNone, kNone}, 1.5f},
    // A box pays nothing itself: its content does.
    {&kBoxWithMouse, "S", {8, kNone, kNone, kNone, kNone}, 1},
    {&kBoxWithMouse, "M", {32, kNone, kNone, kNone, kNone}, 1.25f},
    {&kBoxWithMouse, "L", {64, kNone, kNone, kNone, kNone}, 1.5f},
    {&kBoxWithStone, "S", {8, kNone, kNone, kNone, kNone}, 1},
    {&kBoxWithStone, "M", {32, kNone, kNone, kNone, kNone}, 1.25f},
    {&kBoxWithStone, "L", {64, kNone, kNone, kNone, kNone}, 1.5f},
    // The points of each of its five blocks.
    {&kDaruma, "S", {6, 5, kNone, kNone, kNone}, 1},
    {&kDaruma, "M", {24, 10, kNone, kNone, kNone}, 1.25f},
    {&kDaruma, "L", {48, 15, kNone, kNone, kNone}, 1.5f},
    // The balls roll without a turn speed.
    {&kBall, "S", {1, 1, 5, kNone, kNone}, 1},
    {&kBall, "M", {4, 2, 6.25f, kNone, kNone}, 1.25f},
    {&kBall, "L", {8, 3, 7.5f, kNone, kNone}, 1.5f},
    {&kBallZaco, "S", {4, 2, 5, kNone, kNone}, 1},
    {&kBallZaco, "M", {16, 4, 6.25f, kNone, kNone}, 1.25f},
    {&kBallZaco, "L", {32, 6, 7.5f, kNone, kNone}, 1.5f},
    {&kBalloonZaco, "S", {4, 2, 2, 5, kNone}, 1},
    {&kBalloonZaco, "M", {16, 4, 2.5f, 6.25f, kNone}, 1.25f},
    {&kBalloonZaco, "L", {32, 6, 3, 7.5f, kNone}, 1.5f},
    {&kHopingZaco, "S", {6, 3, 2, 40, kNone}, 1},
    {&kHopingZaco, "M", {24, 6, 2.5f, 50, kNone}, 1.25f},
    {&kHopingZaco, "L", {48, 9, 3, 60, kNone}, 1.5f},
    // The bosses' coins come with their knock-out; each size attacks from its own distance.
    {&kRobot, "S", {15, kNone, 3.5f, 8, 5.5f}, 1},
    {&kRobot, "M", {60, kNone, 4.375f, 10, 6.5f}, 1.25f},
    {&kRobot, "L", {120, kNone, 5.25f, 12, 7.5f}, 1.5f},
    {&kSlim, "S", {10, kNone, 4.5f, 8, 3.5f}, 1},
    {&kSlim, "M", {40, kNone, 5.625f, 10, 4.5f}, 1.25f},
    {&kSlim, "L", {80, kNone, 6.75f, 12, 5.5f}, 1.5f},
    {&kFat, "S", {20, kNone, 2.5f, 8, 7.5f}, 1},
    {&kFat, "M", {80, kNone, 3.125f, 10, 8.5f}, 1.25f},
    {&kFat, "L", {160, kNone, 3.75f, 12, 9.5f}, 1.5f},
};

class EnemySizesTest : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  // The enemy's numbers against the row's; `when` names the moment.
  void ExpectNumbers(Object& o, const char* when) {
    SCOPED_TRACE(when);
    const Numbers& want = GetParam().numbers;
    const std::optional<Reading> read = GetParam().kind->read(o);
    ASSERT_TRUE(read) << o.Name() << " is not of its kind's class";
    const Numbers& got = read->numbers;
    EXPECT_EQ(got.power, want.power);
    EXPECT_EQ(read->hit_points, want.power) << "full hit points";
    auto expect = [](const auto& got_one, const auto& want_one, const char* what) {
      if (!want_one) return;
      ASSERT_TRUE(got_one) << "no " << what;
      EXPECT_FLOAT_EQ(static_cast<float>(*got_one), static_cast<float>(*want_one)) << what;
    };
    expect(got.coin, want.coin, "Coin");
    expect(got.move, want.move, "MoveSpeed");
    expect(got.angle, want.angle, "AngleSpeed");
    expect(got.attack_distance, want.attack_distance, "AttackDistance");
  }

  test::EnemyBattle b;
};

TEST_P(EnemySizesTest, ScalesItsNumbersOnceAtItsStart) {
  const Row& row = GetParam();
  Object* o = b.Spawn(row.Template(), {10, 0.5f, 6});
  ASSERT_NE(o, nullptr);
  b.h.Step();
  ExpectNumbers(*o, "after its start step");
  b.h.StepSeconds(0.85);
  ExpectNumbers(*o, "after its pop-in");
  EXPECT_EQ(o->transform().LocalScale(), vec3(row.scale));
  EXPECT_EQ(Params::TargetCount, 1);
  Object* hit = row.kind->hit_part ? o->Find(row.kind->hit_part) : o;
  ASSERT_NE(hit, nullptr);
  EXPECT_NE(FindEnemyName(hit->Name()), nullptr) << "the cat can hit it";
  EXPECT_EQ(o->Tag(), row.kind->tag);
  if (row.kind->check) row.kind->check(b, *o, row);
}

INSTANTIATE_TEST_SUITE_P(Templates, EnemySizesTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           return std::string(i.param.kind->stem) + "_" + i.param.size;
                         });

}  // namespace
}  // namespace ps
