#include <benchmark/benchmark.h>

#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/test_env.h"

namespace ps {
namespace {

// Stage 95: seven rooms, six of them large, the most of any stage.
constexpr int kLargestStage = 95;

// A game scene of stage 95, with its own data folder and no server to reach; the log stays
// quiet about the enemy templates that are not there yet.
class StageBench {
 public:
  StageBench() {
    static const bool folders = (test::UseTestFolders(), true);
    (void)folders;
    old_ = SetLogSink([](LogLevel, std::string_view) {});
  }
  ~StageBench() { SetLogSink(old_); }
  void Load(int stage = kLargestStage) {
    Params::StageNo = stage;
    h.world().LoadSceneNow("Game");
    h.Step();
  }
  test::Harness h;

 private:
  LogSink old_;
};

// Loading the scene "Game" for a stage: the scene's objects (the cat, the canvas, ...), then
// the creation step placing the rooms, keeping one spawn layout of nine in each and handing
// it its waves; the first frame removes the eight others. Templates already read (as from
// the second game of a session on). Stage 0 has two small rooms, stage 95 seven rooms.
void BM_BuildStage(benchmark::State& state) {
  StageBench b;
  const int stage = static_cast<int>(state.range(0));
  for (auto _ : state) b.Load(stage);
  state.counters["objects"] = static_cast<double>(b.h.world().ObjectCount());
}
BENCHMARK(BM_BuildStage)->Arg(0)->Arg(kLargestStage)->Unit(benchmark::kMillisecond);

// The same with every template read from its file again (the first game of a session).
void BM_BuildLargestStageFromFiles(benchmark::State& state) {
  StageBench b;
  for (auto _ : state) {
    Assets::ClearCache();
    b.Load();
  }
}
BENCHMARK(BM_BuildLargestStageFromFiles)->Unit(benchmark::kMillisecond);

// One headless frame of the built stage while nothing moves: seven room switches, their
// triggers and the walls' colliders.
void BM_LargestStageFrame(benchmark::State& state) {
  StageBench b;
  b.Load();
  b.h.Step(120);
  for (auto _ : state) b.h.world().Step();
}
BENCHMARK(BM_LargestStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
