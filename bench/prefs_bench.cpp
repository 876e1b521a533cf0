#include <benchmark/benchmark.h>

#include <cmath>

#include "battle/enemy_hit.h"
#include "core/params.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "support/enemy_battle.h"
#include "support/harness.h"

namespace ps {
namespace {

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 200; ++i) keys.push_back("StageStatus" + std::to_string(i));
  return keys;
}

// A frame that sets 200 keys: the end of the frame writes the store once.
void BM_Prefs200KeysOneFrame(benchmark::State& state) {
  test::Harness h;
  auto keys = Keys();
  int round = 0;
  std::uint64_t writes = Prefs::WriteCount();
  for (auto _ : state) {
    ++round;
    for (auto& k : keys) Prefs::SetInt(k, round);
    h.Step();
  }
  state.counters["writes_per_frame"] =
      static_cast<double>(Prefs::WriteCount() - writes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Prefs200KeysOneFrame)->Unit(benchmark::kMicrosecond);

// The write alone: serialise, temporary file, fsync, rename, folder fsync.
void BM_PrefsWriteOf200Keys(benchmark::State& state) {
  test::Harness h;
  auto keys = Keys();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (auto& k : keys) Prefs::SetInt(k, round);
    state.ResumeTiming();
    Prefs::Flush();
  }
}
BENCHMARK(BM_PrefsWriteOf200Keys)->Unit(benchmark::kMicrosecond);

// A battle frame on a disk that takes 30 ms an fsync: forty walking mice round the cat in
// the game scene (the cat does not strike, so the fight itself saves nothing), and with
// saving:1 a coin added every frame, each one a saved change: the frame hands the store to
// the writer thread, which writes the latest state whenever it is done with the last (two
// fsyncs a write). The ratio of the two is what the saves cost the frame. Every 240 frames, untimed, the ring
// of mice is put back round the cat.
void BM_SlowDiskBattleFramePhysicsLoop(benchmark::State& state) {
  const bool saving = state.range(0) != 0;
  test::EnemyBattle b;
  auto refill = [&b] {
    const std::vector<Object*> roots = b.h.world().CurrentScene().Roots();
    for (Object* o : roots)
      if (o->Get<EnemyHitTarget>() || o->Tag() == "Coin") b.h.world().Destroy(o);
    for (int i = 0; i < 40; ++i) {
      const float a = static_cast<float>(i) * 2 * kPi / 40;
      const float r = i % 2 ? 8.5f : 6.0f;
      b.Spawn("MouseZacoS", {std::sin(a) * r, 0, std::cos(a) * r * 0.9f});
    }
    b.PlaceCat({0, 0, 0}, 0);
    b.cat().Power = 1000;
    b.h.StepSeconds(0.85);
  };
  refill();
  Prefs::Flush();
  Files::SetSyncDelayForTests(0.03);
  const std::uint64_t writes = Prefs::WriteCount();
  long frame = 0;
  for (auto _ : state) {
    if (++frame % 240 == 0) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
    if (saving) Params::AddCoinCount(1);
    b.h.Step();
  }
  Prefs::Flush();
  state.counters["writes_per_frame"] = static_cast<double>(Prefs::WriteCount() - writes) /
                                       static_cast<double>(state.iterations());
  Files::SetSyncDelayForTests(0);
}
BENCHMARK(BM_SlowDiskBattleFramePhysicsLoop)
    ->ArgName("saving")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2400)
    ->UseRealTime();

}  // namespace
}  // namespace ps
