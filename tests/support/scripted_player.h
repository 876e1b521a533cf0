#pragma once
// A player for headless battles in the game scene: before each frame it looks at the stage
// and sets the stick and the attack button as a careful player would. It goes for the
// nearest target the cat can hit (a walking enemy near the cat first, since only those hurt),
// turns to it and presses attack once it is within reach and low enough for the paw, waits
// out an enemy that is spinning from a hit (out of its way), keeps out of the way of a bomb
// (falling or bursting) and from under an enemy hanging high right over the cat (a hop, a
// balloon, a bird), fires the special attack when it has a charge and a crowd or a boss is
// out, walks over the coins left lying, and once the room is empty walks through its open
// exit into the next room. It stops once the stage is cleared or the cat is knocked out, and
// calls itself stuck when nothing has moved on for a while (no target it can go for, or no
// hit, no new enemy, no coin and no room for `stuck_seconds`).
//
//   test::ScriptedPlayer player(h);
//   bool cleared = player.PlayUntil([&] { return Params::isStageClear; }, 180);
//   test::ScriptedPlayer::Outcome how = player.Play(600);  // cleared, knocked out or stuck
//
// A boss it fights from where the boss cannot strike: while a boss swings it goes round it on
// a circle outside its weapon's reach, never across its body, and hits it once the weapon is
// done; while one stamps it stands between the lines the shock waves will take. It never
// steps onto the line of a shock wave flying or about to be sent, and begins a special charge
// (which holds the cat still) only when nothing will reach the cat before it is full.
//
// It sees how things move, from where they were the frame before: it keeps clear of an enemy
// that comes down on the cat or flies at it, steps aside from a ball rolling in where the paw
// would go up over it (by a tower), from one popping in beside it, and dodges the way that
// keeps the cat clear longest, never into a wall.
//
// It reads the scene only through what a player sees: object names and tags, positions,
// headings and how they change, sizes, the clip an enemy plays, the enemies' Damage mode,
// the rooms' open exits and walls, the charge count and the gauge.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/world.h"
#include "support/harness.h"

namespace ps::test {

class ScriptedPlayer {
 public:
  struct Options {
    float reach = 2.0f;            // presses when the target is this near (flat distance)
    float facing = 25;             // ... and the cat faces it within this many degrees
    double press_interval = 0.25;  // seconds between presses, at least
    float threat_radius = 7;       // a walking enemy this near goes before anything else
    float paw_height = 3;  // presses only at enemies lower than this above the cat
    // Keeps this far (flat) from a bomb or its blast, and this far from under an enemy
    // higher than `hover_height` above the cat.
    float bomb_clear = 7;
    float hover_clear = 2.5f;
    float hover_height = 3;
    // Stays this far from an enemy spinning from a hit or up in the air (higher above the
    // cat than its own scale).
    float keep_clear = 1.5f;
    bool pick_up_coins = true;
    bool walk_exits = true;
    // The special attack: fired with a charge in hand once this many enemies are out, or at
    // a boss; never begun with a walking enemy nearer than `special_clearance`.
    bool use_special = true;
    int special_crowd = 4;
    float special_clearance = 4;
    // Nothing moved on for this long (game seconds): stuck.
    double stuck_seconds = 30;
  };
  // The room a body takes: how far it reaches out flat from its middle, and from what height
  // to what height.
  struct Extent {
    vec3 middle{0};
    float radius = 0.5f;
    float bottom = 0, top = 1;
  };
  // What it is doing this frame.
  enum class Goal { None, Enemy, Wait, Coin, Exit, Done, Charge, Dodge };
  // How a Play ended.
  enum class Outcome { Cleared, KnockedOut, Stuck, OutOfTime };

  explicit ScriptedPlayer(World& world);
  ScriptedPlayer(World& world, Options options);
  explicit ScriptedPlayer(Harness& h) : ScriptedPlayer(h.world()) {}
  ScriptedPlayer(Harness& h, Options options) : ScriptedPlayer(h.world(), options) {}

  // Sets the input for the next frame.
  void Think();
  // Thinks and steps frame by frame (World::Step) until `done` holds or `max_seconds` of
  // game time have passed; true when `done` held. The input is left released.
  bool PlayUntil(const std::function<bool()>& done, double max_seconds);
  // Plays until the stage is cleared, the cat is knocked out or it is stuck, at most
  // `max_seconds` of game time. The input is left released.
  Outcome Play(double max_seconds);

  Goal goal() const { return goal_; }
  // The name of the object it went for last ("" for an exit).
  const std::string& target() const { return target_; }
  int presses() const { return presses_; }
  int specials() const { return specials_; }
  // The room the cat went into last (the last one whose entrance has closed behind it).
  int Room() const;
  // The cat is down for good (its last life point gone).
  bool KnockedOut() const;
  // Nothing has moved on for `stuck_seconds`, as of the last Think.
  bool Stuck() const { return stuck_; }
  // Why it is stuck, for a message: "nothing to go for" or "no progress on '<target>'".
  std::string StuckReason() const;
  // The names of the targets still standing anywhere in the stage (enemies, stones),
  // nearest to the cat first.
  std::vector<std::string> TargetsLeft() const;

