#include "platform/app/program.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/app/desktop.h"
#include "platform/app/replay.h"
#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/io/files.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/scene/assets.h"

namespace ps {

namespace {
// The whole text must be a number, so 12x and an empty value fail. A value of -5 parses but is
// refused by the last test, after out has been written; RunApp then exits without using it.
bool ParseCount(const std::string& v, long long& out) {
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size() && out >= 0;
}

}  // namespace

void AddProgramOptions(Registry& r) {
  r.AddOption({"--help", "", "show this help and exit", [](const std::string&, std::string*) {
                 Config().help = true;
                 return true;
               }});
  r.AddOption({"--headless", "",
               "run without a window, audio device or real time (fixed 1/60 s frames)",
               [](const std::string&, std::string*) {
                 Config().headless = true;
                 return true;
               }});
  r.AddOption({"--frames", "N", "stop after N frames", [](const std::string& v, std::string* e) {
                 if (!ParseCount(v, Config().frames)) {
                   *e = "--frames takes a whole number";
                   return false;
                 }
                 return true;
               }});
  r.AddOption({"--assets", "DIR", "read scenes, templates, pictures and sounds from DIR",
               [](const std::string& v, std::string*) {
                 Config().assets_dir = v;
                 return true;
               }});
  r.AddOption({"--scene", "NAME", "start at another scene than the boot scene",
               [](const std::string& v, std::string*) {
                 Config().start_scene = v;
                 Config().scene_named = true;
                 return true;
               }});
  r.AddOption({"--record", "FILE", "write the run's input to FILE (see README, \"Replays\")",
               [](const std::string& v, std::string*) {
                 Config().record = v;
                 return true;
               }});
  r.AddOption({"--replay", "FILE", "play the input recorded in FILE (with --headless: no window)",
               [](const std::string& v, std::string*) {
                 Config().replay = v;
                 return true;
               }});
}

// Built on first use and shared by reference, so a later change, such as the frontend raising the
// frame count, is seen by the running loop.
AppConfig& Config() {
  static AppConfig c;
  return c;
}

std::string HelpText(const Registry& registry) {
  std::string s = "Usage: pawstrike [options]\n\nOptions:\n";
  for (auto& o : registry.Options()) {
    std::string left = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
    // The help starts in column 26: "  --window WxH" has 14 characters and gets 12 spaces. A
    // longer left side gets two spaces instead.
    if (left.size() < 26)
      left.resize(26, ' ');
    else
      left += "  ";
    s += left + o.help + "\n";
  }
  return s + Settings::HelpText();
}

int RunApp(const Registry& registry, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inline_value = false;
    if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inline_value = true;
    }
    const OptionSpec* spec = nullptr;
    for (auto& o : registry.Options())
      if (o.name == arg) spec = &o;
    if (!spec) {
      std::fprintf(stderr, "pawstrike: unknown option '%s' (see --help)\n", Excerpt(arg).c_str());
      return 2;
    }
    if (!spec->value.empty() && !inline_value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "pawstrike: %s needs a value %s\n", arg.c_str(), spec->value.c_str());
        return 2;
      }
      value = argv[++i];
    }
    std::string error;
    if (!spec->apply(value, &error)) {
      std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
      return 2;
    }
  }
  AppConfig& cfg = Config();
  if (std::string error;
      !cfg.help && (!Settings::LoadConfiguredFile(&error) || !Settings::Check(&error))) {
    std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
    return 2;
  }
  if (cfg.help) {
    std::fputs(HelpText(registry).c_str(), stdout);
    return 0;
  }

  // A replay brings its own start; any other run starts now with a seed of the clock.
  InputReplay replay;
  ReplayStart start{static_cast<std::uint64_t>(std::time(nullptr)), Clock::Now(), cfg.start_scene};
  if (!cfg.replay.empty()) {
    if (std::string error; !replay.Load(cfg.replay, &error)) {
      std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
      return 2;
    }
    start = replay.Start();
    // A replay runs its frames and no more (a screenshot shows the last).
    if (cfg.frames < 0 || cfg.frames > static_cast<long long>(replay.FrameCount()))
      cfg.frames = static_cast<long long>(replay.FrameCount());
  }
  if (const std::string assets = cfg.assets_dir.empty() ? DefaultAssetsDir() : cfg.assets_dir;
      !Assets::HasScene(assets, start.scene)) {
    std::string scenes;
    for (const std::string& name : Assets::SceneNames(assets))
      scenes += (scenes.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "pawstrike: no scene '%s' in the assets (the scenes: %s)\n",
                 Excerpt(start.scene).c_str(), scenes.c_str());
    return 2;
  }
  // Before anything is played that would be lost: the save can be written and is this
  // program's alone.
  if (std::string error; !Files::OpenDataDir(&error)) {
    std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
    return 2;
  }
  InputRecorder recorder;
  if (!cfg.record.empty()) {
    if (std::string error; !recorder.Open(cfg.record, start, &error)) {
      std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
      return 2;
    }
  }
  const bool replaying = !cfg.replay.empty();
  const bool recording = !cfg.record.empty();
  std::unique_ptr<ReplayClock> clock;
  if (replaying || recording) clock = std::make_unique<ReplayClock>(start.clock, nullptr);

  // Process-wide state starts from its defaults, which may read the settings.
  registry.ResetStatics();
  Random::Shared().Seed(start.seed);
  std::unique_ptr<Frontend> frontend;
  if (!cfg.headless) frontend = std::make_unique<DesktopFrontend>(DesktopConfig());
  WorldOptions wo;
  wo.headless = !frontend;
  wo.assets_dir = cfg.assets_dir;
  if (cfg.scene_named || replaying) wo.start_scene = start.scene;
  World world(registry, wo);
  // The clock stands still again before the world goes.
  struct Unhook {
    ReplayClock* clock;
    ~Unhook() {
      if (clock) clock->SetWorld(nullptr);
    }
  } unhook{clock.get()};
  if (clock) clock->SetWorld(&world);
  if (recording) recorder.Attach(world);
  if (frontend) {
    std::string error;
    if (!frontend->Open(world, &error)) {
      std::fprintf(stderr, "pawstrike: %s\n", error.c_str());
      return 1;
    }
    if (replaying) frontend->WatchOnly();
  }
  world.LoadSceneNow(start.scene);
  for (long long frame = 0; cfg.frames < 0 || frame < cfg.frames; ++frame) {
    double delta = world.Options().fixed_delta;
    if (frontend) {
      if (!frontend->Poll(world)) break;
      delta = frontend->WaitFrame();
    }
    if (replaying && !replay.Next(world, &delta)) break;
    if (recording) recorder.Frame(world, delta);
    world.Step(delta);
    if (world.QuitRequested()) break;
  }
  Prefs::Flush();
  return 0;
}

}  // namespace ps
