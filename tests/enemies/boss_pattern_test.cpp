// The three bosses against the real cat in the game scene: when they attack, how long their
// weapons are live, the fat boss's shock waves, the boss music, the target count.
#include "enemies/boss_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "battle/coin.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "platform/scene/json.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

using Bgm = SoundController::BgmPlayType;
using BossMode = BossModeType;
constexpr double kFrame = 1.0 / 60;

// How far apart two headings are, in degrees (0 to 180).
float Gap(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

// The point `distance` from `from` along the flat heading `yaw` (degrees, 0 is +z).
vec3 Along(const vec3& from, float yaw, float distance) {
  const float r = yaw * kDeg2Rad;
  return from + vec3(std::sin(r), 0, std::cos(r)) * distance;
}

class BossPatternTest : public ::testing::Test {
 protected:
  // The cat at the room's left, facing +x along z = 0.
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  // A boss `distance` in front of the cat; it faces the cat at its start step. With `calm`
  // it never rolls an idle pause, so what it does next depends on the cat alone.
  template <typename T>
  T* Put(const char* name, float distance, bool calm = true) {
    T* boss = b.Spawn<T>(name, {-10 + distance, 0, 0});
    if (boss && calm) boss->IdleRndRange = 1 << 30;
    return boss;
  }
  // Steps until the boss is in that mode; the frames it took.
  template <typename T>
  int FramesUntil(const T& boss, BossMode mode, int max_frames = 600) {
    int n = 0;
    while (boss.Mode != mode && n < max_frames) {
      b.h.Step();
      ++n;
    }
    EXPECT_EQ(boss.Mode, mode) << "not reached in " << max_frames << " frames";
    return n;
  }
  SoundController& Sound() { return *b.h.Get<SoundController>("SoundController"); }
  // A paw hit as the cat's volumes write it, with `power_left` hit points before it.
  template <typename T>
  void Hit(T& boss, float power_left = 1000) {
    boss.Power = power_left;
    boss.DamageFlg = 1;
  }
  // The cat out of the way, behind where the boss can turn to in a few frames.
  void CatAway(const vec3& at = {-14, 0, -9}) { b.PlaceCat(at, 0); }

  test::EnemyBattle b;
};

// The attack test by distance, heading and the cat's state, on a bare placement. The headings
// are subtracted as read, 0 to 360, without wrapping.
TEST_F(BossPatternTest, AttackChoiceByDistanceHeadingAndCat) {
  struct Case {
    const char* what;
    float boss_yaw, bearing, distance;
    Cat::ModeType cat;
    bool attacks;
  };
  using C = Cat::ModeType;
  const Case cases[] = {
      {"straight ahead, near", 90, 90, 4, C::Normal, true},
      {"straight ahead, just inside", 90, 90, 5.49f, C::Normal, true},
      {"straight ahead, at the distance", 90, 90, 5.5f, C::Normal, false},
      {"straight ahead, beyond", 90, 90, 8, C::Normal, false},
      {"19 degrees to the left", 90, 71, 4, C::Normal, true},
      {"19 degrees to the right", 90, 109, 4, C::Normal, true},
      {"21 degrees to the right", 90, 111, 4, C::Normal, false},
      {"21 degrees to the left", 90, 69, 4, C::Normal, false},
      {"behind", 90, 270, 2, C::Normal, false},
      {"facing 350, cat at 5: no wrap", 350, 5, 4, C::Normal, false},
      {"turned past 0 to 1, cat at 5", 1, 5, 4, C::Normal, true},
      {"facing 10, cat at 355: no wrap", 10, 355, 4, C::Normal, false},
      {"facing 340, cat at 355", 340, 355, 4, C::Normal, true},
      {"the cat is hurt", 90, 90, 4, C::Damage, false},
      {"the cat in its special attack", 90, 90, 4, C::Special, true},
      {"the cat spinning", 90, 90, 4, C::Cyclone, true},
  };
  Object* probe = b.h.Build(Json{{"name", "Probe"}});
  Transform& boss = probe->transform();
  const vec3 at(0, 0, 0);
  boss.SetPosition(at);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boss.SetEulerAngles(vec3(0, c.boss_yaw, 0));
    b.cat().Mode = c.cat;
    EXPECT_EQ(BossAttackTest(boss, Along(at, c.bearing, c.distance), &b.cat(), 5.5f), c.attacks);
  }
  b.cat().Mode = C::Normal;
  EXPECT_FALSE(BossAttackTest(boss, Along(at, 90, 1), nullptr, 5.5f)) << "no cat, no attack";
}

