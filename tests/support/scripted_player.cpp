#include "support/scripted_player.h"

#include <cmath>
#include <limits>
#include <optional>

#include "battle/cat.h"
#include "battle/coin.h"
#include "battle/enemy_hit.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"

namespace ps::test {

namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

// The angle between the cat's facing and the flat direction to a point, in degrees.
float Off(const Transform& cat, const vec3& to) {
  vec3 f = cat.Forward(), d = to - cat.Position();
  f.y = d.y = 0;
  if (glm::length(f) < 1e-4f || glm::length(d) < 1e-4f) return 0;
  const float c = glm::dot(glm::normalize(f), glm::normalize(d));
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * kRad2Deg;
}

struct Seen {
  Object* object = nullptr;
  float distance = std::numeric_limits<float>::max();
};

}  // namespace

ScriptedPlayer::ScriptedPlayer(World& world) : ScriptedPlayer(world, Options{}) {}
ScriptedPlayer::ScriptedPlayer(World& world, Options options) : w_(world), options_(options) {}

int ScriptedPlayer::Room() const {
  Object* o = w_.FindByName("UiGame");
  auto* game = o ? o->Get<UiGame>() : nullptr;
  int room = 0;
  if (!game) return room;
  for (int i = 0; i < static_cast<int>(game->Rooms.size()); ++i) {
    Object* r = game->Rooms[i].Get();
    Object* s = r ? r->Find("RoomSwitch") : nullptr;
    auto* sw = s ? s->Get<RoomSwitch>() : nullptr;
    if (sw && sw->CloseFlg) room = i;
  }
  return room;
}

void ScriptedPlayer::SetStick(float x, float z) {
  w_.Input().horizontal = x;
  w_.Input().vertical = z;
}

void ScriptedPlayer::SetAttack(bool held) { w_.Input().attack_held = held; }

void ScriptedPlayer::Steer(const vec3& to, float speed) {
  Object* cat = w_.FindByName("Cat");
  vec3 d = to - cat->transform().Position();
  d.y = 0;
  const float len = glm::length(d);
  if (len < 1e-4f) return SetStick(0, 0);
  d /= len;
  SetStick(d.x * speed, d.z * speed);
}

void ScriptedPlayer::Release() {
  SetStick(0, 0);
  SetAttack(false);
  holding_ = false;
}

void ScriptedPlayer::Think() {
  World& w = w_;
  Object* cat_object = w.FindByName("Cat");
  Cat* cat = cat_object ? cat_object->Get<Cat>() : nullptr;
  // A press is one frame held: the button takes it in that frame, the cat in the next.
  if (holding_) {
    SetAttack(false);
    holding_ = false;
  }
  if (!cat || Params::isStageClear || cat->Mode == Cat::ModeType::Damage) {
    goal_ = Goal::Done;
    Release();
    return;
  }
  const Transform& me = cat_object->transform();
  const vec3 here = me.Position();

  // What lies about: the enemies the cat can hit (a walker near the cat first), enemies
  // spinning from a hit, coins.
  Seen threat, enemy, spinning, coin;
  // Enemies and coins are made at the top of the scene.
  for (Object* o : w.CurrentScene().Roots()) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
    const vec3 at = o->transform().Position();
    if (at.y < -5) continue;  // dropped out of sight
    const float d = Flat(here, at);
    if (o->Tag() == "Coin") {
      auto* c = o->Get<ps::Coin>();
      if (c && c->Mode == ps::Coin::ModeType::Normal && d < coin.distance) coin = {o, d};
      continue;
    }
    auto* target = o->Get<EnemyHitTarget>();
    if (!target) continue;
    Seen& slot = target->InDamageMode() ? spinning : enemy;
    if (d < slot.distance) slot = {o, d};
    const EnemyName* row = FindEnemyName(o->Name());
    if (row && row->body_hurts && !target->InDamageMode() && d < options_.threat_radius &&
        d < threat.distance)
      threat = {o, d};
  }
  if (threat.object) enemy = threat;

  if (enemy.object) {
    goal_ = Goal::Enemy;
    target_ = enemy.object->Name();
    exit_step_ = 0;
    const vec3 at = enemy.object->transform().Position();
    // Walk up to it, then stand and turn to it; press while it is in reach.
    Steer(at, enemy.distance > options_.reach * 0.8f ? 1.0f : 0.05f);
    const double now = w.Time();
    if (enemy.distance <= options_.reach && Off(me, at) <= options_.facing &&
        now - last_press_ >= options_.press_interval) {
      SetAttack(true);
      holding_ = true;
      last_press_ = now;
      ++presses_;
    }
    return;
  }
  if (spinning.object) {
    // It comes back: face it from where the cat stands.
    goal_ = Goal::Wait;
    target_ = spinning.object->Name();
    Steer(spinning.object->transform().Position(), 0.05f);
    return;
  }
  if (coin.object && options_.pick_up_coins) {
    goal_ = Goal::Coin;
    target_ = coin.object->Name();
    Steer(coin.object->transform().Position(), 1);
    return;
  }

  // The room is empty: through its exit once it is open.
  goal_ = Goal::None;
  target_.clear();
  auto* game = w.FindByName("UiGame") ? w.FindByName("UiGame")->Get<UiGame>() : nullptr;
  const int room = Room();
  if (!options_.walk_exits || !game || room + 1 >= static_cast<int>(game->Rooms.size()) ||
      !game->Rooms[room + 1]) {
    Release();
    return;
  }
  Object* room_object = game->Rooms[room].Get();
  Object* rs = room_object ? room_object->Find("RoomSwitch") : nullptr;
  auto* sw = rs ? rs->Get<RoomSwitch>() : nullptr;
  if (!sw || !sw->OpenFlg) {
    Release();
    return;
  }
  goal_ = Goal::Exit;
  // Line up with the door (the rooms' doors lie on z = 0), then straight on to the middle
  // of the next room, until it has seen the cat come in.
  const float next_x = game->Rooms[room + 1]->transform().Position().x;
  const vec3 door(room_object->transform().Position().x + 10, 0, 0);
  if (exit_step_ == 0 && (Flat(here, door) < 1 || here.x > door.x)) exit_step_ = 1;
  Steer(exit_step_ == 0 ? door : vec3(next_x, 0, 0), 1);
}

bool ScriptedPlayer::PlayUntil(const std::function<bool()>& done, double max_seconds) {
  const double end = w_.Time() + max_seconds;
  while (!done()) {
    if (w_.Time() >= end) {
      Release();
      return false;
    }
    Think();
    w_.Step();
  }
  Release();
  return true;
}

}  // namespace ps::test
