#pragma once
// A room of a stage runs itself: its entry trigger (SwitchCollider) sees the cat walk in,
// the room switch (RoomSwitch) then starts the three waves of the kept spawn layout
// (EnemyPoint) and closes the entrance behind the cat; once every wave has come and no target
// is left anywhere in the stage it opens the exit and shows the go sign, or, in the last
// room, clears the stage.
//
// A room template holds directly under its root the switch object (RoomSwitch, with the
// children "KeepoutL", "KeepoutR", "WallL", "WallR" and "SwitchCollider") and the spawn
// layouts "EnemyPoint0" to "EnemyPoint8"; the stage build keeps one of them as "EnemyPoint".
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"
#include "platform/scene/routine.h"

namespace ps {

class Collider;
class SoundController;
class UiGame;

// The entry trigger: remembers that the cat has come in.
class SwitchCollider : public Component {
 public:
  bool CatTouch = false;  // never goes back to false
  void OnTriggerEnter(Collider& other) override;
};

// One spawn layout: the points of waves A, B and C and the enemy template of each wave.
class EnemyPoint : public Component {
 public:
  Handle<Object> PointA, PointB, PointC;  // children "PointA", "PointB", "PointC"
  TemplateRef EnemyStartPrefabA, EnemyStartPrefabB, EnemyStartPrefabC;
  float EnemyStartTimeA = 0, EnemyStartTimeB = 0, EnemyStartTimeC = 0;  // after the entry
  bool EnemyStartA = false, EnemyStartB = false, EnemyStartC = false;   // the wave had its turn
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  // The wave routines; the room switch runs them as its own.
  Routine coroutineEnemyStartA(float AddTime);
  Routine coroutineEnemyStartB(float AddTime);
  Routine coroutineEnemyStartC(float AddTime);
  bool AllStarted() const { return EnemyStartA && EnemyStartB && EnemyStartC; }

  static void Describe(TypeBuilder<EnemyPoint>& t);

 private:
  Routine Wave(float delay, Handle<Object> EnemyPoint::*points, TemplateRef EnemyPoint::*prefab,
               bool EnemyPoint::*started);
};

class RoomSwitch : public Component {
 public:
  enum class RoomType { Left = 0, Center = 1, Right = 2 };

  Handle<Object> KeepoutL;  // entrance barricade (none in a Left room)
  Handle<Object> KeepoutR;  // exit barricade (none in a Right room)
  Handle<Collider> ColliderWallR;
  Handle<Collider> ColliderWallL;
  Handle<ps::SwitchCollider> SwitchCollider;
  Handle<ps::EnemyPoint> EnemyPoint;
  Handle<ps::UiGame> UiGame;
  RoomType Type = RoomType::Center;
  TemplateRef KeepoutParticleOpenPrefab;
  TemplateRef KeepoutParticleClosePrefab;
  TemplateRef GoTextPrefab;
  bool CloseFlg = false;
  bool OpenFlg = false;
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  void OnFrame() override;

  static void Describe(TypeBuilder<RoomSwitch>& t);

 private:
  void Enter();
  void Open();
};

template <>
struct EnumNames<RoomSwitch::RoomType> {
  static const std::vector<std::string>* Names();
};

}  // namespace ps
