#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <span>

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

// A frame of the render scene without a picture (0), and while the worker handles 4096 x 4096
// pictures one after another (1).
void BM_RenderFrameBesidePictures(benchmark::State& state) {
  bench::RenderScene scene;
  if (!scene.Open(state)) return;
  const bool pictures = state.range(0) != 0;
  PictureTaskPtr task;
  int handled = 0;
  double longest = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (pictures && (!task || task->Finished())) {
      handled += task != nullptr;
      task = Pictures::Current().Decode(Photo(), {}, "VelquinAd.png");
    }
    scene.Frame();
    longest = std::max(
        longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["pictures_done"] = handled;
  state.counters["longest_ms"] = longest * 1000;
}
BENCHMARK(BM_RenderFrameBesidePictures)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
}  // namespace ps
