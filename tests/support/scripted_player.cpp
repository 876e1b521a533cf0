#include "support/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "battle/cat.h"
#include "battle/coin.h"
#include "battle/enemy_hit.h"
#include "battle/joybutton.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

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

// An enemy's size by the size letter of its name, at least its size now: it pops in from
// nothing, and a player knows how big it will be.
float FullScale(const Object& o) {
  std::string_view name = o.Name();
  if (name.ends_with("(Clone)")) name.remove_suffix(7);
  const float now = o.transform().LossyScale().x;
  switch (name.empty() ? ' ' : name.back()) {
    case 'S': return std::max(now, 1.0f);
    case 'M': return std::max(now, 1.25f);
    case 'L': return std::max(now, 1.5f);
    default: return now;
  }
}

// A bird or a balloon mouse: it bobs up and down as it flies.
bool Bobs(const Object& o) {
  const EnemyName* row = RowOf(o);
  return row && (row->component == "MouseBird" || row->component == "MouseBalloonZaco");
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

// A shock wave flies straight on at this speed (units a second); a cat this far from its
// line is clear of it.
constexpr float kWaveSpeed = 15;
constexpr float kWaveClear = 1.6f;

// How far ahead of a shock wave the cat at `here` stands on its line, up to `max_ahead`;
// negative when off its line, behind it, or the wave has ended and dropped out of sight.
float WaveAhead(const Object& wave, const vec3& here, float max_ahead) {
  vec3 f = wave.transform().Forward(), d = here - wave.transform().Position();
  if (d.y > 50) return -1;
  f.y = d.y = 0;
  if (glm::length(f) < 1e-4f) return -1;
  f = glm::normalize(f);
  const float ahead = glm::dot(d, f);
  if (ahead < -1 || ahead > max_ahead || glm::length(d - f * ahead) > 1.7f) return -1;
  return std::max(ahead, 0.0f);
}

// The cat's body: a capsule of this radius from its feet up to this height. Its upward paw
// reaches from this height up.
constexpr float kCatRadius = 0.5f;
constexpr float kCatTop = 1.4f;
constexpr float kTopPawBottom = 1.3f;
// From letting go of a full charge to the dash: the button takes it a frame later and the
// cat the frame after.
constexpr float kLetGo = 3.0f / 60;

using Extent = ScriptedPlayer::Extent;

// The room a target's body takes, from its solid colliders, at its full size.
Extent ExtentOf(const Object& o) {
  Extent e;
  const Transform& t = o.transform();
  const vec3 s = glm::max(glm::abs(t.LossyScale()), vec3(FullScale(o)));
  const float flat = std::max(s.x, s.z);
  bool any = false;
  auto add = [&](const vec3& c, float radius, float half_height) {
    if (!any) {
      e = {c, radius, c.y - half_height, c.y + half_height};
      any = true;
      return;
    }
    e.radius = std::max(e.radius, Flat(e.middle, c) + radius);
    e.bottom = std::min(e.bottom, c.y - half_height);
    e.top = std::max(e.top, c.y + half_height);
  };
  for (Collider* c : o.GetAll<Collider>()) {
    if (c->is_trigger || !c->Enabled()) continue;
    const vec3 at = t.Position() + t.Rotation() * (c->center * s);
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      const float r = sphere->radius * std::max(flat, s.y);
      add(at, r, r);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
      const float r = capsule->radius * flat;
      add(at, r, std::max(capsule->height * s.y, 2 * r) / 2);
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      add(at, std::hypot(box->size.x * s.x, box->size.z * s.z) / 2, box->size.y * s.y / 2);
    }
  }
  if (!any) e.middle = t.Position();
  return e;
}

// How fast a body up in the air falls faster: gravity, but not for a flyer (a bird or a
// balloon, which bob up and down as they please) nor for one on the floor.
float FallOf(const Object& o, const Extent& e, const vec3& here) {
  return !Bobs(o) && e.bottom > here.y + 0.05f ? -Physics::Gravity().y : 0;
}

