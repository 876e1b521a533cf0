// The main of the benchmarks: folders of their own, the game's state at its start, then
// Google Benchmark.
#include <benchmark/benchmark.h>

#include "support/harness.h"
#include "support/test_env.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ps::test::UseTestFolders();
  ps::test::ResetStatics();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
