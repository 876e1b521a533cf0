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
// A boss it fights from where the boss cannot strike: while the boss swings or stamps it
// goes round behind it, keeps between the lines the shock waves will take, and hits it from
// the back; it never walks into it, and steps out of a shock wave's line.
//
// It reads the scene only through what a player sees: object names and tags, positions and
// headings, sizes, the clip an enemy plays, the enemies' Damage mode, the rooms' open exits,
// the charge count and the gauge.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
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
  };
  void SetStick(float x, float z);
  void SetAttack(bool held);
  void Steer(const vec3& to, float speed);
  void Release();
  // One frame against a boss.
  void FightBoss(Object& boss, bool spinning);
  void Face(const vec3& at);
  void PressIfFacing(const vec3& at, float reach);
  // Every target standing in the stage, nearest first.
  std::vector<Seen> Look(const vec3& here) const;
  // Begins, holds or lets go of a special attack; true while it has the cat.
  bool Special(const std::vector<Seen>& targets);
  void WatchProgress(const std::vector<Seen>& targets);
  // What the cat must get away from now: a bomb or blast near it, or an enemy hanging high
  // over it; nullptr when nothing.
  Object* Danger(const vec3& here, const std::vector<Seen>& targets) const;
  // A point to step to, away from `at` and from the enemies near the cat that could touch
  // it, and towards the middle of the room.
  vec3 AwayFrom(const vec3& at, const std::vector<Seen>& targets) const;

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
  Handle<Object> striker_;    // the boss seen starting its attack last
  double strike_start_ = -1;  // when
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
