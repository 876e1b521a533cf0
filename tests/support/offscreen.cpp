#include "support/offscreen.h"

#include <cstdlib>

#include "platform/scene/assets.h"
#include "support/harness.h"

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

}  // namespace ps::test
