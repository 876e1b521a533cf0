#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/app/desktop.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps {
namespace {

struct Offscreen {
  std::unique_ptr<World> world;
  std::unique_ptr<DesktopFrontend> frontend;
  ~Offscreen() {
    SetUiDrawSource(nullptr);
    world.reset();  // its renderer frees GL objects while the context lives
    frontend.reset();
  }
};

// The test scene at 1280 x 720 offscreen: 150 lit primitives, 200 particles.
bool OpenScene(benchmark::State& state, Offscreen& o, ParticleEmitter** fx_out) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WorldOptions wo;
  wo.headless = false;
  o.world = std::make_unique<World>(test::GameRegistry(), wo);
  o.frontend = std::make_unique<DesktopFrontend>(DesktopOptions{1280, 720, ""});
  std::string error;
  if (!o.frontend->Open(*o.world, &error)) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return false;
  }
  World* world = o.world.get();
  Object* cam = world->CreateObject("Main Camera");
  cam->transform().SetPosition({0, 11.5f, -11});
  cam->transform().SetEulerAngles({45, 0, 0});
  cam->Add<Camera>();
  world->CreateObject("Light")->Add<Light>()->transform().SetEulerAngles({50, -30, 0});
  Object* floor = world->CreateObject("Floor");
  floor->transform().SetLocalScale({30, 1, 30});
  floor->Add<MeshRenderer>()->mesh = MeshKind::Plane;
  floor->Get<MeshRenderer>()->material().color = Color(0.5f, 0.5f, 0.5f, 1);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder};
  for (int i = 0; i < 150; ++i) {
    Object* p = world->CreateObject("Prim");
    p->transform().SetPosition(
        {static_cast<float>(i % 15) - 7, 0.5f, static_cast<float>(i / 15) - 5});
    p->transform().SetLocalScale(vec3(0.6f));
    auto* r = p->Add<MeshRenderer>();
    r->mesh = kinds[i % 4];
    r->material().color = Color(static_cast<float>(i % 7) / 7, 0.5f, 0.8f, 1);
    if (i % 10 == 0) p->Add<BlobShadow>();
  }
  auto* fx = world->CreateObject("Fx")->Add<ParticleEmitter>();
  fx->transform().SetPosition({0, 2, 0});
  fx->rate = 0;
  fx->lifetime = 1e6f;
  fx->start_speed = 0.2f;
  fx->Emit(200);
  *fx_out = fx;
  return true;
}

void Measure(benchmark::State& state, World& world, ParticleEmitter* fx) {
  world.Step(1.0 / 60);
  for (auto _ : state) {
    world.Step(1.0 / 60);
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = static_cast<double>(fx->Particles().size());
  state.counters["draw_calls"] = world.GetSystem<Renderer>()->LastDrawCalls();
}

// The scene with 100 UI quads handed straight to the renderer.
void BM_RenderFrame(benchmark::State& state) {
  Offscreen o;
  ParticleEmitter* fx = nullptr;
  if (!OpenScene(state, o, &fx)) return;
  auto checker = std::make_shared<Texture>();
  checker->width = checker->height = 64;
  checker->rgba.assign(64 * 64 * 4, 200);
  SetUiDrawSource([&](World&, UiDrawList& list) {
    for (int i = 0; i < 100; ++i) {
      float x = static_cast<float>(i % 10) * 128, y = static_cast<float>(i / 10) * 72;
      UiQuad q;
      q.pos[0] = {x, y};
      q.pos[1] = {x + 120, y};
      q.pos[2] = {x + 120, y + 64};
      q.pos[3] = {x, y + 64};
      q.uv[0] = {0, 0};
      q.uv[1] = {1, 0};
      q.uv[2] = {1, 1};
      q.uv[3] = {0, 1};
      q.color = Color(1, 1, 1, 0.3f);
      q.texture = i % 2 ? checker.get() : nullptr;
      list.quads.push_back(q);
    }
  });
  Measure(state, *o.world, fx);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene under a shop page: the same 100 quads as images of a canvas, then a
// horizontally scrolling page of eight item buttons, each with a dressed cat model of 55
// parts, half of them scrolled out of the view, a preview cat and a dialog above it all
// with one more model. The models are drawn among the UI's quads and clipped.
void BM_RenderFrameUiModels(benchmark::State& state) {
  Offscreen o;
  ParticleEmitter* fx = nullptr;
  if (!OpenScene(state, o, &fx)) return;
  World& world = *o.world;
  auto checker = std::make_shared<Texture>();
  checker->width = checker->height = 64;
  checker->rgba.assign(64 * 64 * 4, 200);
  auto rect = [](Object* obj, vec2 pos, vec2 size) {
    auto* r = obj->Add<Rect>();
    r->anchor_min = r->anchor_max = r->pivot = vec2(0);
    r->anchored_position = pos;
    r->size_delta = size;
    return r;
  };
  Object* canvas = world.CreateObject("Canvas");
  canvas->Add<Canvas>();
  canvas->Add<CanvasScaler>()->mode = CanvasScaler::Mode::ConstantPixelSize;
  for (int i = 0; i < 100; ++i) {
    Object* q = world.CreateObject("Quad", canvas);
    rect(q, {static_cast<float>(i % 10) * 128, 720 - 64 - static_cast<float>(i / 10) * 72},
         {120, 64});
    auto* img = q->Add<Image>();
    img->color = Color(1, 1, 1, 0.3f);
    if (i % 2) img->sprite = checker;
  }
  auto model = [&](Object* parent, float scale) {
    Object* cat = Instantiate("Models/Cat", parent);
    if (!cat) return;
    cat->transform().SetLocalScale(vec3(scale));
    cat->transform().SetLocalEulerAngles({10, 200, 0});
    cat->transform().SetLocalPosition({0, -scale * 0.7f, 0});
  };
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
  world.Step(1.0 / 60);
  if (const char* dir = std::getenv("PAWSTRIKE_SHOTS"); dir && *dir) {
    CaptureScreenshot(std::string(dir) + "/bench_ui_models.png");
    world.Step(1.0 / 60);
  }
  Measure(state, world, fx);
}
BENCHMARK(BM_RenderFrameUiModels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ps
