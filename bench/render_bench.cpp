#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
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

// The same scene, its 100 quads images of a canvas, under a shop page: a horizontally
// scrolling page of eight item buttons, each with a dressed cat model of 55 parts, half of
// them scrolled out of the view, a preview cat, and a dialog above it all with one more
// model. The models are drawn among the UI's quads and clipped.
void BM_RenderFrameUiModels(benchmark::State& state) {
  bench::RenderScene scene;
  if (!scene.Open(state, bench::RenderScene::Quads::Canvas)) return;
  World& world = scene.world();
  auto rect = [](Object* obj, vec2 pos, vec2 size) {
    auto* r = obj->Add<Rect>();
    r->anchor_min = r->anchor_max = r->pivot = vec2(0);
    r->anchored_position = pos;
    r->size_delta = size;
    return r;
  };
  auto model = [&](Object* parent, float scale) {
    Object* cat = Instantiate("Models/Cat", parent);
    if (!cat) return;
    cat->transform().SetLocalScale(vec3(scale));
    cat->transform().SetLocalEulerAngles({10, 200, 0});
    cat->transform().SetLocalPosition({0, -scale * 0.7f, 0});
  };
  Object* canvas = world.FindByName("Canvas");
  Object* view = world.CreateObject("Scroll View", canvas);
  rect(view, {100, 120}, {760, 380});
  view->Add<Image>()->color = Color(0.96f, 0.9f, 0.78f, 1);
  auto* scroll = view->Add<ScrollRect>();
  scroll->vertical = false;
  Object* content = world.CreateObject("Scroll Content", view);
  scroll->content = Handle<Rect>(rect(content, {0, 0}, {1520, 380}));
  for (int b = 0; b < 8; ++b) {
    Object* button = world.CreateObject("Button" + std::to_string(b + 1), content);
    rect(button,
         {20 + static_cast<float>(b % 4) * 185 + (b / 4) * 760.0f,
          static_cast<float>(1 - b % 2) * 185 + 15},
         {165, 165});
    button->Add<Image>()->color = Color(1, 0.85f, 0.6f, 1);
    button->Add<Button>();
    Object* item = world.CreateObject("Item", button);
    rect(item, {82, 82}, {0, 0});
    model(item, 55);
  }
  Object* preview = world.CreateObject("Cat", canvas);
  rect(preview, {1050, 300}, {0, 0});
  model(preview, 130);
  Object* dialog = world.CreateObject("Dialog", canvas);
  rect(dialog, {0, 0}, {1280, 720});
  dialog->Add<Image>()->color = Color(0, 0, 0, 0.4f);
  Object* line = world.CreateObject("Line", dialog);
  rect(line, {440, 160}, {400, 400});
  line->Add<Image>()->color = Color(1, 0.95f, 0.85f, 1);
  Object* dialog_item = world.CreateObject("Item", line);
  rect(dialog_item, {200, 230}, {0, 0});
  model(dialog_item, 90);
  scene.Frame();
  if (const char* dir = std::getenv("PAWSTRIKE_SHOTS"); dir && *dir) {
    CaptureScreenshot(std::string(dir) + "/bench_ui_models.png");
    scene.Frame();
  }
  for (auto _ : state) scene.Frame();
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = world.GetSystem<Renderer>()->LastDrawCalls();
}
BENCHMARK(BM_RenderFrameUiModels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ps
