#pragma once
// The train ring (templates "Prefabs/Enemy/MouseTrainBaseS", "...M", "...L") and its cars
// ("Prefabs/Enemy/MouseTrainS", "...M", "...L", only ever made by a ring).
//
// The ring lays eight waypoints on a circle of radius 5 about itself, puts a car on each and,
// from 0.8 s on, turns the circle clockwise seen from above; it is no target itself and goes
// once all eight cars are gone. Each car is a mouse that heads straight for its own waypoint
// and otherwise takes hits, spins, comes back and drops its coin as the walking mouse does.
// The ring holds its cars by weak handles, so a car knocked out leaves an empty slot.
#include <array>

#include "enemies/walker.h"

namespace ps {

class MouseTrain : public Walker {
 public:
  Handle<Object> Waypoint;  // set by the ring: the point the car heads for

  MouseTrain();
  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<MouseTrain>& t);
};

class MouseTrainBase : public Component {
 public:
  using SizeType = EnemySizeType;
  static constexpr int kCars = 8;
  static constexpr float kRadius = 5;

  TemplateRef MouseTrainPrefab;  // the car copied onto each waypoint
  Handle<Object> PosBase;        // child "PosBase": its turn carries the waypoints round
  std::array<Handle<Object>, kCars> Pos;
  std::array<Handle<Object>, kCars> Cars;  // empty once a car is gone
  float Speed = 100;  // degrees per second, scaled by Size at the start step
  float WaitCnt = 0;
  SizeType Size = SizeType::S;

  // Where car i starts, relative to the ring (on the circle at 90 + 45 i degrees), and the
  // yaw it starts with.
  static vec3 StartOffset(int i);
  static float StartYaw(int i);

  void OnStart() override;
  void OnFrame() override;
  static void Describe(TypeBuilder<MouseTrainBase>& t);
};

}  // namespace ps
