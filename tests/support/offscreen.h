#pragma once
// Tests that draw: a world of the game's registry shown through the desktop front end in a
// window of SDL's offscreen driver (unless the environment names another). A test skips
// when no OpenGL 3.3 context can be made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/desktop.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace ps::test {

class OffscreenTest : public ::testing::Test {
 protected:
  OffscreenTest(int width, int height) : width_(width), height_(height) {}
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ResetStatics();
    Assets::ClearCache();
    WorldOptions wo;
    wo.headless = false;
    world_ = std::make_unique<World>(GameRegistry(), wo);
    frontend_ = std::make_unique<DesktopFrontend>(DesktopOptions{width_, height_, ""});
    std::string error;
    if (!frontend_->Open(*world_, &error)) GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
  }
  void TearDown() override {
    world_.reset();  // its renderer frees GL objects while the context lives
    frontend_.reset();
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  TempDir dir_;

 private:
  int width_, height_;
};

}  // namespace ps::test
