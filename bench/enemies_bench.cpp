#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/enemy_hit.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

// One headless battle frame of the game scene (physics, the cat, the enemies, their coins
// and effects, the display) with enemies from the real templates. The cat stands among them
// and throws a paw every 12 frames, so mice are hit, knocked back and knocked out and coins
// pop up; the counters say how many of each there were on average. Every 240 frames,
// untimed, the room is emptied and filled again, the cat put back, and played past the
// pop-in, so every timed frame has the same crowd.
class Battle {
 public:
  struct Spot {
    const char* name;
    vec3 at;
  };
  Battle(std::vector<Spot> spots, vec3 cat_at, float cat_yaw)
      : spots_(std::move(spots)), cat_at_(cat_at), cat_yaw_(cat_yaw) {
    Refill();
  }
  void Frame(benchmark::State& state) {
    Count(state);
    Step();
  }
  // Untimed, every 60 frames: counts the enemies; every 240 frames, fills the room again.
  void Count(benchmark::State& state) {
    if (++frame_ % 60 != 0) return;
    state.PauseTiming();
    for (Object* o : b_.h.world().CurrentScene().Roots()) {
      if (o->IsDestroyed()) continue;
      const auto* e = o->Get<EnemyHitTarget>();
      enemies_ += e != nullptr;
      hurt_ += e && e->InDamageMode();
      coins_ += o->Tag() == "Coin";
    }
    ++samples_;
    if (frame_ % 240 == 0) Refill();
    state.ResumeTiming();
  }
  void Step() {
    b_.h.SetAttackHeld(frame_ % 12 == 0);
    b_.h.Step();
  }
  World& world() { return b_.h.world(); }
  // On average: the enemies in play, those of them spinning from a hit, the coins lying.
  void Report(benchmark::State& state) const {
    const double n = samples_ ? static_cast<double>(samples_) : 1;
    state.counters["enemies"] = static_cast<double>(enemies_) / n;
    state.counters["hurt"] = static_cast<double>(hurt_) / n;
    state.counters["coins"] = static_cast<double>(coins_) / n;
  }

 private:
  void Refill() {
    // A copy: a destroyed root leaves the list at once.
    const std::vector<Object*> roots = b_.h.world().CurrentScene().Roots();
    for (Object* o : roots)
      if (o->Get<EnemyHitTarget>() || o->Tag() == "Coin") b_.h.world().Destroy(o);
    for (const Spot& s : spots_) b_.Spawn(s.name, s.at);
    // The cat stays in the fight where it began: the mice push and hurt it, but never
    // knock it out.
    b_.PlaceCat(cat_at_, cat_yaw_);
    b_.cat().Power = 1000;
    b_.h.StepSeconds(0.85);
  }
  test::EnemyBattle b_;
  std::vector<Spot> spots_;
  vec3 cat_at_;
  float cat_yaw_;
  int frame_ = 0;
  long enemies_ = 0, hurt_ = 0, coins_ = 0, samples_ = 0;
};

// The heaviest wave of stage 0: the three punching mice of room 0's second wave at its
// points, the cat punching the middle one.
void BM_BattleFrameHeaviestWaveOfStage0(benchmark::State& state) {
  Battle battle({{"MousePunchingS", {5.3f, 0, -6}}, {"MousePunchingS", {3.7f, 0, 0}},
                 {"MousePunchingS", {5.3f, 0, 6}}},
                {2.1f, 0, 0}, 90);
  for (auto _ : state) battle.Frame(state);
  battle.Report(state);
}
BENCHMARK(BM_BattleFrameHeaviestWaveOfStage0)->Unit(benchmark::kMicrosecond)->Iterations(2400);

// Forty walking mice in room 0, coming at the cat from a ring around it.
std::vector<Battle::Spot> Ring40() {
  std::vector<Battle::Spot> spots;
  for (int i = 0; i < 40; ++i) {
    const float a = static_cast<float>(i) * 2 * kPi / 40;
    const float r = i % 2 ? 8.5f : 6.0f;
    spots.push_back({"MouseZacoS", {std::sin(a) * r, 0, std::cos(a) * r * 0.9f}});
  }
  return spots;
}
void BM_BattleFrame40WalkingMice(benchmark::State& state) {
  Battle battle(Ring40(), {0, 0, 0}, 0);
  for (auto _ : state) battle.Frame(state);
  battle.Report(state);
}
BENCHMARK(BM_BattleFrame40WalkingMice)->Unit(benchmark::kMicrosecond)->Iterations(2400);

// The physics part of that frame alone: one fixed step of the forty mice, the cat and the
// coins, after each untimed frame of the game.
void BM_BattleFrame40WalkingMice_PhysicsStep(benchmark::State& state) {
  Battle battle(Ring40(), {0, 0, 0}, 0);
  auto& physics = *battle.world().GetSystem<PhysicsSystem>();
  for (auto _ : state) {
    battle.Count(state);
    state.PauseTiming();
    battle.Step();
    state.ResumeTiming();
    physics.StepOnce();
  }
  battle.Report(state);
}
BENCHMARK(BM_BattleFrame40WalkingMice_PhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(2400);

}  // namespace
}  // namespace ps
