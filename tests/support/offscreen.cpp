#include "support/offscreen.h"

#include <cstdlib>

#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/shots.h"

namespace ps::test {

bool OpenOffscreen(int width, int height, std::unique_ptr<World>& world,
                   std::unique_ptr<DesktopFrontend>& frontend, std::string* error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ResetStatics();
  Assets::ClearCache();
  WorldOptions wo;
  wo.headless = false;
  world = std::make_unique<World>(GameRegistry(), wo);
  frontend = std::make_unique<DesktopFrontend>(DesktopOptions{width, height, ""});
  return frontend->Open(*world, error);
}

void OffscreenTest::SetUp() {
  std::string error;
  // Both pointers are already set when the open fails, and gtest runs TearDown after a skip too.
  if (!OpenOffscreen(width_, height_, world_, frontend_, &error))
    GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
}

void OffscreenTest::TearDown() {
  SetUiDrawSource(nullptr);
  world_.reset();  // its renderer frees GL objects while the context lives
  frontend_.reset();
}

bool OffscreenTest::StepUntil(const std::function<bool()>& condition, int max_frames) {
  for (int i = 0; i < max_frames && !condition(); ++i) Step();
  return condition();
}

Picture OffscreenTest::Shot(const std::string& name) {
  std::string file = dir_.File(name);
  CaptureScreenshot(file);
  Step();
  KeepShot(file, name);
  return ReadPng(file);
}

}  // namespace ps::test
