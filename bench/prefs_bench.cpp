#include <benchmark/benchmark.h>

#include "platform/io/prefs.h"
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

}  // namespace
}  // namespace ps
