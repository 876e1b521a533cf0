#include "support/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/cat.h"
#include "battle/coin.h"
#include "battle/enemy_hit.h"
#include "battle/joybutton.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics.h"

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

Cat* CatOf(World& w) {
  Object* o = w.FindByName("Cat");
  return o ? o->Get<Cat>() : nullptr;
}

UiGame* GameOf(World& w) {
  Object* o = w.FindByName("UiGame");
  return o ? o->Get<UiGame>() : nullptr;
}

// The enemy a hit on this object reaches, as the cat's hit volumes find it.
EnemyHitTarget* TargetOf(const Object& o, const EnemyName& row) {
  const Object* holder = row.on_parent ? o.Parent() : &o;
  return holder ? holder->Get<EnemyHitTarget>() : nullptr;
}

const EnemyName* RowOf(const Object& o) { return FindEnemyName(o.Name()); }

// Where a target stands: the daruma's stack sinks into the floor as its blocks go, the
// tower stays where it is.
vec3 At(const Object& o) {
  const EnemyName* row = RowOf(o);
  const Object* holder = row && row->on_parent && o.Parent() ? o.Parent() : &o;
  return holder->transform().Position();
}

bool BodyHurts(const Object& o) {
  const EnemyName* row = RowOf(o);
  return row && row->body_hurts;
}

bool IsBoss(const Object& o) {
  const EnemyName* row = RowOf(o);
  return row && (row->component == "MouseRobot" || row->component == "MouseSlim" ||
                 row->component == "MouseFat");
}

bool Spinning(const Object& o) {
  const EnemyName* row = RowOf(o);
  EnemyHitTarget* t = row ? TargetOf(o, *row) : nullptr;
  return t && t->InDamageMode();
}

// The ring a train car circles on, or nullptr for anything else.
Object* RingOf(const Object& o) {
  const EnemyName* row = RowOf(o);
  if (!row || row->component != "MouseTrain") return nullptr;
  Object* ring = nullptr;
  float best = std::numeric_limits<float>::max();
  const vec3 at = o.transform().Position();
  for (Object* r : o.world().CurrentScene().Roots()) {
    if (r->IsDestroyed() || !r->Name().starts_with("MouseTrainBase")) continue;
    const float d = Flat(at, r->transform().Position());
    if (d < best) best = d, ring = r;
  }
  return ring;
}

// The flat heading of a direction, in degrees (0 is +z, 90 is +x).
float Heading(const vec3& d) { return std::atan2(d.x, d.z) * kRad2Deg; }
vec3 Along(const vec3& from, float heading, float distance) {
  const float r = heading * kDeg2Rad;
  return from + vec3(std::sin(r), 0, std::cos(r)) * distance;
}
// a - b folded into -180..180.
float Turn(float a, float b) { return std::remainder(a - b, 360.0f); }

// Whether the enemy plays one of its attack clips.
bool Striking(Object& e) {
  const Animation* anim = e.Get<Animation>();
  if (!anim) return false;
  for (const ClipPtr& clip : anim->clips)
    if (clip && clip->name.find("attack") != std::string::npos && anim->IsPlaying(clip->name))
      return true;
  return false;
}

// A shock wave that will run into the cat at `here`: the flat way out of its line, else 0.
vec3 WayOutOfWave(const Object& wave, const vec3& here) {
  vec3 f = wave.transform().Forward(), d = here - wave.transform().Position();
  f.y = d.y = 0;
  if (glm::length(f) < 1e-4f) return vec3(0);
  f = glm::normalize(f);
  const float ahead = glm::dot(d, f);
  const vec3 side = d - f * ahead;
  if (ahead < -1 || ahead > 9 || glm::length(side) > 1.7f) return vec3(0);
  vec3 out(f.z, 0, -f.x);
  return glm::dot(out, side) >= 0 ? out : -out;
}

void Collect(Object& o, std::vector<Object*>& seen_out) {
  if (o.IsDestroyed() || !o.ActiveInHierarchy()) return;
  if (const EnemyName* row = RowOf(o); row && TargetOf(o, *row) &&
                                       At(o).y >= -5)  // not dropped out of sight
    seen_out.push_back(&o);
  for (Object* c : o.Children()) Collect(*c, seen_out);
}

}  // namespace

const char* OutcomeName(ScriptedPlayer::Outcome outcome) {
  switch (outcome) {
    case ScriptedPlayer::Outcome::Cleared: return "cleared";
    case ScriptedPlayer::Outcome::KnockedOut: return "knocked out";
    case ScriptedPlayer::Outcome::Stuck: return "stuck";
    case ScriptedPlayer::Outcome::OutOfTime: return "out of time";
  }
  return "?";
}