// An attack clip plays once: the boss holds its heading while it plays, walks at the cat for
// 1.1 s after it has ended, and is back in Normal then.
TEST_F(BossPatternTest, AnAttackLastsItsClipThenTheBossWalks) {
  struct Case {
    const char* name;
    double clip_seconds;
  };
  const Case cases[] = {{"MouseRobotS", 2.9 / 1.5}, {"MouseSlimS", 1.0}, {"MouseFatS", 3.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.PlaceCat({-10, 0, 0}, 90);
    Object* o = b.Spawn(c.name, {-7, 0, 0});
    if (auto* r = o->Get<MouseRobot>()) r->IdleRndRange = 1 << 30;
    if (auto* s = o->Get<MouseSlim>()) s->IdleRndRange = 1 << 30;
    if (auto* f = o->Get<MouseFat>()) f->IdleRndRange = 1 << 30;
    b.h.Step();
    auto mode = [&] {
      if (auto* r = o->Get<MouseRobot>()) return r->Mode;
      if (auto* s = o->Get<MouseSlim>()) return s->Mode;
      return o->Get<MouseFat>()->Mode;
    };
    ASSERT_EQ(mode(), BossMode::Attack);
    const float yaw = o->transform().EulerAnglesWorld().y;
    // Between two of the fat boss's waves, out of every weapon's reach.
    CatAway(Along(o->transform().Position(), yaw + 180 + 22.5f, 10));
    int frames = 0;
    while (mode() == BossMode::Attack && frames < 600) {
      b.h.Step();
      ++frames;
      ASSERT_NEAR(o->transform().EulerAnglesWorld().y, yaw, 0.01f) << "it holds its heading";
    }
    EXPECT_NEAR(frames * kFrame, c.clip_seconds, 2.5 * kFrame);
    EXPECT_EQ(mode(), BossMode::Walk);
    const vec3 from = o->transform().Position();
    frames = 0;
    while (mode() == BossMode::Walk && frames < 600) {
      b.h.Step();
      ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.1, 2.5 * kFrame);
    EXPECT_EQ(mode(), BossMode::Normal);
    EXPECT_GT(glm::length(o->transform().Position() - from), 1.0f) << "it walked";
    b.h.world().Destroy(o);
    b.h.Step();
  }
}

// The robot's bat is live from 1.1 s to 1.3 s into the attack and hurts a cat standing in
// it then, not before; a hit before 1.1 s keeps it shut, one inside the window shuts it.
TEST_F(BossPatternTest, TheRobotsBatIsLiveOnlyInsideItsWindow) {
  struct Case {
    const char* what;
    double hit_at;  // seconds into the attack; < 0: no hit
    double open_from, open_to;  // the window seen; equal: it never opens
  };
  const Case cases[] = {
      {"no hit", -1, 1.1, 1.3},
      {"a hit at 0.5 s", 0.5, 0, 0},
      {"a hit at 1.0 s", 1.0, 0, 0},
      {"a hit at 1.2 s", 1.2, 1.1, 1.2},
  };
  b.cat().Power = 100;  // it survives the bat
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.PlaceCat({-10, 0, 0}, 90);
    auto* robot = Put<MouseRobot>("MouseRobotS", 2.5f);  // inside the bat's reach
    b.h.Step();
    ASSERT_EQ(robot->Mode, BossMode::Attack);
    Object* bat = robot->object().Find("MouseRobotAttack");
    ASSERT_NE(bat, nullptr);
    EXPECT_FALSE(bat->ActiveSelf());
    const int hurt_before = b.h.OneShots("se_cat_damage");
    double opened = -1, closed = -1, hurt = -1;
    for (int f = 1; f <= 120; ++f) {
      const double t = f * kFrame;
      if (c.hit_at >= 0 && std::abs(t - c.hit_at) < kFrame / 2) Hit(*robot);
      b.h.Step();
      if (bat->ActiveSelf() && opened < 0) opened = t;
      if (!bat->ActiveSelf() && opened >= 0 && closed < 0) closed = t;
      if (b.h.OneShots("se_cat_damage") > hurt_before && hurt < 0) hurt = t;
    }
    if (c.open_from == c.open_to) {
      EXPECT_LT(opened, 0) << "it opened at " << opened;
      EXPECT_LT(hurt, 0) << "the cat was hurt at " << hurt;
    } else {
      EXPECT_NEAR(opened, c.open_from, 1.5 * kFrame);
      EXPECT_NEAR(closed, c.open_to, 1.5 * kFrame);
      EXPECT_NEAR(hurt, c.open_from, 2.5 * kFrame) << "the bat came down on it";
    }
    b.h.world().Destroy(&robot->object());
    ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Normal; }, 120));
  }
}