 private:
  struct Seen {
    Object* object = nullptr;
    float distance = 0;
    vec3 velocity{0};  // as it moved since the last frame
    float strike = -1;  // a boss: seconds since its attack began (-1 while it does not attack)
    float after = 1e9f;  // ... and since its last attack ended
    float age = 0;           // seconds since it was first seen
    bool born_near = false;  // ... and then it was right by the cat
    Extent body;
  };
  // Think: what to do this frame, then never onto a shock wave's line.
  void Decide();
  void KeepOffWaveLines();
  void SetStick(float x, float z);
  void SetAttack(bool held);
  void Steer(const vec3& to, float speed);
  void Release();
  // One frame against a boss.
  void FightBoss(const Seen& boss, bool spinning);
  void Face(const vec3& at);
  void PressIfFacing(const vec3& at, float reach);
  // Every target standing in the stage, nearest first.
  std::vector<Seen> Look(const vec3& here) const;
  // Fills in the targets' velocities from where they were seen last frame.
  void Follow(std::vector<Seen>& targets);
  // Begins, holds or lets go of a special attack; true while it has the cat. `safe`: how
  // long the cat can stand still unhurt (see SafeFor).
  bool Special(const std::vector<Seen>& targets, float safe);
  void WatchProgress(const std::vector<Seen>& targets);
  // What the cat must get away from now: a bomb or blast near it, or an enemy hanging high
  // over it; nullptr when nothing.
  Object* Danger(const vec3& here, const std::vector<Seen>& targets) const;
  // The enemy that will touch the cat soonest as it and the cat move now, within a moment,
  // and `when`; nullptr when none. Not bosses: they are fought as bosses.
  const Seen* Soonest(const Transform& me, const std::vector<Seen>& targets, float& when) const;
  // The shock waves flying (not ended).
  std::vector<const Object*> Waves() const;
  // A shock wave's way: from where it is (or will be sent) along its flat heading.
  struct Line {
    vec3 from{0}, way{0};
  };
  // The lines of the waves flying and of those a stamping boss is about to send.
  std::vector<Line> WaveLines(const std::vector<Seen>& targets) const;
  // How far a point is from the nearest of the lines still ahead of it (at most 3).
  static float LineClearance(const std::vector<Line>& lines, const vec3& p);
  // A shock wave whose line the cat at `here` stands on, coming soon; nullptr when none.
  const Object* WaveOnItsWay(const vec3& here) const;
  // The point a step away (or `here`) farthest off the lines of the shock waves still to
  // pass, and clear of the enemies round it.
  vec3 OffWaveLines(const vec3& here, const std::vector<Seen>& targets) const;
  // The target whose body stands over the cat's head, a little ahead, so that a press throws
  // the upward paw; nullptr when none.
  const Object* PawGoesUp(const Transform& me, const std::vector<Seen>& targets) const;
  // Whether a boss's weapon can hurt now: the robot's bat till 1.3 s into its attack, the
  // slim's arm through its swing and a moment after.
  static bool WeaponLive(const Seen& s);
  // Whether the paw (the upward one with `up`) reaches the target once the cat faces it.
  bool PawTakes(const Transform& me, const Seen& s, bool up) const;
  // How long the cat can stand where it is unhurt, by what it sees (at most a few seconds):
  // shock waves on its line or about to be sent, enemies that will reach it as they move.
  float SafeFor(const vec3& here, const std::vector<Seen>& targets) const;
  // A point to run for: towards `to`, unless another way keeps the cat clear of the enemies
  // moving round it for longer.
  vec3 SafestStep(const vec3& to, const std::vector<Seen>& targets) const;
  // A point to step to, away from `at` and from the enemies near the cat that could touch
  // it, and towards the middle of the room.
  vec3 AwayFrom(const vec3& at, const std::vector<Seen>& targets) const;
  // The same, going the flat way `way` (a unit vector) instead of away from a point, and
  // not minding `from_what` (what it gets away from).
  vec3 Escape(const vec3& way, const std::vector<Seen>& targets,
              const Object* from_what = nullptr) const;

  World& w_;
  Options options_;
  Goal goal_ = Goal::None;
  std::string target_;
  int presses_ = 0;
  int specials_ = 0;
  double last_press_ = -1e9;
  bool holding_ = false;
  bool charging_ = false;
  double let_go_ = -1e9;  // of the last special's button
  int exit_step_ = 0;  // of the walk through the current room's exit
  // Where each target was seen last, for its velocity.
  struct Track {
    Handle<Object> object;
    vec3 at{0};
    double first = 0;  // when it was first seen
    bool born_near = false;
    double strike_start = -1, strike_end = -1e9;
  };
  std::unordered_map<const Object*, Track> tracks_;
  std::vector<Seen> targets_;  // seen this frame
  double tracks_time_ = -1;
  // Progress: what it saw last time something moved on, and when.
  std::vector<std::int64_t> progress_;
  double progress_time_ = 0;
  bool stuck_ = false;
};

const char* OutcomeName(ScriptedPlayer::Outcome outcome);
inline void PrintTo(ScriptedPlayer::Outcome outcome, std::ostream* os) {
  *os << OutcomeName(outcome);
}

}  // namespace ps::test
