// The program's own unpaced offscreen picture run (--screenshot FILE --frames N): its peak
// resident memory after 1800 frames against after 60. Nothing paces such a run, so unless the
// renderer waits for its frames they pile up in the software renderer.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace ps {
namespace {

// The peak resident memory in KiB of one run of the program from `scene` ("" for the boot
// scene) for `frames` frames, on a fresh data folder; -1 when it did not end well.
long PeakOfPictureRun(const std::string& scene, int frames) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ps-bench-picture-run-" + std::to_string(frames));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<std::string> args = {PS_BINARY,
                                   "--screenshot",
                                   (dir / "last.png").string(),
                                   "--frames",
                                   std::to_string(frames),
                                   "--data-dir",
                                   (dir / "data").string(),
                                   "--set",
                                   "server_base=http://127.0.0.1:9"};
  if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, PS_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  std::filesystem::remove_all(dir);
  return usage.ru_maxrss;
}

void BM_PictureRunPeakMemory(benchmark::State& state, const std::string& scene) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  long short_run = 0, long_run = 0;
  for (auto _ : state) {
    short_run = PeakOfPictureRun(scene, 60);
    long_run = PeakOfPictureRun(scene, 1800);
    if (short_run <= 0 || long_run <= 0) {
      state.SkipWithError("the program did not end well");
      return;
    }
  }
  state.counters["peak_MiB"] = static_cast<double>(long_run) / 1024;
  state.counters["peak60_MiB"] = static_cast<double>(short_run) / 1024;
  state.counters["ratio_to_60"] = static_cast<double>(long_run) / static_cast<double>(short_run);
}
// From the boot scene (which loads the title after 3 s, so the longer run holds the title's
// pictures and rooms as well), and from the title itself.
BENCHMARK_CAPTURE(BM_PictureRunPeakMemory, Boot, std::string())
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PictureRunPeakMemory, Title, std::string("Title"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace ps