// When a body moving on as it moves now (falling faster by `fall`) first touches the cat
// standing at `here`, within `horizon` seconds; a negative number when it does not. It does
// not sink into the floor.
float TouchIn(const Extent& e, const vec3& velocity, const vec3& here, float horizon,
              float fall) {
  const float reach = e.radius + kCatRadius + 0.25f;
  vec3 off = e.middle - here;
  off.y = 0;
  const vec3 flat(velocity.x, 0, velocity.z);
  // While it is near enough flat: |off + flat t| < reach.
  const float a = glm::dot(flat, flat), b = 2 * glm::dot(off, flat),
              c = glm::dot(off, off) - reach * reach;
  float from = 0, to = horizon;
  if (c > 0) {
    const float disc = b * b - 4 * a * c;
    if (a < 1e-6f || disc < 0) return -1;
    const float root = std::sqrt(disc);
    from = (-b - root) / (2 * a);
    to = std::min(to, (-b + root) / (2 * a));
    if (from < 0 || from > to) return -1;  // past it already, or not within the horizon
  }
  // ... and at the cat's height.
  constexpr float kStep = 1.0f / 30;
  for (float t = from; t <= to; t += kStep) {
    const float lift = std::max(velocity.y * t - fall * t * t / 2, here.y - e.bottom);
    if (e.bottom + lift < here.y + kCatTop + 0.2f && e.top + lift > here.y) return t;
  }
  return -1;
}

// A boss's weapon: the trigger volume that hurts the cat while it strikes, in the boss's own
// flat frame (x to its right, z ahead): its nearest z, its half width, and how far out from
// the boss's middle it reaches.
struct Weapon {
  float near = 0, half = 0, reach = 0;
};

std::optional<Weapon> WeaponOf(const Object& boss) {
  const Transform& t = boss.transform();
  for (Collider* c : boss.GetAllInChildren<Collider>(true)) {
    if (!c->is_trigger || &c->object() == &boss || !c->object().Name().ends_with("Attack")) continue;
    const Transform& v = c->object().transform();
    const vec3 s = glm::abs(v.LossyScale());
    std::vector<vec3> corners;
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f})
          corners.push_back(v.TransformPoint(c->center + box->size * vec3(x, 0, z)));
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      const float r = sphere->radius * std::max({s.x, s.y, s.z});
      const vec3 mid = v.TransformPoint(c->center);
      for (const vec3& d : {vec3(r, 0, 0), vec3(-r, 0, 0), vec3(0, 0, r), vec3(0, 0, -r)})
        corners.push_back(mid + t.TransformDirection(d));
    }
    if (corners.empty()) continue;
    Weapon w{std::numeric_limits<float>::max(), 0, 0};
    for (const vec3& corner : corners) {
      const vec3 local = glm::inverse(t.Rotation()) * (corner - t.Position());
      w.near = std::min(w.near, local.z);
      w.half = std::max(w.half, std::abs(local.x));
      w.reach = std::max(w.reach, std::hypot(local.x, local.z));
    }
    return w;
  }
  return std::nullopt;
}

// How near a cat may come to a boss's weapon.
constexpr float kWeaponMargin = 0.35f;

// Whether the cat at `here` is where the boss's weapon sweeps, or within its reach ahead.
bool InSweep(const Object& boss, const Weapon& w, const vec3& here) {
  const Transform& t = boss.transform();
  const vec3 local = glm::inverse(t.Rotation()) * (here - t.Position());
  return local.z > w.near - kCatRadius - kWeaponMargin &&
         std::abs(local.x) < w.half + kCatRadius + kWeaponMargin &&
         std::hypot(local.x, local.z) < w.reach + kCatRadius + kWeaponMargin;
}

// A robot's bat is live from 1.1 s to 1.3 s into its attack; a slim's arm all through it and
// a moment after.
constexpr float kBatOn = 1.1f, kBatOff = 1.35f, kArmAfter = 0.2f;
bool SlimBoss(const Object& boss) { return boss.Name().starts_with("MouseSlim"); }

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
  for (Object* o : found) seen.push_back({.object = o, .distance = Flat(here, At(*o)), .body = ExtentOf(*o)});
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

