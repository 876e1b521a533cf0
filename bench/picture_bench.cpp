#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <vector>

#include "platform/render/pictures.h"
#include "render_scene.h"
#include "support/harness.h"
#include "support/picture.h"

namespace ps {
namespace {

// A 4096 x 4096 photograph-like JPEG, under the 8 MiB download cap.
const std::string& Photo() {
  static const std::string jpeg = test::JpegFile(4096, 4096, test::JpegScans::Baseline, true, 90);
  return jpeg;
}

std::span<const std::uint8_t> PhotoBytes() {
  return std::span(reinterpret_cast<const std::uint8_t*>(Photo().data()), Photo().size());
}

// The decode alone.
void BM_Picture4096Decode(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    if (!DecodePicture(PhotoBytes(), &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_Picture4096Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the promotion picture costs: decode, encode as PNG, write the file. Done inside the
// frame, this was the hitch of that frame.
void BM_Picture4096DecodeEncodeSave(benchmark::State& state) {
  test::Harness h;
  for (auto _ : state) {
    std::string error;
    TexturePtr t = DecodePicture(PhotoBytes(), &error);
    if (!t || !SavePng(*t, "VelquinAd.png", &error)) state.SkipWithError(error.c_str());
  }
  state.counters["jpeg_MiB"] = static_cast<double>(Photo().size()) / (1 << 20);
}
BENCHMARK(BM_Picture4096DecodeEncodeSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the worker, from the download's hand-over to the frame that gets it back;
// the headless frames keep running meanwhile.
void BM_Picture4096OnTheWorker(benchmark::State& state) {
  test::Harness h;
  double frames = 0;
  for (auto _ : state) {
    PictureTaskPtr task = Pictures::Current().Decode(Photo(), {}, "VelquinAd.png");
    while (!task->Finished()) {
      h.world().Step();
      ++frames;
    }
    if (!task->Succeeded()) state.SkipWithError(task->Error().c_str());
  }
  state.counters["frames_meanwhile"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Picture4096OnTheWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames of the render scene while the worker handles a 4096 x 4096 picture, beside frames
// without one, taken in turns in the same run (a picture, then 120 frames without) so that
// both meet the same load on the machine.
void BM_RenderFrameBesideAPicture(benchmark::State& state) {
  bench::RenderScene scene;
  if (!scene.Open(state)) return;
  struct Frames {
    std::vector<double> ms;
    double Mean() const {
      double sum = 0;
      for (double m : ms) sum += m;
      return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    }
    double P95() {
      if (ms.empty()) return 0;
      std::sort(ms.begin(), ms.end());
      return ms[ms.size() * 95 / 100];
    }
  } busy, idle;
  PictureTaskPtr task;
  int idle_left = 0, pictures = 0;
  for (auto _ : state) {
    if (!task && idle_left == 0) {
      task = Pictures::Current().Decode(Photo(), {}, "VelquinAd.png");
      ++pictures;
    }
    const bool handling = task != nullptr;
    auto start = std::chrono::steady_clock::now();
    scene.Frame();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    (handling ? busy : idle).ms.push_back(ms);
    if (task && task->Finished()) {
      task.reset();
      idle_left = 120;
    } else if (!task) {
      --idle_left;
    }
  }
  state.counters["pictures"] = pictures;
  state.counters["with_mean_ms"] = busy.Mean();
  state.counters["without_mean_ms"] = idle.Mean();
  state.counters["with_p95_ms"] = busy.P95();
  state.counters["without_p95_ms"] = idle.P95();
}
BENCHMARK(BM_RenderFrameBesideAPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(20);

}  // namespace
}  // namespace ps
