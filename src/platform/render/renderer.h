#pragma once
// Rendering: the OpenGL renderer and what it draws. Meshes with materials (mesh.h,
// material.h), the light and blob shadows (lighting.h), particles (particles.h), cameras
// (camera.h), textures and pictures (texture.h) and the UI's draw list (ui_draw_list.h).
// Everything but the GL side here also runs headless (particles simulate, materials load).
//
// May use base/, scene/ and io/; the UI fills the draw list, the renderer never includes ui/.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/cubemap.h"
#include "platform/scene/world.h"

namespace ps {

class ParticleEmitter;

// Draws every camera's view, then the UI's quads and models, into the current GL context;
// advances particles in every run. Its GL resources are made on the first drawn frame.
class Renderer : public System {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;
  void Animate(World& world, float dt) override;
  void Render(World& world) override;
  void EndFrame(World& world) override;
  void SceneUnloaded(World& world) override;

  // The scene's reflection cube map, which materials with a reflection show; none until the
  // scene sets one, and a scene load clears it.
  void SetReflection(CubemapPtr cube) { reflection_ = std::move(cube); }
  const CubemapPtr& Reflection() const { return reflection_; }

  void RequestScreenshot(std::string file_path) { screenshots_.push_back(std::move(file_path)); }
  // Live emitters, advanced in the animation phase.
  void AddEmitter(ParticleEmitter* emitter) { emitters_.push_back(emitter); }
  void RemoveEmitter(ParticleEmitter* emitter) { std::erase(emitters_, emitter); }
  int LastDrawCalls() const { return draw_calls_; }

 private:
  void SaveScreenshots(int width, int height, std::vector<std::uint8_t> rgba);
  struct Gl;
  std::unique_ptr<Gl> gl_;
  std::vector<std::string> screenshots_;
  std::vector<ParticleEmitter*> emitters_;
  CubemapPtr reflection_;
  int draw_calls_ = 0;
};

// The current world's reflection cube map (see Renderer::SetReflection).
void SetSceneReflection(CubemapPtr cube);
CubemapPtr SceneReflection();

// Writes the screen to a PNG file after this frame is drawn (the directory must exist). In
// headless runs the picture is the screen size filled with the first camera's clear colour.
void CaptureScreenshot(const std::string& file_path);

}  // namespace ps
