#pragma once
// app/: the program: the command line and main loop (this file), the desktop front end
// with its window, input and video panel (desktop.h, input.h, video_screen.h). The top of the
// engine: it may use every other folder of it, and nothing in the engine includes it.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace ps {

// A command-line option of the program. Parts of the engine register their own.
struct OptionSpec {
  std::string name;       // "--frames"
  std::string value;      // "N", or empty for a flag
  std::string help;
  std::function<bool(const std::string& value, std::string* error)> apply;
};
void RegisterOption(OptionSpec spec);
const std::vector<OptionSpec>& Options();

struct AppConfig {
  bool headless = false;
  long long frames = -1;      // stop after this many frames; -1 runs until quit
  std::string assets_dir;
  std::string start_scene = "Velquin";
  bool help = false;
};
AppConfig& Config();

// Runs the whole program loop; returns the exit code.
int RunApp(int argc, char** argv);
std::string HelpText();

// The window, renderer, audio and input of a desktop run. Until one is registered the
// program runs the headless loop even without --headless.
class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual bool Open(World& world, std::string* error) = 0;
  // Polls events; false when the window was closed.
  virtual bool Poll(World& world) = 0;
  // Paces the loop and returns the real delta of the frame.
  virtual double WaitFrame() = 0;
};
void RegisterFrontend(std::function<std::unique_ptr<Frontend>()> factory);

}  // namespace ps
