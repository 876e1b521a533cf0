// The train ring in the game scene: where its eight cars start and how they face, the circle
// of waypoints turning from 0.8 s on with the cars chasing them, a car knocked out while the
// other seven go on, and the ring's end once the last car is gone; and every ring the stages
// send, in the room the stage builds for it.
#include "enemies/mouse_train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_hit.h"
#include "battle/enemy_power.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

class MouseTrainTest : public ::testing::Test {
 protected:
  // The cat out of the way in a corner; the ring in the middle of the room.
  void SetUp() override { b.PlaceCat({-13, 0, -8}, 90); }

  MouseTrainBase* Ring(const char* name = "MouseTrainBaseS", const vec3& at = kCentre) {
    MouseTrainBase* ring = b.Spawn<MouseTrainBase>(name, at);
    b.h.Step();
    return ring;
  }
  static MouseTrain* Car(const MouseTrainBase& ring, int i) {
    Object* o = ring.Cars[i].Get();
    return o ? o->Get<MouseTrain>() : nullptr;
  }
  static vec3 At(const MouseTrain& car) { return car.transform().Position(); }
  static float Yaw(const MouseTrain& car) { return car.transform().EulerAnglesWorld().y; }
  // The waypoint's place on the circle once the ring has turned `degrees` clockwise (seen
  // from above) from where it started.
  static vec3 Waypoint(int i, float degrees) {
    const float a = (90.0f + 45.0f * static_cast<float>(i) - degrees) * kDeg2Rad;
    return kCentre + vec3(5 * std::cos(a), 0, 5 * std::sin(a));
  }

  static constexpr vec3 kCentre{3, 0, 0};
  test::EnemyBattle b;
};

// Eight cars, one on each waypoint, 45 degrees apart from +z round through -x; each starts
// facing along the run, except cars 0 and 4, which face against it. Only the cars count.
TEST_F(MouseTrainTest, EightCarsStartOnTheCircleFacingTheirWay) {
  MouseTrainBase* ring = Ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->object().Name(), "MouseTrainBaseS(Clone)");
  EXPECT_EQ(FindHitTarget(ring->object()), nullptr) << "the ring takes no hits";
  const float yaws[8] = {270, 45, 0, 315, 90, 225, 180, 135};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("car " + std::to_string(i));
    MouseTrain* car = Car(*ring, i);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->object().Name(), "MouseTrainS(Clone)");
    EXPECT_EQ(car->object().Parent(), nullptr) << "at the top of the scene, not under the ring";
    EXPECT_LT(glm::length(At(*car) - Waypoint(i, 0)), 1e-3f);
    EXPECT_EQ(car->Waypoint.Get(), ring->Pos[i].Get());
    EXPECT_NEAR(WrapAngle(Yaw(*car) - yaws[i]), 0, 1e-3f);
    EXPECT_LT(car->transform().LocalScale().x, 0.2f) << "popping in";
    EXPECT_EQ(car->Power, 2);
  }
  EXPECT_LT(glm::length(Car(*ring, 0)->transform().Position() - (kCentre + vec3(0, 0, 5))), 1e-3f);
  EXPECT_LT(glm::length(Car(*ring, 2)->transform().Position() - (kCentre + vec3(-5, 0, 0))), 1e-3f);
  EXPECT_EQ(Params::TargetCount, 8);
  EXPECT_NE(b.h.world().FindByName("InitSmokeParticle(Clone)"), nullptr);
  for (Object* o : b.h.world().AllObjects())
    if (o->Name() == "InitSmokeParticle(Clone)") {
      EXPECT_EQ(o->transform().LocalScale(), vec3(0.7f)) << "the car's smoke, c - 0.3";
    }
}

