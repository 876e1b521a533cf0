#pragma once
// A drawing world in an offscreen window, for tests that take pictures.
#include <memory>
#include <string>

#include "platform/app/desktop.h"
#include "platform/scene/world.h"

namespace ps::test {

// Resets the statics, then makes a world of the game's registry that draws and opens a
// window of the given size for it (SDL's offscreen driver unless one is set). False, with
// the reason, when no OpenGL 3.3 context can be made. Free the world before the frontend:
// its renderer frees GL objects while the context lives.
bool OpenOffscreen(int width, int height, std::unique_ptr<World>& world,
                   std::unique_ptr<DesktopFrontend>& frontend, std::string* error);

}  // namespace ps::test
