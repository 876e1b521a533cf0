#pragma once
// The benchmarks' render scene at 1280 x 720 offscreen: 150 lit primitives, 200 particles,
// 100 UI quads (handed straight to the renderer, or as images of a canvas named "Canvas").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/desktop.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"
#include "platform/scene/world.h"

namespace ps::bench {

class RenderScene {
 public:
  enum class Quads { DrawList, Canvas };
  // False, and the benchmark skipped with the reason, where no OpenGL context can be made.
  bool Open(benchmark::State& state, Quads quads = Quads::DrawList);
  ~RenderScene();
  // One frame of 1/60 s, drawn to the end.
  void Frame();
  World& world() { return *world_; }
  ParticleEmitter& particles() { return *fx_; }

 private:
  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  ParticleEmitter* fx_ = nullptr;
  TexturePtr checker_;
};

}  // namespace ps::bench