// The circle stands still for 0.8 s, then turns at 100 degrees a second. The cars chase
// their waypoints: cars 0 and 4 turn about at once, the others already face their way; all
// lag behind and cut inside the circle, and six of them, starting alike, run alike.
TEST_F(MouseTrainTest, CarsChaseTheTurningCircle) {
  MouseTrainBase* ring = Ring();
  std::vector<vec3> start;
  for (int i = 0; i < 8; ++i) start.push_back(At(*Car(*ring, i)));
  // The cars appear in the ring's start step, one frame after the ring: their 0.8 s end a
  // frame after the ring's.
  MouseTrain* first = Car(*ring, 0);
  ASSERT_TRUE(b.h.StepUntil([&] { return first->WaitCnt + 1e-4f >= 0.8f - 1.0f / 60; }, 60));
  EXPECT_NEAR(ring->WaitCnt, 0.8f, 1e-3f);
  EXPECT_EQ(ring->PosBase->transform().EulerAnglesWorld(), vec3(0));
  for (int i = 0; i < 8; ++i) {
    EXPECT_LT(glm::length(ring->Pos[i]->transform().Position() - Waypoint(i, 0)), 1e-3f) << i;
    EXPECT_LT(Flat(At(*Car(*ring, i)), start[i]), 1e-3f) << "car " << i << " waits";
  }
  // Their first running frame, at 0.8 s of their own give or take the rounding of the summed
  // frame times.
  ASSERT_TRUE(b.h.StepUntil([&] { return Flat(At(*first), start[0]) > 1e-3f; }, 3));
  for (int i : {0, 4}) EXPECT_NEAR(WrapAngle(Yaw(*Car(*ring, i)) - (i == 0 ? 90 : 270)), 0, 2.0f) << i;
  for (int i : {1, 2, 3, 5, 6, 7})
    EXPECT_NEAR(WrapAngle(Yaw(*Car(*ring, i)) - (90 - 45 * i) + 180) - 180, 0, 2.0f) << i;

  // At a few times: the waypoints where the turn has carried them; each car behind its own
  // waypoint, inside the circle, nearer to its own waypoint than to the next one's.
  for (float seconds : {0.5f, 1.2f, 1.9f}) {
    ASSERT_TRUE(b.h.StepUntil([&] { return ring->WaitCnt >= 0.8f + seconds; }, 200));
    const float turned = (ring->WaitCnt - 0.8f) * 100;
    SCOPED_TRACE("turned " + std::to_string(turned));
    std::vector<float> radius;
    for (int i = 0; i < 8; ++i) {
      const vec3 w = ring->Pos[i]->transform().Position();
      EXPECT_LT(glm::length(w - Waypoint(i, turned)), 1e-2f) << "waypoint " << i;
      const vec3 car = At(*Car(*ring, i));
      radius.push_back(Flat(car, kCentre));
      EXPECT_LT(radius.back(), 5.0f) << "car " << i << " cuts inside";
      EXPECT_GT(radius.back(), 2.5f) << "car " << i;
      EXPECT_LT(Flat(car, w), Flat(car, ring->Pos[(i + 7) % 8]->transform().Position()))
          << "car " << i << " stays with its own waypoint";
      const float lag = std::atan2(car.x - kCentre.x, car.z - kCentre.z) -
                        std::atan2(w.x - kCentre.x, w.z - kCentre.z);
      EXPECT_LT(std::sin(lag), 0.0f) << "car " << i << " behind its waypoint";
      EXPECT_NEAR(car.y, 0, 0.05f) << "on the floor";
    }
    for (int i : {2, 3, 5, 6, 7}) EXPECT_NEAR(radius[i], radius[1], 0.05f) << "car " << i;
  }
  EXPECT_EQ(Params::TargetCount, 8);
}

// The ring's size sets only its turn rate; each car's template sets its own numbers.
TEST_F(MouseTrainTest, RingAndCarSizesAreIndependent) {
  struct Case {
    const char* ring;
    const char* car;  // "" for the ring template's own
    float speed;
    float power, move, scale;
    int coin;
  };
  const Case cases[] = {{"MouseTrainBaseS", "", 100, 2, 8, 1, 1},
                        {"MouseTrainBaseM", "", 125, 8, 10, 1.25f, 2},
                        {"MouseTrainBaseL", "", 150, 16, 12, 1.5f, 3},
                        {"MouseTrainBaseS", "Prefabs/Enemy/MouseTrainL", 100, 16, 12, 1.5f, 3},
                        {"MouseTrainBaseL", "Prefabs/Enemy/MouseTrainS", 150, 2, 8, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ring) + " " + c.car);
    Object* o = b.Spawn(c.ring, kCentre);
    auto* ring = o->Get<MouseTrainBase>();
    if (*c.car) ring->MouseTrainPrefab = {c.car};
    b.h.StepSeconds(0.85);
    EXPECT_EQ(ring->Speed, c.speed);
    for (int i = 0; i < 8; ++i) {
      MouseTrain* car = Car(*ring, i);
      ASSERT_NE(car, nullptr);
      EXPECT_EQ(car->PowerValue, c.power);
      EXPECT_EQ(car->MoveSpeed, c.move);
      EXPECT_EQ(car->Coin, c.coin);
      EXPECT_EQ(car->transform().LocalScale(), vec3(c.scale));
    }
    for (const Handle<Object>& car : ring->Cars) b.h.world().Destroy(car.Get());
    b.h.Step(2);
    EXPECT_FALSE(b.h.world().FindByName(std::string(c.ring) + "(Clone)"));
    Params::SetTargetCount(0);
  }
}

