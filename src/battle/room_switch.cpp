#include "battle/room_switch.h"

#include "battle/dialog.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/world.h"

namespace ps {

namespace {

// Tweens a barricade's scale (flat (1, 1, 0) is open) and makes the effect at its place.
void MoveGate(Object* gate, vec3 scale, const char* ease, const TemplateRef& effect) {
  // A room template may lack the barricade; then neither the tween nor the effect is made.
  if (!gate) return;
  tween::ScaleTo(*gate, scale, {.time = 0.5f, .ease = ease});
  if (!effect) return;
  effect.Instantiate(gate->transform().Position(), kIdentity);
}

template <typename T>
Handle<T> ChildComponent(Object& parent, std::string_view child, std::string_view owner) {
  Object* o = parent.Find(child);
  T* c = o ? o->Get<T>() : nullptr;
  // One message covers both a missing child and a child without the component.
  if (!c)
    LogError(std::string(owner) + " on '" + parent.Path() + "': no usable child '" +
             std::string(child) + "'");
  return Handle<T>(c);
}

}  // namespace

// ---- SwitchCollider ----

void SwitchCollider::OnTriggerEnter(Collider& other) {
  // The flag stays up, so a cat that leaves again before the room's next frame step still counts
  // as having entered.
  if (other.object().Name() == "Cat") CatTouch = true;
}

// ---- EnemyPoint ----

void EnemyPoint::OnStart() {
  PointA = object().Find("PointA");
  PointB = object().Find("PointB");
  PointC = object().Find("PointC");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "EnemyPoint");
}

// The shared body of the three waves. The fields come as member pointers, so they are read after
// the wait, once the component is known to be still there.
Routine EnemyPoint::Wave(float delay, Handle<Object> EnemyPoint::*points,
                         TemplateRef EnemyPoint::*prefab, bool EnemyPoint::*started) {
  // The room switch runs this routine, so this component can be destroyed during the wait; the
  // handle shows that where a bare pointer would not.
  Handle<EnemyPoint> self(this);
  co_await WaitSeconds(delay);
  EnemyPoint* me = self.Get();
  if (!me) co_return;
  const TemplateRef wave = me->*prefab;
  if (wave) {
    if (auto* sound = me->SoundController.Get()) sound->SeEnemyEnterPlay();
    if (Object* at = (me->*points).Get()) {
      const std::vector<Object*> spots = at->Children();
      for (Object* spot : spots) {
        wave.Instantiate(spot->transform().Position(), kIdentity);
      }
    }
  }
  // Raised also for a wave without a template or points, since the exit waits for all three flags.
  me->*started = true;
}

Routine EnemyPoint::coroutineEnemyStartA(float AddTime) {
  // The delay counts from the cat's entry: a start time of 2 with an AddTime of 0.5 brings the
  // wave after 2.5 s.
  return Wave(EnemyStartTimeA + AddTime, &EnemyPoint::PointA, &EnemyPoint::EnemyStartPrefabA,
              &EnemyPoint::EnemyStartA);
}
Routine EnemyPoint::coroutineEnemyStartB(float AddTime) {
  return Wave(EnemyStartTimeB + AddTime, &EnemyPoint::PointB, &EnemyPoint::EnemyStartPrefabB,
              &EnemyPoint::EnemyStartB);
}
Routine EnemyPoint::coroutineEnemyStartC(float AddTime) {
  return Wave(EnemyStartTimeC + AddTime, &EnemyPoint::PointC, &EnemyPoint::EnemyStartPrefabC,
              &EnemyPoint::EnemyStartC);
}

void EnemyPoint::Describe(TypeBuilder<EnemyPoint>& t) {
  t.Field("EnemyStartPrefabA", &EnemyPoint::EnemyStartPrefabA)
      .Field("EnemyStartPrefabB", &EnemyPoint::EnemyStartPrefabB)
      .Field("EnemyStartPrefabC", &EnemyPoint::EnemyStartPrefabC)
      .Field("EnemyStartTimeA", &EnemyPoint::EnemyStartTimeA)
      .Field("EnemyStartTimeB", &EnemyPoint::EnemyStartTimeB)
      .Field("EnemyStartTimeC", &EnemyPoint::EnemyStartTimeC);
}

// ---- RoomSwitch ----

const std::vector<std::string>* EnumNames<RoomSwitch::RoomType>::Names() {
  // In the order of the enum's values: index 0 is Left, 1 Center, 2 Right.
  static const std::vector<std::string> names = {"Left", "Center", "Right"};
  return &names;
}

