#include "enemies/mouse_train.h"

#include <cmath>
#include <cstdio>

#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"

namespace ps {

namespace {
constexpr const char* kWalk = "mouse_train_walk";
constexpr const char* kDamage = "mouse_train_damage";
}  // namespace

// ---- MouseTrain ----

// It steers by its waypoint, not by a turn speed.
MouseTrain::MouseTrain()
    : Walker({.coin = 1, .angle_speed = 0, .move_speed = 8, .power_value = 2},
             {kWalk, 1.5f, kDamage, 1}) {}

void MouseTrain::OnStart() {
  rig.Take(*this, "mouse_train_001", Material);
  LinkScene();
  rig.Play(kWalk, 1.5f);
  PowerValue *= PowerFactor(Size);
  Coin *= CoinFactor(Size);
  MoveSpeed *= SpeedFactor(Size);
  Power = PowerValue;
  rig.EnterTargets();
  DamageFlg = 0;
  const float c = SizeScale(Size);
  rig.Appear(InitSmokeParticle, c, c - 0.3f);
  // It keeps the yaw the ring gave it.
}

void MouseTrain::OnFrame() {
  const float dt = world().DeltaTime();
  Transform& t = transform();
  if (SpinWhileDamaged(dt)) return;
  if (WaitCnt >= 0.8f) {
    // Straight at the waypoint, whatever lies between; on the point itself it keeps its heading.
    if (Object* w = Waypoint.Get()) Face(t, w->transform().Position());
    t.SetPosition(t.Position() + t.Forward() * (dt * MoveSpeed));
  }
  if (Power != 0) KeepUpright(t);
  if (DamageFlg == 0) return;
  EnterDamage();
  StartRoutine(coroutineDamage());
}

void MouseTrain::Describe(TypeBuilder<MouseTrain>& t) { DescribeEnemy(t); }

// ---- MouseTrainBase ----

vec3 MouseTrainBase::StartOffset(int i) {
  // Car 0 starts at 90 degrees, offset (0, 0, 5); car 2 at 180 degrees, offset (-5, 0, 0).
  const float a = (90.0f + 45.0f * static_cast<float>(i)) * kDeg2Rad;
  return vec3(kRadius * std::cos(a), 0, kRadius * std::sin(a));
}

float MouseTrainBase::StartYaw(int i) {
  // Along the run, except cars 0 and 4, which start facing against it.
  if (i == 0) return 270;
  if (i == 4) return 90;
  // Car 2 gets yaw 0, facing +z, which is the clockwise way at its place on the circle. For cars 0
  // and 4 this would give 90 and -90, the reverse of the values above.
  return 90.0f - 45.0f * static_cast<float>(i);
}

void MouseTrainBase::OnStart() {
  PosBase = object().Find("PosBase");
  if (!PosBase) LogError("train ring '" + object().Path() + "' has no child 'PosBase'");
  Speed *= SpeedFactor(Size);
  const vec3 centre = transform().Position();
  for (int i = 0; i < kCars; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "PosBase/Pos%02d", i);
    Object* point = object().Find(path);
    Pos[i] = point;
    // A missing waypoint costs only its own car. The slot stays empty and counts as gone, so a
    // ring that finds no points at all is destroyed in its first frame step.
    if (!point) {
      LogError("train ring '" + object().Path() + "' has no waypoint '" + path + "'");
      continue;
    }
    point->transform().SetPosition(centre + StartOffset(i));
    Object* car = MouseTrainPrefab.Instantiate(point->transform().Position(), kIdentity);
    Cars[i] = car;
    if (!car) continue;
    if (auto* m = car->Get<MouseTrain>())
      m->Waypoint = point;
    else
      LogError("train ring '" + object().Path() + "': its car '" + MouseTrainPrefab.path +
               "' is no MouseTrain");
    // Set here because the car's own start step leaves its yaw alone.
    car->transform().SetEulerAngles(vec3(0, StartYaw(i), 0));
    car->transform().SetLocalScale(vec3(0));
  }
}

void MouseTrainBase::OnFrame() {
  WaitCnt += world().DeltaTime();
  // The angle comes from the total time, not from small steps added up: at 1.8 s and Speed 100 it
  // is 100 degrees. Before size scaling the points move at about 5 * 1.75 = 8.7 units per second
  // against a car's 8, so the cars trail them.
  if (WaitCnt >= 0.8f)
    if (Object* base = PosBase.Get())
      base->transform().SetEulerAngles(vec3(0, (WaitCnt - 0.8f) * Speed, 0));
  for (const Handle<Object>& car : Cars)
    if (car) return;
  world().Destroy(&object());
}

void MouseTrainBase::Describe(TypeBuilder<MouseTrainBase>& t) {
  t.Field("MouseTrainPrefab", &MouseTrainBase::MouseTrainPrefab).Field("Size", &MouseTrainBase::Size);
}

}  // namespace ps
