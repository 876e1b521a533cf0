#pragma once
// app/: the program: the command line and main loop (this file), the desktop front end
// with its window, input and video panel (desktop.h, input.h, video_screen.h), recorded
// input (replay.h). The top of the
// engine: it may use every other folder of it, and nothing in the engine includes it.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace ps {

struct AppConfig {
  bool headless = false;
  long long frames = -1;      // stop after this many frames; -1 runs until quit
  std::string assets_dir;
  std::string start_scene = "Velquin";
  bool scene_named = false;   // --scene was given
  std::string record;         // --record FILE
  std::string replay;         // --replay FILE
  bool help = false;
};
AppConfig& Config();

// --help, --headless, --frames, --assets, --scene, --record and --replay.
void AddProgramOptions(Registry& registry);

// Runs the whole program with what the registry holds: reads the command line (the options
// registered), opens a window unless --headless, loads the first scene and steps the
// frames. Returns the exit code.
int RunApp(const Registry& registry, int argc, char** argv);
std::string HelpText(const Registry& registry);

// The window, renderer, audio and input of a run with a window.
class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual bool Open(World& world, std::string* error) = 0;
  // Polls events; false when the window was closed.
  virtual bool Poll(World& world) = 0;
  // Paces the loop and returns the real delta of the frame.
  virtual double WaitFrame() = 0;
  // A replay plays: the window shows it but its input and window events change nothing.
  virtual void WatchOnly() = 0;
};

}  // namespace ps