void ScriptedPlayer::Follow(std::vector<Seen>& targets) {
  const double now = w_.Time();
  const double dt = now - tracks_time_;
  std::unordered_map<const Object*, Track> next;
  for (Seen& s : targets) {
    const vec3 at = At(*s.object);
    const auto was = tracks_.find(s.object);
    const bool known = was != tracks_.end() && was->second.object.Get() == s.object;
    if (known && dt > 0 && dt < 0.1)
      s.velocity = (at - was->second.at) / static_cast<float>(dt);
    const double first = known ? was->second.first : now;
    s.age = static_cast<float>(now - first);
    // First seen right by the cat: popped in there.
    const bool born_near =
        known ? was->second.born_near : s.distance < s.body.radius + kCatRadius + 0.6f;
    s.born_near = born_near;
    // A boss's attack, timed from the frame its attack clip was first seen playing.
    double strike_start = -1;
    if (IsBoss(*s.object) && Striking(*s.object))
      strike_start = known && was->second.strike_start >= 0 ? was->second.strike_start : now;
    if (strike_start >= 0) s.strike = static_cast<float>(now - strike_start);
    double strike_end = known ? was->second.strike_end : -1e9;
    if (known && was->second.strike_start >= 0 && strike_start < 0) strike_end = now;
    s.after = static_cast<float>(now - strike_end);
    next[s.object] = {Handle<Object>(s.object), at, first, born_near, strike_start, strike_end};
  }
  tracks_ = std::move(next);
  tracks_time_ = now;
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
  // A bird's bombs and their blasts are made at the top of the scene. A bomb come to rest
  // on something it does not burst on (a tower) is no danger till it drops again.
  for (Object* o : w_.CurrentScene().Roots()) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy() || !o->Name().starts_with("MouseMissile") ||
        Flat(here, o->transform().Position()) >= options_.bomb_clear)
      continue;
    const Rigidbody* body = o->Get<Rigidbody>();
    if (!body || glm::length(body->Velocity()) > 0.3f) return o;
  }
  for (const Seen& s : targets) {
    if (s.distance >= options_.hover_clear) break;
    if (!Spinning(*s.object) && At(*s.object).y - here.y > options_.hover_height)
      return s.object;
  }
  return nullptr;
}

const ScriptedPlayer::Seen* ScriptedPlayer::Soonest(const Transform& me,
                                                   const std::vector<Seen>& targets,
                                                   float& when) const {
  constexpr float kHorizon = 0.8f;
  const vec3 here = me.Position();
  const Seen* soonest = nullptr;
  for (const Seen& s : targets) {
    if (s.distance > 8) break;
    // Bosses are fought as bosses, also as they come down from a throw.
    if (!BodyHurts(*s.object) || Spinning(*s.object) || IsBoss(*s.object)) continue;
    const float t = TouchIn(s.body, s.velocity, here, kHorizon, FallOf(*s.object, s.body, here));
    if (t >= 0 && (!soonest || t < when)) soonest = &s, when = t;
  }
  return soonest;
}

const Object* ScriptedPlayer::PawGoesUp(const Transform& me,
                                        const std::vector<Seen>& targets) const {
  // The cat's sensor for it: a box over its head, reaching a little ahead.
  const vec3 here = me.Position();
  const quat back = glm::inverse(me.Rotation());
  for (const Seen& s : targets) {
    if (s.distance > 4) break;
    const Extent& e = s.body;
    const vec3 local = back * (e.middle - here);
    if (std::abs(local.x) < 0.8f + e.radius && local.z > -0.5f - e.radius &&
        local.z < 1.5f + e.radius && e.bottom < here.y + 3.3f &&
        e.top > here.y + kTopPawBottom)
      return s.object;
  }
  return nullptr;
}

std::vector<const Object*> ScriptedPlayer::Waves() const {
  std::vector<const Object*> waves;
  for (Object* o : w_.CurrentScene().Roots())
    if (!o->IsDestroyed() && o->Name() == "MouseFatAttack(Clone)" &&
        o->transform().Position().y > -50)  // not ended (dropped out of sight)
      waves.push_back(o);
  return waves;
}

const Object* ScriptedPlayer::WaveOnItsWay(const vec3& here) const {
  for (const Object* o : Waves())
    if (WaveAhead(*o, here, 9) >= 0) return o;
  return nullptr;
}