// One car knocked out: its coin, its slot empty, the ring still turning and the other seven
// still chasing; each car counted once. Once the last car has gone the ring goes too, in the
// frame step after.
TEST_F(MouseTrainTest, OneCarDownTheOtherSevenGoOn) {
  MouseTrainBase* ring = Ring();
  b.h.StepSeconds(1.5);
  Params::GloveNo = 0;  // 2 a hit: one knocks out a small car
  MouseTrain* third = Car(*ring, 3);
  Handle<MouseTrain> alive(third);
  third->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(third->Power, 0);
  EXPECT_EQ(third->Mode, MouseTrain::ModeType::Damage);
  EXPECT_TRUE(third->rig.Playing("mouse_train_damage"));
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  ASSERT_TRUE(b.h.StepUntil([&] { return b.h.world().FindByName("Coin(Clone)") != nullptr; }, 70));
  EXPECT_EQ(b.h.world().FindByName("Coin(Clone)")->Get<Coin>()->Count, 1);
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 8) << "seven cars and a coin";
  b.h.StepSeconds(0.5);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(ring->Cars[3]) << "its slot reads empty";

  std::vector<vec3> before;
  for (int i = 0; i < 8; ++i)
    if (i != 3) before.push_back(At(*Car(*ring, i)));
  const float turn = ring->PosBase->transform().EulerAnglesWorld().y;
  b.h.StepSeconds(1);
  EXPECT_NEAR(WrapAngle(ring->PosBase->transform().EulerAnglesWorld().y - turn), 100, 2)
      << "the ring keeps turning";
  int k = 0;
  for (int i = 0; i < 8; ++i) {
    if (i == 3) continue;
    MouseTrain* car = Car(*ring, i);
    ASSERT_NE(car, nullptr) << i;
    EXPECT_GT(Flat(At(*car), before[k++]), 3.0f) << "car " << i << " runs on";
    EXPECT_LT(Flat(At(*car), ring->Pos[i]->transform().Position()), 3.0f) << "car " << i;
  }

  // The others go one by one, whatever takes them (here the stage ending under them).
  Handle<MouseTrainBase> ring_alive(ring);
  for (int i = 0; i < 8; ++i)
    if (i != 6 && ring->Cars[i]) b.h.world().Destroy(ring->Cars[i].Get());
  b.h.Step(3);
  EXPECT_TRUE(ring_alive) << "one car is left";
  b.h.world().Destroy(ring->Cars[6].Get());
  b.h.Step();  // the ring's frame step finds no car left
  EXPECT_FALSE(ring_alive);
}

// A car is a walking mouse in its hits: a hit in its Damage is lost; knocked back up and
// away, it heads for its waypoint again; its body hurts the cat except while it spins; it
// offers itself for lock-on in Normal, the ring never.
TEST_F(MouseTrainTest, ACarTakesHitsAsTheWalkingMouseDoes) {
  MouseTrainBase* ring = Ring("MouseTrainBaseM");
  b.h.StepSeconds(1.2);
  MouseTrain* car = Car(*ring, 5);
  ASSERT_NE(car, nullptr);
  EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
  car->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(car->Power, 7);
  EXPECT_EQ(bar->Offset, vec3(0, 1.25f, 0));
  EXPECT_FLOAT_EQ(bar->Slider->value, 7.0f / 8);
  float top = 0;
  for (int i = 0; i < 30; ++i) {
    car->DamageFlg = 2;
    b.h.Step();
    top = std::max(top, At(*car).y);
  }
  EXPECT_GT(top, 1.0f) << "knocked up";
  EXPECT_EQ(car->Power, 7) << "hits while it spins are lost";
  ASSERT_TRUE(b.h.StepUntil([&] { return car->Mode == MouseTrain::ModeType::Normal; }, 40));
  EXPECT_EQ(car->DamageFlg, 0);
  EXPECT_TRUE(car->rig.Playing("mouse_train_walk"));
  b.h.StepSeconds(2);
  EXPECT_LT(Flat(At(*car), car->Waypoint->transform().Position()), 3.0f) << "back with its waypoint";

  // Its body: the cat standing in the way of a running car is knocked out.
  MouseTrain* next = Car(*ring, 1);
  const vec3 ahead = At(*next) + next->transform().Forward() * 1.2f;
  b.PlaceCat(vec3(ahead.x, 0, ahead.z), 0);
  ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Damage; }, 60))
      << "a running car hurts";
}

