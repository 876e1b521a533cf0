#include <benchmark/benchmark.h>

#include "render_scene.h"

namespace ps {
namespace {

// The test scene at 1280 x 720 offscreen: 150 lit primitives, 200 particles, 100 UI quads.
void BM_RenderFrame(benchmark::State& state) {
  bench::RenderScene scene;
  if (!scene.Open(state)) return;
  for (auto _ : state) scene.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = static_cast<double>(scene.particles().Particles().size());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ps