std::vector<ScriptedPlayer::Line> ScriptedPlayer::WaveLines(
    const std::vector<Seen>& targets) const {
  std::vector<Line> lines;
  auto add = [&](const vec3& from, float heading) {
    lines.push_back({from * vec3(1, 0, 1), Along(vec3(0), heading, 1)});
  };
  for (const Object* o : Waves()) add(o->transform().Position(), Heading(o->transform().Forward()));
  // A stamping boss sends its star along its heading, which it holds, and every 45 degrees.
  constexpr float kWavesOut = 2.1f;
  for (const Seen& s : targets)
    if (s.object->Name().starts_with("MouseFat") && s.strike >= 0 && s.strike < kWavesOut + 0.2f)
      for (int k = 0; k < 8; ++k)
        add(s.object->transform().Position(), Heading(s.object->transform().Forward()) + 45.0f * k);
  return lines;
}

float ScriptedPlayer::LineClearance(const std::vector<Line>& lines, const vec3& p) {
  float clear = 3;
  for (const Line& l : lines) {
    const vec3 d = (p - l.from) * vec3(1, 0, 1);
    const float ahead = glm::dot(d, l.way);
    if (ahead >= -1) clear = std::min(clear, glm::length(d - l.way * ahead));
  }
  return clear;
}

vec3 ScriptedPlayer::OffWaveLines(const vec3& here, const std::vector<Seen>& targets) const {
  const std::vector<Line> lines = WaveLines(targets);
  // How far a point is from the nearest line of a wave still to pass it, less how near it is
  // to an enemy that could touch the cat there.
  auto score = [&](const vec3& p) {
    float clear = LineClearance(lines, p);
    for (const Seen& s : targets) {
      if (s.distance > 4) break;
      if (BodyHurts(*s.object) && !Spinning(*s.object))
        clear -= std::max(0.0f, s.body.radius + kCatRadius + 0.5f - Flat(p, s.body.middle));
    }
    return clear;
  };
  // A step's worth of ways to go, or staying.
  constexpr int kWays = 16;
  constexpr float kStep = 0.8f;
  vec3 best = here;
  float best_score = score(here) + 0.05f;
  for (int k = 0; k < kWays; ++k) {
    const vec3 p = Along(here, 360.0f * k / kWays, kStep);
    if (const float sc = score(p); sc > best_score) best = p, best_score = sc;
  }
  return best;
}

bool ScriptedPlayer::WeaponLive(const Seen& s) {
  if (!IsBoss(*s.object) || Spinning(*s.object) || s.object->Name().starts_with("MouseFat"))
    return false;
  if (SlimBoss(*s.object)) return s.strike >= 0 || s.after < kArmAfter;
  return s.strike >= 0 && s.strike < kBatOff;
}

bool ScriptedPlayer::PawTakes(const Transform& me, const Seen& s, bool up) const {
  // The paw's volume, once the cat faces it: ahead of the cat from `near` to 1.8, low or
  // (the upward paw) over its head.
  const float near = up ? -0.4f : 0.2f, bottom = up ? kTopPawBottom : 0, top = up ? 3.3f : 1.4f;
  const float y = me.Position().y;
  return s.distance - s.body.radius < 1.8f && s.distance + s.body.radius > near &&
         s.body.bottom < y + top && s.body.top > y + bottom;
}

float ScriptedPlayer::SafeFor(const vec3& here, const std::vector<Seen>& targets) const {
  constexpr float kLook = 3;
  float safe = kLook;
  auto within = [&](float t) { safe = std::min(safe, std::max(t, 0.0f)); };
  // A bomb falling or bursting near, or a flyer hanging over the cat to drop one.
  if (Danger(here, targets)) within(0);
  for (const Object* o : Waves())
    if (const float ahead = WaveAhead(*o, here, 1e9f); ahead >= 0) within((ahead - 1) / kWaveSpeed);
  for (const Seen& s : targets) {
    if (Spinning(*s.object)) continue;
    if (IsBoss(*s.object) && !s.object->Name().starts_with("MouseFat") && s.distance < 8) {
      // Its weapon, where it sweeps: now, or once it strikes at a cat in front of it.
      const std::optional<Weapon> weapon = WeaponOf(*s.object);
      const bool slim = SlimBoss(*s.object);
      if (weapon && InSweep(*s.object, *weapon, here)) {
        if (WeaponLive(s))
          within(slim || s.strike < 0 ? 0 : kBatOn - s.strike);
        else if (s.strike < 0)
          within(slim ? 0 : kBatOn);
      }
    }
    if (s.object->Name().starts_with("MouseFat")) {
      // Its waves leave its feet this long into its attack, and it stamps at a cat in front
      // of it from this far.
      constexpr float kWavesOut = 2.1f, kStampFrom = 10.5f;
      const float fly = std::max(0.0f, s.distance - 2) / kWaveSpeed;
      if (s.strike >= 0 && s.strike < kWavesOut)
        within(kWavesOut - s.strike + fly);
      else if (s.strike < 0 && s.distance < kStampFrom)
        within(kWavesOut + fly);
    }
    if (BodyHurts(*s.object))
      if (const float t =
              TouchIn(s.body, s.velocity, here, kLook, FallOf(*s.object, s.body, here));
          t >= 0)
        within(t);
  }
  return safe;
}