void RoomSwitch::OnStart() {
  Object& self = object();
  KeepoutL = self.Find("KeepoutL");
  KeepoutR = self.Find("KeepoutR");
  Object* wall_l = self.Find("WallL");
  Object* wall_r = self.Find("WallR");
  ColliderWallL = wall_l ? wall_l->Get<Collider>() : nullptr;
  ColliderWallR = wall_r ? wall_r->Get<Collider>() : nullptr;

  // The entrance of a middle or last room stands open until the cat is in.
  auto open_entrance = [&] {
    if (Object* gate = KeepoutL.Get()) gate->transform().SetLocalScale(vec3(1, 1, 0));
    if (Collider* wall = ColliderWallL.Get()) wall->SetEnabled(false);
  };
  switch (Type) {
    case RoomType::Left:
      world().Destroy(KeepoutL.Get());
      world().Destroy(wall_l);
      break;
    case RoomType::Center:
      open_entrance();
      break;
    case RoomType::Right:
      open_entrance();
      world().Destroy(KeepoutR.Get());
      world().Destroy(wall_r);
      break;
  }

  SwitchCollider = ChildComponent<ps::SwitchCollider>(self, "SwitchCollider", "RoomSwitch");
  if (Object* room = self.Parent())
    EnemyPoint = ChildComponent<ps::EnemyPoint>(*room, "EnemyPoint", "RoomSwitch");
  else
    LogError("RoomSwitch on '" + self.Path() + "' is not inside a room");
  UiGame = FindOnObject<ps::UiGame>("UiGame", "RoomSwitch");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "RoomSwitch");
}

void RoomSwitch::OnFrame() {
  ps::SwitchCollider* entry = SwitchCollider.Get();
  ps::EnemyPoint* waves = EnemyPoint.Get();
  if (!entry || !waves) return;
  if (entry->CatTouch && !CloseFlg) Enter();
  // TargetCount can be 0 before the cat has come in; AllStarted holds the exit shut until the
  // waves have had their turn.
  if (Params::TargetCount == 0 && waves->AllStarted() && !OpenFlg) {
    if (Type == RoomType::Right) {
      if (ps::UiGame* game = UiGame.Get())
        game->OnStageClear();
      else
        LogError("RoomSwitch: no UiGame to clear the stage");
    } else {
      Open();
    }
    // Set even when no UiGame was found, so the error is logged once and not each frame.
    OpenFlg = true;
  }
}

void RoomSwitch::Enter() {
  // Not checked for null: OnFrame, the only caller, has just done so.
  ps::EnemyPoint* waves = EnemyPoint.Get();
  const float add = Type == RoomType::Left ? 0.8f : 0.5f;
  // All three start together and each waits its own time, so wave B does not wait for wave A to be
  // beaten.
  StartRoutine(waves->coroutineEnemyStartA(add));
  StartRoutine(waves->coroutineEnemyStartB(add));
  StartRoutine(waves->coroutineEnemyStartC(add));
  if (Type != RoomType::Left) {
    MoveGate(KeepoutL.Get(), vec3(1, 1, 1), "easeOutBounce", KeepoutParticleClosePrefab);
    if (Collider* wall = ColliderWallL.Get()) wall->SetEnabled(true);
    if (auto* sound = SoundController.Get()) sound->SeBarricadeClosePlay();
  }
  CloseFlg = true;
}

void RoomSwitch::Open() {
  MoveGate(KeepoutR.Get(), vec3(1, 1, 0), "easeOutQuad", KeepoutParticleOpenPrefab);
  if (Collider* wall = ColliderWallR.Get()) wall->SetEnabled(false);
  if (GoTextPrefab) {
    Object* canvas = world().FindByName("CanvasGame");
    if (!canvas)
      LogError("RoomSwitch: no CanvasGame for the go sign");
    else if (Object* sign = GoTextPrefab.Instantiate(canvas))
      Dialog::PlaceBeneathDialogs(*sign);
  }
  if (auto* sound = SoundController.Get()) sound->SeBarricadeOpenPlay();
}

void RoomSwitch::Describe(TypeBuilder<RoomSwitch>& t) {
  t.Field("Type", &RoomSwitch::Type)
      .Field("KeepoutParticleOpenPrefab", &RoomSwitch::KeepoutParticleOpenPrefab)
      .Field("KeepoutParticleClosePrefab", &RoomSwitch::KeepoutParticleClosePrefab)
      .Field("GoTextPrefab", &RoomSwitch::GoTextPrefab);
}

}  // namespace ps