// The slim's hand is live for its whole swing and until 0.1 s after it; a hit during the
// swing shuts it at once and for good.
TEST_F(BossPatternTest, TheSlimsHandIsLiveForTheSwing) {
  for (const bool hit : {false, true}) {
    SCOPED_TRACE(hit ? "hit at 0.5 s" : "no hit");
    b.PlaceCat({-10, 0, 0}, 90);
    auto* slim = Put<MouseSlim>("MouseSlimS", 3);
    b.h.Step();
    ASSERT_EQ(slim->Mode, BossMode::Attack);
    CatAway();
    Object* hand = slim->object().Find(std::string(MouseSlim::kHand) + "/MouseSlimAttack");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->ActiveSelf()) << "from the attack start";
    double closed = -1;
    for (int f = 1; f <= 150; ++f) {
      const double t = f * kFrame;
      if (hit && std::abs(t - 0.5) < kFrame / 2) Hit(*slim);
      b.h.Step();
      if (!hand->ActiveSelf() && closed < 0) closed = t;
    }
    EXPECT_NEAR(closed, hit ? 0.5 : 1.1, 1.5 * kFrame);
    EXPECT_FALSE(hand->ActiveSelf());
    b.h.world().Destroy(&slim->object());
    b.h.Step();
  }
}

// The swing hurts a cat that walks into the hand late in the swing as well as early.
TEST_F(BossPatternTest, TheSlimsSwingHurtsACatThatComesIntoIt) {
  b.cat().Power = 100;  // it survives the swing
  for (const double at : {0.15, 0.8}) {
    SCOPED_TRACE("the cat comes in at " + std::to_string(at) + " s");
    b.PlaceCat({-10, 0, 0}, 90);
    auto* slim = Put<MouseSlim>("MouseSlimS", 3);
    b.h.Step();
    ASSERT_EQ(slim->Mode, BossMode::Attack);
    CatAway();
    Object* hand = slim->object().Find(std::string(MouseSlim::kHand) + "/MouseSlimAttack");
    b.h.StepSeconds(at);
    ASSERT_EQ(b.cat().Mode, Cat::ModeType::Normal);
    const vec3 p = hand->transform().Position();
    b.PlaceCat({p.x, 0, p.z}, 0);
    b.h.Step(3);
    EXPECT_EQ(b.cat().Mode, Cat::ModeType::Damage);
    b.h.world().Destroy(&slim->object());
    ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Normal; }, 120));
  }
}