vec3 ScriptedPlayer::SafestStep(const vec3& to, const std::vector<Seen>& targets) const {
  constexpr float kHorizon = 0.8f;
  constexpr int kWays = 16;
  const Object* cat_object = w_.FindByName("Cat");
  const vec3 here = cat_object->transform().Position();
  const Cat* cat = cat_object->Get<Cat>();
  const float speed = cat ? cat->Speed : 6;
  // How soon the cat running this way (or standing) meets an enemy as it moves now.
  auto meets = [&](const vec3& run) {
    float soonest = kHorizon + 1;
    for (const Seen& s : targets) {
      if (s.distance > 8) break;
      if (!BodyHurts(*s.object) || Spinning(*s.object)) continue;
      if (const float t = TouchIn(s.body, s.velocity - run, here, kHorizon,
                                  FallOf(*s.object, s.body, here));
          t >= 0)
        soonest = std::min(soonest, t);
    }
    return soonest;
  };
  // A wall, a stone or a box a step that way stops the cat.
  auto blocked = [&](const vec3& way) {
    RaycastHit hit;
    if (!Physics::Raycast(here + vec3(0, 0.7f, 0), way, kCatRadius + 0.6f, &hit,
                          kDefaultRaycastLayers, cat_object))
      return false;
    const Object* o = hit.object();
    return o && (o->Tag() == "Wall" || o->Tag() == "Stone" || o->Tag() == "EnemyObject");
  };
  // Nor onto the line of a shock wave on its way or about to be sent.
  const std::vector<Line> lines = WaveLines(targets);
  auto off_lines = [&](const vec3& way) {
    return std::min(0.0f, LineClearance(lines, here + way * 0.8f) - kWaveClear);
  };
  vec3 wanted = to - here;
  wanted.y = 0;
  wanted = glm::length(wanted) > 1e-3f ? glm::normalize(wanted) : vec3(0);
  // The way wanted unless another way keeps clear longer; among those as good, the nearest
  // to the way wanted. Standing (no way wanted) is never blocked.
  std::vector<std::pair<float, vec3>> ways;
  ways.reserve(kWays + 1);
  ways.emplace_back(meets(wanted * speed) + off_lines(wanted) + 0.1f, wanted);
  for (int k = 0; k < kWays; ++k) {
    const vec3 way = Along(vec3(0), 360.0f * static_cast<float>(k) / kWays, 1);
    ways.emplace_back(meets(way * speed) + off_lines(way) + 0.05f * glm::dot(way, wanted), way);
  }
  std::stable_sort(ways.begin(), ways.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [score, way] : ways)
    if (way == vec3(0) || !blocked(way)) return here + way;
  return here;
}

vec3 ScriptedPlayer::AwayFrom(const vec3& at, const std::vector<Seen>& targets) const {
  const vec3 here = w_.FindByName("Cat")->transform().Position();
  vec3 d = here - at;
  d.y = 0;
  return Escape(glm::length(d) > 1e-3f ? glm::normalize(d) : vec3(1, 0, 0), targets);
}