ScriptedPlayer::ScriptedPlayer(World& world) : ScriptedPlayer(world, Options{}) {}
ScriptedPlayer::ScriptedPlayer(World& world, Options options)
    : w_(world), options_(options), progress_time_(world.Time()) {}

int ScriptedPlayer::Room() const {
  auto* game = GameOf(w_);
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

bool ScriptedPlayer::KnockedOut() const {
  Cat* cat = CatOf(w_);
  return cat && cat->Mode == Cat::ModeType::Damage && cat->Power <= 0;
}

std::string ScriptedPlayer::StuckReason() const {
  if (target_.empty()) return "nothing to go for";
  return "no progress on '" + target_ + "'";
}

std::vector<ScriptedPlayer::Seen> ScriptedPlayer::Look(const vec3& here) const {
  std::vector<Object*> found;
  for (Object* o : w_.CurrentScene().Roots()) {
    // The battle canvas holds no targets, only pictures of them.
    if (o->Name().starts_with("Canvas") || o->Name() == "Cat") continue;
    Collect(*o, found);
  }
  std::vector<Seen> seen;
  seen.reserve(found.size());
  for (Object* o : found) seen.push_back({o, Flat(here, At(*o))});
  std::stable_sort(seen.begin(), seen.end(),
                   [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
  return seen;
}

std::vector<std::string> ScriptedPlayer::TargetsLeft() const {
  Object* cat = w_.FindByName("Cat");
  std::vector<std::string> names;
  for (const Seen& s : Look(cat ? cat->transform().Position() : vec3(0)))
    names.push_back(s.object->Name());
  return names;
}

void ScriptedPlayer::WatchProgress(const std::vector<Seen>& targets) {
  Cat* cat = CatOf(w_);
  auto* game = GameOf(w_);
  const int room = Room();
  Object* room_object = game && room < static_cast<int>(game->Rooms.size())
                            ? game->Rooms[room].Get()
                            : nullptr;
  Object* rs = room_object ? room_object->Find("RoomSwitch") : nullptr;
  auto* sw = rs ? rs->Get<RoomSwitch>() : nullptr;
  // Hits landing, targets coming and going, coins, a room opening or entered, a special.
  std::vector<std::int64_t> now = {Params::TargetCount,
                                   room,
                                   static_cast<std::int64_t>(targets.size()),
                                   Params::ComboCount,
                                   Params::ComboCheckCount,
                                   Params::CoinCount,
                                   sw && sw->OpenFlg,
                                   exit_step_,
                                   specials_,
                                   cat ? static_cast<std::int64_t>(cat->Mode) : -1};
  if (now != progress_) {
    progress_ = std::move(now);
    progress_time_ = w_.Time();
  }
  stuck_ = w_.Time() - progress_time_ >= options_.stuck_seconds;
}

Object* ScriptedPlayer::Danger(const vec3& here, const std::vector<Seen>& targets) const {
  // A bird's bombs and their blasts are made at the top of the scene.
  for (Object* o : w_.CurrentScene().Roots())
    if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->Name().starts_with("MouseMissile") &&
        Flat(here, o->transform().Position()) < options_.bomb_clear)
      return o;
  for (const Seen& s : targets) {
    if (s.distance >= options_.hover_clear) break;
    if (!Spinning(*s.object) && At(*s.object).y - here.y > options_.hover_height)
      return s.object;
  }
  return nullptr;
}

vec3 ScriptedPlayer::AwayFrom(const vec3& at, const std::vector<Seen>& targets) const {
  const vec3 here = w_.FindByName("Cat")->transform().Position();
  auto from = [&](const vec3& p) {
    vec3 d = here - p;
    d.y = 0;
    return glm::length(d) > 1e-3f ? glm::normalize(d) : vec3(1, 0, 0);
  };
  vec3 away = from(at);
  // Not into another enemy on the way.
  constexpr float kElbow = 3;
  for (const Seen& s : targets) {
    if (s.distance >= kElbow) break;
    const vec3 p = At(*s.object);
    if (BodyHurts(*s.object) && !Spinning(*s.object) && p.y - here.y < options_.paw_height)
      away += from(p) * (1.5f * (kElbow - s.distance) / kElbow);
  }
  // Towards the middle of the room too, so that it is not cornered.
  auto* game = GameOf(w_);
  const int room = Room();
  if (game && room < static_cast<int>(game->Rooms.size()) && game->Rooms[room]) {
    vec3 middle = game->Rooms[room]->transform().Position() - here;
    middle.y = 0;
    if (glm::length(middle) > 1) away += 0.7f * glm::normalize(middle);
  }
  return here + away;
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
  charging_ = false;
}

bool ScriptedPlayer::Special(const std::vector<Seen>& targets) {
  Object* b = w_.FindByName("Joybutton");
  auto* button = b ? b->Get<Joybutton>() : nullptr;
  if (!button) return false;
  // The nearest walking enemy that can hurt.
  float walker = std::numeric_limits<float>::max();
  for (const Seen& s : targets)
    if (BodyHurts(*s.object) && !Spinning(*s.object)) {
      walker = s.distance;
      break;
    }
  if (charging_) {
    // The cat called the charge off (nothing to lock on to), or a walker came too near: a
    // step from its reach, so that the cat turns to it before it touches.
    if (!button->ButtonPress || walker < options_.reach + 1) {
      charging_ = false;
      SetAttack(false);
      return false;
    }
    goal_ = Goal::Charge;
    SetStick(0, 0);
    if (button->AttackPower >= 1) {
      // Letting go at full charge fires it.
      charging_ = false;
      SetAttack(false);
      ++specials_;
      let_go_ = w_.Time();
      return true;
    }
    SetAttack(true);
    return true;
  }
  // The button takes the let-go a frame later and the cat the frame after: no new charge
  // before the dash has begun.
  if (!options_.use_special || Params::AttackPowerCount <= 0 ||
      walker < options_.special_clearance || w_.Time() - let_go_ < 0.5)
    return false;
  int standing = 0;
  bool boss = false;
  for (const Seen& s : targets) {
    standing += !Spinning(*s.object);
    boss = boss || IsBoss(*s.object);
  }
  if (standing < options_.special_crowd && !boss) return false;
  charging_ = true;
  goal_ = Goal::Charge;
  target_ = targets.front().object->Name();
  SetStick(0, 0);
  SetAttack(true);
  return true;
}

void ScriptedPlayer::Think() {
  World& w = w_;
  Object* cat_object = w.FindByName("Cat");
  Cat* cat = cat_object ? cat_object->Get<Cat>() : nullptr;
  // A press is one frame held: the button takes it in that frame, the cat in the next.
  const bool just_pressed = holding_;
  if (holding_) {
    SetAttack(false);
    holding_ = false;
  }
  if (!cat || Params::isStageClear || KnockedOut()) {
    goal_ = Goal::Done;
    Release();
    return;
  }
  const Transform& me = cat_object->transform();
  const vec3 here = me.Position();
  const std::vector<Seen> targets = Look(here);
  WatchProgress(targets);
  switch (cat->Mode) {
    case Cat::ModeType::Normal:
      break;
    case Cat::ModeType::Damage:
      goal_ = Goal::Wait;
      Release();
      return;
    default:  // the special attack's dash and spin run by themselves
      goal_ = Goal::Charge;
      Release();
      return;
  }
  if (Object* danger = Danger(here, targets); danger && !charging_) {
    // From under a flyer only while no enemy the paw reaches is about to touch the cat.
    const bool bomb = danger->Name().starts_with("MouseMissile");
    const bool pressed = !bomb && !targets.empty() && BodyHurts(*targets.front().object) &&
                         !Spinning(*targets.front().object) &&
                         targets.front().distance <= options_.reach &&
                         At(*targets.front().object).y - here.y < options_.paw_height;
    if (!pressed) {
      goal_ = Goal::Dodge;
      target_ = danger->Name();
      Steer(AwayFrom(danger->transform().Position(), targets), 1);
      return;
    }
  }
  if (!just_pressed && !targets.empty() && Special(targets)) return;

  // What lies about: the enemies the cat can hit (a walker near the cat first), enemies
  // spinning from a hit, coins.
  const Seen* threat = nullptr;
  const Seen* enemy = nullptr;
  const Seen* spinning = nullptr;
  for (const Seen& s : targets) {
    const bool spins = Spinning(*s.object);
    if (spins) {
      if (!spinning) spinning = &s;
      continue;
    }
    if (!enemy) enemy = &s;
    if (!threat && BodyHurts(*s.object) && s.distance < options_.threat_radius) threat = &s;
  }
  if (threat) enemy = threat;

  // A shock wave on its way to the cat: out of its line first.
  for (Object* o : w.CurrentScene().Roots()) {
    if (o->IsDestroyed() || o->Name() != "MouseFatAttack(Clone)") continue;
    const vec3 out = WayOutOfWave(*o, here);
    if (out == vec3(0)) continue;
    goal_ = Goal::Wait;
    target_ = o->Name();
    SetStick(out.x, out.z);
    return;
  }
  // A boss near goes first, and while it spins the cat keeps clear of where it lands.
  for (const Seen& s : targets) {
    if (s.distance >= 6) break;
    if (IsBoss(*s.object)) {
      FightBoss(*s.object, Spinning(*s.object));
      return;
    }
  }
  if (enemy && IsBoss(*enemy->object)) {
    FightBoss(*enemy->object, false);
    return;
  }
  if (!enemy && spinning && IsBoss(*spinning->object)) {
    FightBoss(*spinning->object, true);
    return;
  }

  Seen coin{nullptr, std::numeric_limits<float>::max()};
  // Coins are made at the top of the scene.
  for (Object* o : w.CurrentScene().Roots()) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy() || o->Tag() != "Coin") continue;
    auto* c = o->Get<ps::Coin>();
    const float d = Flat(here, o->transform().Position());
    if (c && c->Mode == ps::Coin::ModeType::Normal && d < coin.distance) coin = {o, d};
  }

  if (enemy) {
    goal_ = Goal::Enemy;
    target_ = enemy->object->Name();
    exit_step_ = 0;
    vec3 at = At(*enemy->object);
    float reach = enemy->distance;
    float facing = Off(me, at);
    if (reach < options_.keep_clear && at.y - here.y > enemy->object->transform().LocalScale().y) {
      // Up in the air (higher than its scale) right by the cat, a balloon coming down, a
      // hop: a step out, so that the paw meets it from the side before it lands on the cat.
      Steer(AwayFrom(at, targets), 1);
      return;
    }
    // Right by the cat the paw's upper reach takes it from any side.
    if (reach < 0.9f) facing = 0;
    if (Object* ring = RingOf(*enemy->object)) {
      // A train's cars circle faster than the cat walks: wait just outside the circle,
      // facing its middle, and paw at the cars as they pass.
      const vec3 middle = ring->transform().Position();
      vec3 out = here - middle;
      out.y = 0;
      out = glm::length(out) > 1e-3f ? glm::normalize(out) : vec3(1, 0, 0);
      const vec3 stand = middle + out * (Flat(middle, at) + options_.reach * 0.6f);
      if (Flat(here, stand) > 0.5f) Steer(stand, 1);
      else Steer(middle, 0.05f);
      facing = Off(me, middle);
      at = middle;
    } else {
      // Walk up to it, then stand and turn to it; press while it is in reach.
      Steer(at, reach > options_.reach * 0.8f ? 1.0f : 0.05f);
    }
    const double now = w.Time();
    bool in_reach = reach <= options_.reach && at.y - here.y < options_.paw_height &&
                    facing <= options_.facing;
    // A walker just out of reach behind a tower, circling it with the cat: hit the tower.
    for (const Seen& s : targets) {
      if (in_reach || s.distance > options_.reach || !BodyHurts(*enemy->object) ||
          enemy->distance > options_.reach + 0.5f)
        break;
      const vec3 p = At(*s.object);
      in_reach = !BodyHurts(*s.object) && !Spinning(*s.object) &&
                 p.y - here.y < options_.paw_height &&
                 (s.distance < 0.9f || Off(me, p) <= options_.facing);
    }
    if (in_reach && now - last_press_ >= options_.press_interval) {
      SetAttack(true);
      holding_ = true;
      last_press_ = now;
      ++presses_;
    }
    return;
  }
  if (spinning) {
    // It comes back: face it from where the cat stands, not so near that it comes back on
    // top of the cat.
    goal_ = Goal::Wait;
    target_ = spinning->object->Name();
    const vec3 at = At(*spinning->object);
    if (spinning->distance < options_.keep_clear)
      Steer(AwayFrom(at, targets), 0.5f);
    else
      Steer(at, 0.05f);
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
  auto* game = GameOf(w);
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
  // Only once on the door's line: from beside it the wall is in the way.
  if (exit_step_ == 0 && (Flat(here, door) < 1 || (here.x > door.x && std::abs(here.z) < 0.5f)))
    exit_step_ = 1;
  Steer(exit_step_ == 0 ? door : vec3(next_x, 0, 0), 1);
}

void ScriptedPlayer::Face(const vec3& at) { Steer(at, 0.05f); }

void ScriptedPlayer::PressIfFacing(const vec3& at, float reach) {
  const Transform& me = w_.FindByName("Cat")->transform();
  const double now = w_.Time();
  if (Flat(me.Position(), at) <= reach && Off(me, at) <= options_.facing &&
      now - last_press_ >= options_.press_interval) {
    SetAttack(true);
    holding_ = true;
    last_press_ = now;
    ++presses_;
  }
}

void ScriptedPlayer::FightBoss(Object& e, bool spinning) {
  const auto* body = e.Get<CapsuleCollider>();
  const float scale = e.transform().LossyScale().x;
  const Transform& me = w_.FindByName("Cat")->transform();
  const vec3 here = me.Position(), at = e.transform().Position() * vec3(1, 0, 1);
  const float radius = (body ? body->radius : 1.0f) * scale;
  const float contact = radius + 0.5f + 0.35f;  // nearer, and its body would touch the cat
  const float reach = radius + 1.5f;            // the paw's forward volume reaches 1.8
  const float stand = std::max(contact + 0.15f, (contact + reach) / 2);
  const float heading = Heading(e.transform().Forward());
  const float rel = Turn(Heading(here - at), heading);  // 0: in front of it
  const float dist = Flat(here, at);
  const double now = w_.Time();
  // Still coming down from a throw: it turns and strikes as it lands, so keep clear of it
  // as of a spinning one.
  spinning = spinning || e.transform().Position().y > 0.2f;
  const bool striking = !spinning && Striking(e);
  if (striking && striker_.Get() != &e) {
    striker_ = Handle<Object>(&e);
    strike_start_ = now;
  } else if (!striking && striker_.Get() == &e) {
    striker_ = {};
  }
  goal_ = spinning ? Goal::Wait : Goal::Enemy;
  target_ = e.Name();
  exit_step_ = 0;
  auto go = [&](const vec3& spot) {
    if (Flat(here, spot) < 0.3f)
      Face(at);
    else
      Steer(spot, 1);
  };
  if (spinning) {
    // Its hits are lost while it spins: keep clear of where it is thrown.
    if (dist < stand + 1)
      go(Along(at, heading + rel, stand + 1.2f));
    else
      Face(at);
    return;
  }
  // A stamping one sends shock waves along its heading and every 45 degrees from it: till
  // they are out, stand between two of their lines, far enough out to be clear of both.
  const bool stamps = e.Name().starts_with("MouseFat");
  if (striking && stamps && now - strike_start_ < 2.5) {
    const float between = 22.5f + 45.0f * std::round((rel - 22.5f) / 45.0f);
    go(Along(at, heading + between, std::clamp(dist, 4.8f, 7.0f)));
    return;
  }
  if (striking) {
    // It strikes ahead and holds its heading: round its side out of reach, then in behind.
    if (std::abs(rel) < 115) {
      const float side = rel >= 0 ? 1.0f : -1.0f;
      go(Along(at, heading + side * 125, std::max(3.6f, stand)));
      return;
    }
    const vec3 spot = Along(at, heading + (rel >= 0 ? 170.0f : -170.0f), stand);
    if (dist >= contact && dist <= reach) {
      Face(at);
      PressIfFacing(at, reach);
    } else {
      go(spot);
    }
    return;
  }
  // It comes for the cat: meet it in reach, never in touch. Walking in while it walks up
  // closes faster than the cat can stop, so once it heads for the cat, let it come.
  const bool coming = std::abs(rel) < 30 && dist < reach + 2;
  if (dist < contact) {
    go(Along(at, heading + rel, stand + 0.3f));
  } else if (dist > reach && !coming) {
    Steer(at, dist > reach + 1 ? 1.0f : 0.3f);
    PressIfFacing(at, reach);
  } else {
    Face(at);
    PressIfFacing(at, reach);
  }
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

ScriptedPlayer::Outcome ScriptedPlayer::Play(double max_seconds) {
  const double end = w_.Time() + max_seconds;
  progress_time_ = w_.Time();
  progress_.clear();
  stuck_ = false;
  Outcome outcome = Outcome::OutOfTime;
  while (w_.Time() < end) {
    if (Params::isStageClear) {
      outcome = Outcome::Cleared;
      break;
    }
    if (KnockedOut()) {
      outcome = Outcome::KnockedOut;
      break;
    }
    Think();
    if (stuck_) {
      outcome = Outcome::Stuck;
      break;
    }
    w_.Step();
  }
  Release();
  return outcome;
}

}  // namespace ps::test