// The scripted player against a whole ring in the first room: it knocks out all eight cars
// unhurt and picks up their coins; the ring goes with the last car. It keeps its paws: the
// special attack's dash ends among the running cars, and the next car knocks the cat out.
TEST(MouseTrainPlayTest, TheScriptedPlayerKnocksOutTheWholeTrain) {
  test::EnemyBattle b;
  b.PlaceCat({-10, 0, 0}, 90);
  Handle<MouseTrainBase> ring(b.Spawn<MouseTrainBase>("MouseTrainBaseS", {3, 0, 0}));
  b.h.Step();
  ASSERT_EQ(Params::TargetCount, 8);
  test::ScriptedPlayer::Options options;
  options.use_special = false;
  test::ScriptedPlayer player(b.h, options);
  const bool done =
      player.PlayUntil([&] { return Params::TargetCount == 0 || b.cat().Power <= 0; }, 120);
  ASSERT_TRUE(done) << "stuck going for '" << player.target() << "', " << Params::TargetCount
                    << " targets left";
  EXPECT_EQ(Params::TargetCount, 0) << "knocked out by '" << player.target() << "'";
  EXPECT_EQ(b.cat().Power, 1) << "unhurt";
  EXPECT_EQ(Params::CoinCount, 8) << "a coin from each car";
  b.h.Step(2);
  EXPECT_FALSE(ring);
}

// A room of a stage whose waves send a train ring, as the stage tables have it.
struct TrainRoom {
  int stage, room, wave, code;
};
void PrintTo(const TrainRoom& t, std::ostream* os) {
  *os << "stage " << t.stage << " room " << t.room << " wave " << "ABC"[t.wave] << " code "
      << t.code;
}

std::vector<TrainRoom> TrainRooms() {
  std::vector<TrainRoom> out;
  for (int s = 0; s < UiGame::kStageCount; ++s)
    for (int r = 0; r < UiGame::RoomCount(s); ++r)
      for (int w = 0; w < UiGame::kWaveCount; ++w)
        if (const int code = UiGame::EnemyTable[w][r][s]; code >= 0 && code % 100 == 10)
          out.push_back({s, r, w, code});
  return out;
}

class MouseTrainStagesTest : public ::testing::TestWithParam<TrainRoom> {
 protected:
  test::Harness h{test::FreshSave()};
};

// Where the wave brings it, in the stage's own room: all eight cars start on the floor inside
// the walls and stay there through more than a full turn of the ring. A car that starts in a
// wall or beyond it drops out of the room and can never be knocked out, and the stage can
// never be cleared.
TEST_P(MouseTrainStagesTest, EveryCarRunsInsideTheRoom) {
  const TrainRoom t = GetParam();
  Params::StageNo = t.stage;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  test::ClearWaves(h.world());
  auto* game = h.Get<UiGame>("UiGame");
  ASSERT_NE(game, nullptr);
  ASSERT_LT(t.room, static_cast<int>(game->Rooms.size()));
  Object* room = game->Rooms[t.room].Get();
  const char* wave[] = {"EnemyPoint/PointA", "EnemyPoint/PointB", "EnemyPoint/PointC"};
  Object* points = room->Find(wave[t.wave]);
  ASSERT_NE(points, nullptr);
  const bool large = UiGame::RoomSizeTable[t.room][t.stage] == 1;
  const float half_x = large ? 20 : 15, half_z = large ? 15 : 10;  // inside the walls
  const vec3 centre = room->transform().Position();
  std::vector<Handle<MouseTrainBase>> rings;
  for (Object* p : points->Children()) {
    Object* o = Assets::Instantiate(h.world(), UiGame::EnemyTemplatePath(t.code),
                                    p->transform().Position(), kIdentity);
    ASSERT_NE(o, nullptr);
    rings.emplace_back(o->Get<MouseTrainBase>());
  }
  h.Step();
  float lowest = 0, highest = 0, widest_x = 0, widest_z = 0;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    for (const Handle<MouseTrainBase>& ring : rings)
      for (int i = 0; i < MouseTrainBase::kCars; ++i) {
        Object* car = ring->Cars[i].Get();
        ASSERT_NE(car, nullptr) << "car " << i;
        const vec3 at = car->transform().Position() - centre;
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
        widest_x = std::max(widest_x, std::abs(at.x));
        widest_z = std::max(widest_z, std::abs(at.z));
      }
    h.Step();
  }
  EXPECT_GT(lowest, -0.1f) << "a car sank through the floor";
  EXPECT_LT(highest, 0.1f) << "a car was thrown up";
  EXPECT_LT(widest_x, half_x - 0.5f) << "a car ran into or past a side wall";
  EXPECT_LT(widest_z, half_z - 0.5f) << "a car ran into or past the back or front wall";
  EXPECT_EQ(Params::TargetCount, MouseTrainBase::kCars * static_cast<int>(rings.size()));
}

INSTANTIATE_TEST_SUITE_P(Stages, MouseTrainStagesTest, ::testing::ValuesIn(TrainRooms()),
                         [](const ::testing::TestParamInfo<TrainRoom>& i) {
                           char name[32];
                           std::snprintf(name, sizeof name, "Stage%02dRoom%d", i.param.stage,
                                         i.param.room);
                           return std::string(name);
                         });

}  // namespace
}  // namespace ps
