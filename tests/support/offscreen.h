#pragma once
// A drawing world in an offscreen window, for tests that take pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/app/desktop.h"
#include "platform/scene/world.h"
#include "support/picture.h"
#include "support/temp_dir.h"

namespace ps::test {

// Resets the statics, then makes a world of the game's registry that draws and opens a
// window of the given size for it (SDL's offscreen driver unless one is set). False, with
// the reason, when no OpenGL 3.3 context can be made. Free the world before the frontend:
// its renderer frees GL objects while the context lives.
bool OpenOffscreen(int width, int height, std::unique_ptr<World>& world,
                   std::unique_ptr<DesktopFrontend>& frontend, std::string* error);

// A fixture with such a world, 320 x 240 unless the test says otherwise; skips the test
// when no context can be made.
class OffscreenTest : public ::testing::Test {
 protected:
  explicit OffscreenTest(int width = 320, int height = 240) : width_(width), height_(height) {}
  void SetUp() override;
  void TearDown() override;
  // Steps frames of 1/60 s.
  void Step(int frames = 1) { world_->StepFrames(frames); }
  // Steps until the condition holds or max_frames ran out; whether it held.
  bool StepUntil(const std::function<bool()>& condition, int max_frames);
  // Steps a frame, writes it to a file (kept in $PAWSTRIKE_SHOTS when set) and reads it back.
  Picture Shot(const std::string& name);

  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  TempDir dir_;

 private:
  int width_, height_;
};

}  // namespace ps::test