// Eight shock waves 2.1 s into the fat boss's attack, from its feet at the height of its
// size, 45 degrees apart from its heading; the one whose way the cat stands in ends on the
// cat and hurts it once, the other seven end at the room's walls.
TEST_F(BossPatternTest, EightShockWavesEachHurtTheCatItMeets) {
  b.cat().Power = 100;  // it takes every wave and stays in the battle
  const vec3 centre(0, 0, 0);
  for (int i = 0; i < MouseFat::kWaves; ++i) {
    SCOPED_TRACE("the cat in the way of wave " + std::to_string(i));
    const float bearing = 300 - 40.0f * i;  // a different heading each time
    b.PlaceCat(Along(centre, bearing, 6), 0);
    auto* fat = Put<MouseFat>("MouseFatS", 0);
    fat->transform().SetPosition(centre);
    b.h.Step();
    ASSERT_EQ(fat->Mode, BossMode::Attack);
    const double start = b.h.world().Time();
    const float heading = fat->transform().EulerAnglesWorld().y;
    EXPECT_LT(Gap(heading, bearing), 0.5f) << "it faces the cat";
    // Out of the way until the waves are out.
    b.PlaceCat(Along(centre, heading + 22.5f, 7), 0);
    std::vector<Object*> waves;
    ASSERT_TRUE(b.h.StepUntil(
        [&] {
          waves.clear();
          for (Object* o : b.h.world().CurrentScene().Roots())
            if (o->Name() == "MouseFatAttack(Clone)") waves.push_back(o);
          return !waves.empty();
        },
        200));
    EXPECT_NEAR(b.h.world().Time() - start, 2.1, 2 * kFrame);
    ASSERT_EQ(waves.size(), 8u);
    const vec3 feet = fat->transform().Position() * vec3(1, 0, 1);
    for (int k = 0; k < 8; ++k) {
      const Transform& w = waves[k]->transform();
      EXPECT_LT(Gap(w.EulerAnglesWorld().y, heading + 45.0f * k), 0.5f)
          << "wave " << k;
      EXPECT_NEAR(w.Position().y, 1, 1e-3f) << "at the S height, whatever the jump";
      EXPECT_LT(glm::length(w.Position() * vec3(1, 0, 1) - feet), 0.5f);
    }
    // In the way of wave i, 6 units out.
    const int hurt = b.h.OneShots("se_cat_damage"), ended = b.h.OneShots("se_fat_attack3");
    const int power = b.cat().Power;
    const vec3 cat_at = Along(feet, heading + 45.0f * i, 6);
    b.PlaceCat(cat_at, 0);
    ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Damage; }, 60));
    int rings_at_cat = 0;
    for (Object* o : b.h.world().CurrentScene().Roots())
      if (o->Name() == "RingParticle(Clone)" && glm::length(o->transform().Position() * vec3(1, 0, 1) - cat_at) < 2)
        ++rings_at_cat;
    EXPECT_EQ(rings_at_cat, 1) << "wave " << i << " ended on the cat";
    // Every wave ends once: seven at the walls, one on the cat.
    ASSERT_TRUE(b.h.StepUntil([&] { return b.h.OneShots("se_fat_attack3") == ended + 8; }, 180))
        << b.h.OneShots("se_fat_attack3") - ended << " waves ended";
    b.h.StepSeconds(0.6);
    EXPECT_EQ(b.Count("MouseFatAttack(Clone)"), 0) << "each gone 0.5 s after its end";
    EXPECT_EQ(b.h.OneShots("se_fat_attack3"), ended + 8);
    EXPECT_EQ(b.h.OneShots("se_cat_damage"), hurt + 1);
    EXPECT_EQ(b.cat().Power, power - 1);
    b.h.world().Destroy(&fat->object());
    for (Object* o : b.h.world().CurrentScene().Roots())
      if (o->Name() == "RingParticle(Clone)" || o->Name() == "SmokeParticle(Clone)") b.h.world().Destroy(o);
    ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Normal; }, 120));
  }
}

