#pragma once
// A player for headless battles in the game scene: before each frame it looks at the stage
// and sets the stick and the attack button as a careful player would. It goes for the
// nearest enemy the cat can hit (a walking one near the cat first, since only those hurt),
// turns to it and presses attack once it is within reach, waits out an enemy that is
// spinning from a hit, walks over the coins left lying, and once the room is empty walks
// through its open exit into the next room. It stops once the stage is cleared or the cat is
// knocked out.
//
//   test::ScriptedPlayer player(h);
//   bool cleared = player.PlayUntil([&] { return Params::isStageClear; }, 180);
//
// A big one (an enemy wider than the cat's paw reaches round, a boss) it fights from where
// the boss cannot strike: while the boss swings or stamps it goes round behind it, keeps
// between the lines the shock waves will take, and hits it from the back; it never walks into
// it.
//
// It reads the scene only through what a player sees: object names and tags, positions and
// headings, sizes, the clip an enemy plays, the enemies' Damage mode, the rooms' open exits.
#include <functional>
#include <string>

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
    bool pick_up_coins = true;
    bool walk_exits = true;
  };
  // What it is doing this frame.
  enum class Goal { None, Enemy, Wait, Coin, Exit, Done };

  explicit ScriptedPlayer(World& world);
  ScriptedPlayer(World& world, Options options);
  explicit ScriptedPlayer(Harness& h) : ScriptedPlayer(h.world()) {}
  ScriptedPlayer(Harness& h, Options options) : ScriptedPlayer(h.world(), options) {}

  // Sets the input for the next frame.
  void Think();
  // Thinks and steps frame by frame (World::Step) until `done` holds or `max_seconds` of
  // game time have passed; true when `done` held. The input is left released.
  bool PlayUntil(const std::function<bool()>& done, double max_seconds);

  Goal goal() const { return goal_; }
  // The name of the object it went for last ("" for an exit).
  const std::string& target() const { return target_; }
  int presses() const { return presses_; }
  // The room the cat went into last (the last one whose entrance has closed behind it).
  int Room() const;

 private:
  void SetStick(float x, float z);
  void SetAttack(bool held);
  void Steer(const vec3& to, float speed);
  void Release();
  // One frame against a big enemy; false when it is not one.
  bool FightBig(Object& enemy, bool spinning);
  void Face(const vec3& at);
  void PressIfFacing(const vec3& at, float reach);

  World& w_;
  Options options_;
  Goal goal_ = Goal::None;
  std::string target_;
  int presses_ = 0;
  double last_press_ = -1e9;
  bool holding_ = false;
  int exit_step_ = 0;  // of the walk through the current room's exit
  Handle<Object> striker_;     // the big enemy seen starting its attack last
  double strike_start_ = -1;   // when
};

}  // namespace ps::test
