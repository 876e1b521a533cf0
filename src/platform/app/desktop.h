#pragma once
// The desktop frontend: an SDL2 window with an OpenGL 3.3 core context, its events and the
// pace of the loop. `pawstrike` uses it unless --headless is given.
#include <SDL2/SDL.h>

#include <string>

#include "platform/app/input.h"
#include "platform/app/program.h"
#include "platform/app/x11_window.h"

namespace ps {

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  // Renders offscreen with fixed 1/60 s frames and writes the last frame to this PNG file.
  std::string screenshot;
};
// Filled by the command-line options --window WxH and --screenshot FILE.
DesktopOptions& DesktopConfig();
void AddDesktopOptions(Registry& registry);

class DesktopFrontend : public Frontend {
 public:
  explicit DesktopFrontend(DesktopOptions options = {});
  ~DesktopFrontend() override;
  bool Open(World& world, std::string* error) override;
  bool Poll(World& world) override;
  double WaitFrame() override;
  void WatchOnly() override { watch_only_ = true; }

  SDL_Window* Window() const { return window_; }
  void ToggleFullscreen();

 private:
  // The window's text input (and an on-screen keyboard or input method) is on while an entry
  // of the UI has the focus.
  void FollowFocus(World& world);
  DesktopOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool video_ = false, pads_ = false;
  bool cap_ = false;  // no vsync: the loop sleeps to 60 frames a second
  Uint64 last_ = 0;
  long long polls_ = 0;
  bool watch_only_ = false;  // only closing the window counts
  bool text_input_ = false;
  InputTranslator input_;
  X11WindowWatch x11_;  // a window destroyed from outside ends the run as a close
};

}  // namespace ps