// A shock wave passes through fat bosses of every size and things it does not name, and ends
// at the first other enemy.
TEST_F(BossPatternTest, AShockWavePassesFatBossesAndEndsAtOtherEnemies) {
  CatAway();
  Object* wave = b.h.Instantiate("Prefabs/Enemy/MouseFatAttack");
  ASSERT_NE(wave, nullptr);
  wave->transform().SetPosition({-12, 1, 5});
  wave->transform().SetEulerAngles({0, 90, 0});
  // Along z = 5: a fat boss of each size, then a walking mouse.
  std::vector<Object*> fats;
  float x = -7;
  for (const char* name : {"MouseFatS", "MouseFatM", "MouseFatL"}) {
    fats.push_back(b.Spawn(name, {x, 0, 5}));
    x += 5;
  }
  Object* mouse = b.Spawn("MouseZacoS", {10, 0, 5});
  b.h.Step();
  for (Object* f : fats) f->Get<MouseFat>()->Mode = BossMode::Dance;  // standing still
  mouse->transform().SetPosition({10, 0, 5});
  Handle<Object> alive(wave);
  float passed = -100;
  ASSERT_TRUE(b.h.StepUntil(
      [&] {
        if (alive && wave->transform().Position().y > 0) passed = wave->transform().Position().x;
        return b.h.OneShots("se_fat_attack3") > 0;
      },
      120));
  EXPECT_GT(passed, 7) << "it went through the three fat bosses";
  EXPECT_LT(passed, 10);
}

// A shock wave ends at whatever lies on the floor in its way, from the flight height of
// every boss size: a dropped coin, a small mouse.
struct LowThing {
  const char* size;  // of the boss whose wave it is
  float height;      // the wave's flight height for that size
  const char* thing;  // "Coin" or an enemy template
};
void PrintTo(const LowThing& c, std::ostream* os) {
  *os << c.thing << " in the way of an " << c.size << " wave";
}

class ShockWaveLowTest : public ::testing::TestWithParam<LowThing> {
 protected:
  test::EnemyBattle b;
};

TEST_P(ShockWaveLowTest, EndsAtAThingLyingInItsPath) {
  const LowThing& c = GetParam();
  // The cat far behind the wave's start on its line: a coin homes towards it, so it stays on
  // the line, and a mouse walks at it.
  b.PlaceCat({-14, 0, 5}, 90);
  Object* thing = nullptr;
  if (std::string(c.thing) == "Coin") {
    thing = b.h.Instantiate("Prefabs/Game/Coin");
    ASSERT_NE(thing, nullptr);
    thing->transform().SetPosition({4, 0, 5});
    thing->Get<Coin>()->Count = 1;  // the smallest coin
    // Until it has popped up and come down to lie on the floor.
    bool up = false;
    ASSERT_TRUE(b.h.StepUntil(
        [&] {
          const float y = thing->transform().Position().y;
          up = up || y > 1;
          return up && y < 0.02f;
        },
        240));
  } else {
    thing = b.Spawn(c.thing, {4, 0, 5});
    b.h.StepSeconds(1);  // past its pop-in
  }
  Handle<Object> alive(thing);
  const vec3 lying = thing->transform().Position();
  Object* wave = b.h.Instantiate("Prefabs/Enemy/MouseFatAttack");
  ASSERT_NE(wave, nullptr);
  wave->transform().SetPosition({lying.x - 4, c.height, lying.z});
  wave->transform().SetEulerAngles({0, 90, 0});  // along +x
  const int ended = b.h.OneShots("se_fat_attack3");
  ASSERT_TRUE(b.h.StepUntil([&] { return b.h.OneShots("se_fat_attack3") > ended; }, 60))
      << "it flew on over the " << c.thing;
  ASSERT_TRUE(alive);
  const vec3 at = thing->transform().Position();
  Object* ring = nullptr;
  for (Object* o : b.h.world().CurrentScene().Roots())
    if (o->Name() == "RingParticle(Clone)") ring = o;
  ASSERT_NE(ring, nullptr);
  EXPECT_NEAR(ring->transform().Position().x, at.x, 1.5f) << "it ended at the " << c.thing;
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal) << "the cat behind it is not touched";
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ShockWaveLowTest,
    ::testing::Values(LowThing{"S", 1, "Coin"}, LowThing{"M", 1.25f, "Coin"},
                      LowThing{"L", 1.5f, "Coin"}, LowThing{"S", 1, "MouseZacoS"},
                      LowThing{"M", 1.25f, "MouseZacoS"}, LowThing{"L", 1.5f, "MouseZacoS"},
                      LowThing{"L", 1.5f, "MouseBallS"}),
    [](const ::testing::TestParamInfo<LowThing>& info) {
      return std::string(info.param.size) + "_" + info.param.thing;
    });

