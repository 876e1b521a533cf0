/*
 * Builds one populated world and steps it with the desktop frontend attached, so that several
 * benchmarks can time the same picture. Open creates the world, then the frontend, then the
 * scene's objects, and has to return true before Frame or the accessors are used, because they
 * dereference what it creates. The quads come either from canvas objects or from a process-wide UI
 * draw source that borrows this scene's texture, which the destructor takes out again.
 */
#include "render_scene.h"

#include <SDL2/SDL_opengl.h>

#include <cstdlib>

#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui.h"
#include "support/harness.h"

namespace ps::bench {

bool RenderScene::Open(benchmark::State& state, Quads quads) {
  // The last argument 0 keeps a value already set in the environment, so a run can choose another
  // driver from outside.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WorldOptions wo;
  wo.headless = false;
  world_ = std::make_unique<World>(test::GameRegistry(), wo);
  frontend_ = std::make_unique<DesktopFrontend>(DesktopOptions{1280, 720, ""});
  if (std::string error; !frontend_->Open(*world_, &error)) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return false;
  }
  World& world = *world_;
  Object* cam = world.CreateObject("Camera");
  cam->transform().SetPosition({0, 11.5f, -11});
  cam->transform().SetEulerAngles({45, 0, 0});
  cam->Add<Camera>();
  world.CreateObject("Light")->Add<Light>()->transform().SetEulerAngles({50, -30, 0});
  Object* floor = world.CreateObject("Floor");
  floor->transform().SetLocalScale({30, 1, 30});
  floor->Add<MeshRenderer>()->mesh = MeshKind::Plane;
  floor->Get<MeshRenderer>()->material().color = Color(0.5f, 0.5f, 0.5f, 1);
  const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder};
  // Fifteen columns by ten rows, one unit apart: i = 47 is column 2 of row 3, so x = -5, z = -2
  // and the kind is Cylinder.
  for (int i = 0; i < 150; ++i) {
    Object* o = world.CreateObject("Prim");
    o->transform().SetPosition(
        {static_cast<float>(i % 15) - 7, 0.5f, static_cast<float>(i / 15) - 5});
    o->transform().SetLocalScale(vec3(0.6f));
    auto* r = o->Add<MeshRenderer>();
    r->mesh = kinds[i % 4];
    r->material().color = Color(static_cast<float>(i % 7) / 7, 0.5f, 0.8f, 1);
    if (i % 10 == 0) o->Add<BlobShadow>();
  }
  fx_ = world.CreateObject("Fx")->Add<ParticleEmitter>();
  fx_->transform().SetPosition({0, 2, 0});
  // With no emission over time and a lifetime of 1e6 s, the burst of 200 below stays constant
  // while frames are timed.
  fx_->rate = 0;
  fx_->lifetime = 1e6f;
  fx_->start_speed = 0.2f;
  fx_->Emit(200);

  checker_ = std::make_shared<Texture>();
  checker_->width = checker_->height = 64;
  checker_->rgba.assign(64 * 64 * 4, 200);
  if (quads == Quads::Canvas) {
    Object* canvas = world.CreateObject("Canvas");
    canvas->Add<Canvas>();
    canvas->Add<CanvasScaler>()->mode = CanvasScaler::Mode::ConstantPixelSize;
    for (int i = 0; i < 100; ++i) {
      auto* r = world.CreateObject("Quad", canvas)->Add<Rect>();
      r->anchor_min = r->anchor_max = r->pivot = vec2(0);
      // Measured from the bottom left corner, so the row is flipped: row 0 sits at 656 and row 9
      // at 8.
      r->anchored_position = {static_cast<float>(i % 10) * 128,
                              720 - 64 - static_cast<float>(i / 10) * 72};
      r->size_delta = {120, 64};
      auto* img = r->object().Add<Image>();
      img->color = Color(1, 1, 1, 0.3f);
      if (i % 2) img->sprite = checker_;
    }
  } else {
    // The source holds a plain pointer; checker_ owns the texture and has to outlive it.
    SetUiDrawSource([checker = checker_.get()](World&, UiDrawList& list) {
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
        q.texture = i % 2 ? checker : nullptr;
        list.quads.push_back(q);
      }
    });
  }
  world.Step(1.0 / 60);
  return true;
}

RenderScene::~RenderScene() {
  // The source goes first, as it points into this scene. Left to member order, the frontend would
  // be destroyed before the world; the explicit resets end the world first.
  SetUiDrawSource(nullptr);
  world_.reset();
  frontend_.reset();
}

void RenderScene::Frame() {
  world_->Step(1.0 / 60);
  // Waits until OpenGL has finished, so the measured time includes the drawing and not just the
  // queuing of commands.
  glFinish();
}

}  // namespace ps::bench