vec3 ScriptedPlayer::Escape(const vec3& way, const std::vector<Seen>& targets,
                            const Object* from_what) const {
  const vec3 here = w_.FindByName("Cat")->transform().Position();
  auto from = [&](const vec3& p) {
    vec3 d = here - p;
    d.y = 0;
    return glm::length(d) > 1e-3f ? glm::normalize(d) : vec3(1, 0, 0);
  };
  vec3 away = way;
  // Not into another enemy on the way.
  constexpr float kElbow = 3;
  for (const Seen& s : targets) {
    if (s.distance >= kElbow) break;
    if (s.object == from_what) continue;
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

bool ScriptedPlayer::Special(const std::vector<Seen>& targets, float safe) {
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
    // Or something will hurt it before the charge is full (a shock wave on its way, an enemy
    // coming at it): the cat cannot step aside while it charges.
    const float left = (1 - button->AttackPower) * Joybutton::kChargeSeconds + kLetGo;
    if (!button->ButtonPress || walker < options_.reach + 1 || safe < left + 0.1f) {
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
      walker < options_.special_clearance || w_.Time() - let_go_ < 0.5 ||
      safe < Joybutton::kChargeSeconds + kLetGo + 0.3f)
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
  targets_.clear();
  Decide();
  KeepOffWaveLines();
}

void ScriptedPlayer::KeepOffWaveLines() {
  const vec3 stick(w_.Input().horizontal, 0, w_.Input().vertical);
  if (glm::length(stick) < 1e-3f || goal_ == Goal::Wait || targets_.empty()) return;
  const std::vector<Line> lines = WaveLines(targets_);
  if (lines.empty()) return;
  // A step onto the line of a wave flying or about to be sent: off the lines instead.
  const vec3 here = w_.FindByName("Cat")->transform().Position();
  const float next = LineClearance(lines, here + glm::normalize(stick) * 0.6f);
  if (next >= kWaveClear || next >= LineClearance(lines, here)) return;
  const vec3 to = OffWaveLines(here, targets_);
  if (to == here)
    SetStick(0, 0);
  else
    Steer(to, 1);
}

void ScriptedPlayer::Decide() {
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
  targets_ = Look(here);
  std::vector<Seen>& targets = targets_;
  Follow(targets);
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
  const float safe = SafeFor(here, targets);
  if (charging_ && Special(targets, safe)) return;
  // A shock wave on its way to the cat: off the lines of all of them first.
  if (const Object* wave = WaveOnItsWay(here)) {
    goal_ = Goal::Wait;
    target_ = wave->Name();
    const vec3 to = OffWaveLines(here, targets);
    if (to == here)
      SetStick(0, 0);
    else
      Steer(to, 1);
    return;
  }
  // In the sweep of a boss's weapon that is live or about to be: out of it first.
  for (const Seen& s : targets) {
    if (s.distance > 8) break;
    if (!WeaponLive(s)) continue;
    if (const std::optional<Weapon> weapon = WeaponOf(*s.object);
        weapon && InSweep(*s.object, *weapon, here)) {
      FightBoss(s, false);
      return;
    }
  }
  // What is about to touch the cat, as things move. One walking or floating up is fought as
  // any enemy near (before a boss). One that comes down on the cat, flies at it or rolls in
  // under an upward paw: the paw for it where the paw reaches it and there is time to turn
  // to it, else aside, out of its way. One popping in by the cat: away from it.
  float touch = 0;
  const Seen* urgent = Soonest(me, targets, touch);
  if (urgent) {
    constexpr float kTurnAndPaw = 0.25f;
    const vec3 at = At(*urgent->object);
    const Object* up = PawGoesUp(me, targets);
    const Extent& e = urgent->body;
    const float speed = std::hypot(urgent->velocity.x, urgent->velocity.z);
    // A bird or a balloon only bobs down and up again, homing: it is fought as it comes.
    const bool bobs = Bobs(*urgent->object);
    const bool from_above =
        !bobs && e.bottom > here.y + kCatTop - 0.2f && urgent->velocity.y < -0.5f;
    const bool flying = !bobs && e.bottom > here.y + 0.3f && speed > 4;
    const bool under =
        speed > 4 && up && up != urgent->object && e.top < here.y + kTopPawBottom;
    // Popped in right by the cat a moment ago: it pops in from nothing and grows into the cat.
    constexpr float kNew = 1.2f;
    const bool appearing = urgent->age < kNew && urgent->born_near;
    if (!from_above && !flying && !under && !appearing) {
      // Fought below.
    } else if (!appearing && PawTakes(me, *urgent, up != nullptr) &&
               (touch > kTurnAndPaw || Off(me, at) <= options_.facing)) {
      goal_ = Goal::Enemy;
      target_ = urgent->object->Name();
      Face(at);
      PressIfFacing(at, urgent->distance + 0.1f);
      return;
    } else {
      goal_ = Goal::Dodge;
      target_ = urgent->object->Name();
      // Out of its line, to the side the cat is on; from under one coming straight down,
      // away from it.
      vec3 way = here - at;
      way.y = 0;
      way = glm::length(way) > 1e-3f ? glm::normalize(way) : vec3(1, 0, 0);
      if (speed > 1) {
        const vec3 along = urgent->velocity * vec3(1, 0, 1) / speed;
        way -= along * glm::dot(way, along);
        way = glm::length(way) > 0.2f ? glm::normalize(way) : vec3(along.z, 0, -along.x);
      }
      Steer(SafestStep(Escape(way, targets, urgent->object), targets), 1);
      return;
    }
  }
  if (Object* danger = Danger(here, targets)) {
    // From under a flyer only while no enemy the paw reaches is about to touch the cat.
    const bool bomb = danger->Name().starts_with("MouseMissile");
    const bool pressed = !bomb && !targets.empty() && BodyHurts(*targets.front().object) &&
                         !Spinning(*targets.front().object) &&
                         targets.front().distance <= options_.reach &&
                         At(*targets.front().object).y - here.y < options_.paw_height;
    if (!pressed) {
      goal_ = Goal::Dodge;
      target_ = danger->Name();
      Steer(SafestStep(AwayFrom(danger->transform().Position(), targets), targets), 1);
      return;
    }
  }
  if (!just_pressed && !targets.empty() && Special(targets, safe)) return;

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
  if (urgent) enemy = urgent;

  // A boss near goes first (unless another is about to touch the cat), and while it spins
  // the cat keeps clear of where it lands.
  for (const Seen& s : targets) {
    if (s.distance >= 6 || urgent) break;
    if (IsBoss(*s.object)) {
      FightBoss(s, Spinning(*s.object));
      return;
    }
  }
  if (enemy && IsBoss(*enemy->object)) {
    FightBoss(*enemy, false);
    return;
  }
  if (!enemy && spinning && IsBoss(*spinning->object)) {
    FightBoss(*spinning, true);
    return;
  }

  // The nearest coin, and the nearest of those already fading out.
  Seen coin{nullptr, std::numeric_limits<float>::max()}, fading = coin;
  // Coins are made at the top of the scene.
  for (Object* o : w.CurrentScene().Roots()) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy() || o->Tag() != "Coin") continue;
    auto* c = o->Get<ps::Coin>();
    if (!c || c->Mode != ps::Coin::ModeType::Normal) continue;
    const float d = Flat(here, o->transform().Position());
    if (d < coin.distance) coin = {o, d};
    const MeshRenderer* look = c->Renderer.Get();
    const MaterialPtr m = look ? look->SharedMaterial() : nullptr;
    if (m && m->color.a < 1 && d < fading.distance) fading = {o, d};
  }
  // A coin fading out is had now or never: before the enemies, while none is about to touch
  // the cat.
  if (fading.object && options_.pick_up_coins && !urgent) {
    goal_ = Goal::Coin;
    target_ = fading.object->Name();
    Steer(fading.object->transform().Position(), 1);
    return;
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
      // clear of the cars, facing its middle, and paw at the cars as they pass.
      const vec3 middle = ring->transform().Position();
      vec3 out = here - middle;
      out.y = 0;
      out = glm::length(out) > 1e-3f ? glm::normalize(out) : vec3(1, 0, 0);
      const vec3 stand =
          middle + out * (Flat(middle, at) + enemy->body.radius + kCatRadius + 0.3f);
      if (Flat(here, stand) > 0.5f) Steer(stand, 1);
      else Steer(middle, 0.05f);
      facing = Off(me, middle);
      at = middle;
    } else {
      // Walk up to it, then stand and turn to it; press while it is in reach. One coming at
      // the cat fast closes quicker than the cat can stop: let it come.
      vec3 toward = here - at;
      toward.y = 0;
      const bool coming =
          glm::length(toward) > 1e-3f && glm::dot(enemy->velocity, glm::normalize(toward)) > 4;
      Steer(at, reach > options_.reach * 0.8f && !(coming && reach < 4) ? 1.0f : 0.05f);
    }
    const double now = w.Time();
    bool in_reach = reach <= options_.reach && at.y - here.y < options_.paw_height &&
                    facing <= options_.facing;
    // By a tower the press throws the upward paw, over a low enemy: away from the tower.
    if (const Object* up = in_reach ? PawGoesUp(me, targets) : nullptr;
        up && up != enemy->object && enemy->body.top < here.y + kTopPawBottom) {
      Steer(AwayFrom(At(*up), targets), 1);
      return;
    }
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

void ScriptedPlayer::FightBoss(const Seen& boss, bool spinning) {
  Object& e = *boss.object;
  const auto* body = e.Get<CapsuleCollider>();
  const float scale = FullScale(e);
  const Transform& me = w_.FindByName("Cat")->transform();
  const vec3 here = me.Position(), at = e.transform().Position() * vec3(1, 0, 1);
  const float radius = (body ? body->radius : 1.0f) * scale;
  const float contact = radius + 0.5f + 0.35f;  // nearer, and its body would touch the cat
  const float reach = radius + 1.5f;            // the paw's forward volume reaches 1.8
  const float stand = std::max(contact + 0.15f, (contact + reach) / 2);
  const float heading = Heading(e.transform().Forward());
  const float rel = Turn(Heading(here - at), heading);  // 0: in front of it
  const float side = rel >= 0 ? 1.0f : -1.0f;           // the side of it the cat is on
  const float dist = Flat(here, at);
  const bool striking = !spinning && boss.strike >= 0;
  // Still coming down from a throw: it comes for the cat through the air and strikes as it
  // lands, so keep clear of it as of a spinning one, and farther.
  const bool landing = !spinning && !striking && e.transform().Position().y > 0.2f;
  spinning = spinning || landing;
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
    const float clear = stand + (landing ? 2.5f : 1.0f);
    if (dist < clear)
      go(Along(at, heading + rel, clear + 0.2f));
    else
      Face(at);
    return;
  }
  // A stamping one sends shock waves along its heading and every 45 degrees from it: till
  // they are out, stand between two of their lines, far enough out to be clear of both.
  const bool stamps = e.Name().starts_with("MouseFat");
  if (striking && stamps && boss.strike < 2.5f) {
    const float between = 22.5f + 45.0f * std::round((rel - 22.5f) / 45.0f);
    go(Along(at, heading + between, std::clamp(dist, 5.5f, 7.0f)));
    return;
  }
  if (WeaponLive(boss)) {
    // It strikes ahead and holds its heading. Its weapon is live for a moment (the robot's
    // bat from 1.1 s to 1.3 s into the attack) or all through the swing (the slim's arm):
    // till then keep out of where the weapon sweeps, going round it outside its reach
    // towards its back, never across its body.
    const std::optional<Weapon> weapon = WeaponOf(e);
    const vec3 local = glm::inverse(e.transform().Rotation()) * (here - e.transform().Position());
    if (weapon && local.z > weapon->near - kCatRadius - kWeaponMargin) {
      const float clear = weapon->half + kCatRadius + kWeaponMargin;
      const float outside = weapon->reach + kCatRadius + kWeaponMargin;
      if (InSweep(e, *weapon, here)) {
        // In its sweep: out sideways the nearer way, clear of its body.
        const vec3 out(side * (clear + 0.4f), 0, std::max(local.z, contact + 0.3f));
        go(e.transform().Position() + e.transform().Rotation() * out);
      } else {
        go(Along(at, heading + side * (std::abs(rel) + 40), outside));
      }
      return;
    }
  }
  if (striking) {
    // Its weapon cannot reach the cat (it is done, or the cat is behind it): hit it, coming
    // in straight from the cat's side of it.
    if (dist >= contact && dist <= reach) {
      Face(at);
      PressIfFacing(at, reach);
    } else {
      go(Along(at, heading + rel, dist < contact ? stand + 0.3f : stand));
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