// While a boss lives the boss music plays and it counts as one target; 1 s after the fatal
// hit it leaves the targets with its coin, and 0.5 s later the main music comes back, even
// while another boss lives.
TEST_F(BossPatternTest, BossMusicAndTargetCountFromAppearingToDeath) {
  b.h.StepSeconds(0.1);
  const Bgm before = Sound().BgmPlay;
  EXPECT_NE(before, Bgm::Boss);
  auto* robot = Put<MouseRobot>("MouseRobotS", 20);
  auto* slim = Put<MouseSlim>("MouseSlimS", 22);
  robot->transform().SetPosition({8, 0, -6});
  slim->transform().SetPosition({8, 0, 6});
  b.h.Step();
  EXPECT_TRUE(Params::isBoss);
  EXPECT_EQ(Sound().BgmPlay, Bgm::Boss);
  EXPECT_EQ(Params::TargetCount, 2);

  Hit(*robot, 1);
  b.h.Step();
  ASSERT_EQ(robot->Mode, BossMode::Damage);
  EXPECT_EQ(robot->Power, 0);
  // Hits while it spins to its end are lost and release nothing more.
  Handle<MouseRobot> alive(robot);
  int frames = 0;
  while (Params::TargetCount == 2 && frames < 120) {
    robot->DamageFlg = 2;
    b.h.Step();
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 1.0, 2.5 * kFrame) << "released 1 s after the fatal hit";
  EXPECT_EQ(Params::TargetCount, 1);
  Object* coin = b.h.world().FindByName("Coin(Clone)");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->Get<Coin>()->Count, 50) << "the value in Prefabs/Game/Coin";
  EXPECT_EQ(b.h.OneShots("se_robot_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 0);
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 0);
  EXPECT_EQ(Sound().BgmPlay, Bgm::Boss) << "until 0.5 s after the coin";
  b.h.StepSeconds(0.4);
  EXPECT_TRUE(Params::isBoss);
  b.h.StepSeconds(0.15);
  EXPECT_FALSE(alive) << "destroyed";
  EXPECT_FALSE(Params::isBoss) << "one flag for the battle, not a count";
  EXPECT_EQ(Sound().BgmPlay, Bgm::Main);
  EXPECT_EQ(Params::TargetCount, 1 + b.Count("Coin(Clone)"))
      << "the robot released once; the slim and the coin count";

  Hit(*slim, 1);
  b.h.StepSeconds(1.6);
  EXPECT_EQ(b.Count("Coin(Clone)"), 2);
  EXPECT_EQ(Params::TargetCount, 2) << "only the coins count";
  EXPECT_EQ(Sound().BgmPlay, Bgm::Main);
}

// A hit during the idle pause ends it; a routine left from it does not cut the damage short.
TEST_F(BossPatternTest, AHitEndsTheIdlePause) {
  auto* fat = Put<MouseFat>("MouseFatS", 20, false);
  fat->transform().SetPosition({8, 0, 6});
  fat->IdleRndRange = 1;  // every roll starts a pause
  b.h.Step();
  ASSERT_EQ(fat->Mode, BossMode::Dance);
  EXPECT_TRUE(fat->rig.Playing("mouse_fat_wait"));
  EXPECT_FALSE(b.cat().SpecialAttackTarget) << "no lock-on offer while it dances";
  b.h.StepSeconds(1.5);
  Hit(*fat);
  b.h.Step();
  EXPECT_EQ(fat->Mode, BossMode::Damage);
  EXPECT_TRUE(fat->rig.Playing("mouse_fat_damage"));
  b.h.StepSeconds(0.6);  // the pause's 2 s are over meanwhile
  EXPECT_EQ(fat->Mode, BossMode::Damage);
}

}  // namespace
}  // namespace ps
