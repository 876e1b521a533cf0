#include "platform/app/desktop.h"

#include <charconv>
#include <cstring>

#include "platform/app/video_screen.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace ps {

DesktopOptions& DesktopConfig() {
  static DesktopOptions o;
  return o;
}

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Each number must fill its side of the x exactly, so 1280x720 passes while 1280x and 640x480x2
// fail. w and h may already be overwritten when this returns false.
bool ParseSize(const std::string& v, int* w, int* h) {
  auto x = v.find('x');
  if (x == std::string::npos) return false;
  const char* end = v.data() + v.size();
  auto [p1, e1] = std::from_chars(v.data(), v.data() + x, *w);
  auto [p2, e2] = std::from_chars(v.data() + x + 1, end, *h);
  return e1 == std::errc() && e2 == std::errc() && p1 == v.data() + x && p2 == end && *w >= 64 &&
         *h >= 64 && *w <= 16384 && *h <= 16384;
}

}  // namespace

void AddDesktopOptions(Registry& r) {
  r.AddOption({"--window", "WxH", "window size in pixels (default 1280x720)",
               [](const std::string& v, std::string* e) {
                 if (ParseSize(v, &DesktopConfig().width, &DesktopConfig().height)) return true;
                 *e = "--window takes a size like 1280x720";
                 return false;
               }});
  r.AddOption({"--screenshot", "FILE",
               "render offscreen (with --frames N, default 1) and write the last frame as PNG",
               [](const std::string& v, std::string*) {
                 DesktopConfig().screenshot = v;
                 return true;
               }});
}

DesktopFrontend::DesktopFrontend(DesktopOptions options) : options_(std::move(options)) {}

DesktopFrontend::~DesktopFrontend() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  x11_.Stop();
  if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopFrontend::Open(World& world, std::string* error) {
  bool shot = !options_.screenshot.empty();
  if (shot) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (Config().frames < 1) Config().frames = 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  video_ = true;
  pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_) LogWarning(std::string("no gamepad support: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ =
      SDL_CreateWindow("Paw Strike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                       options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    *error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // SDL starts with text input on; it is on only while an entry has the focus.
  SDL_StopTextInput();
  x11_.Start(window_);
  VideoScreen::InstallAsPresenter();
  bool offscreen = std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  cap_ = SDL_GL_SetSwapInterval(1) != 0 || offscreen;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  world.SetScreenSize(std::max(1, w), std::max(1, h));
  last_ = SDL_GetPerformanceCounter();
  return true;
}

void DesktopFrontend::ToggleFullscreen() {
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool DesktopFrontend::Poll(World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (watch_only_) {
      if (e.type == SDL_QUIT) return false;
      continue;
    }
    switch (input_.Handle(world, e)) {
      case InputTranslator::Action::Quit:
        return false;
      case InputTranslator::Action::ToggleFullscreen:
        ToggleFullscreen();
        break;
      case InputTranslator::Action::None:
        break;
    }
  }
  if (x11_.Lost()) return false;
  if (!watch_only_) {
    input_.Update(world);
    FollowFocus(world);
  }
  ++polls_;
  if (!options_.screenshot.empty() && polls_ == Config().frames)
    if (auto* r = world.GetSystem<Renderer>()) r->RequestScreenshot(options_.screenshot);
  return true;
}

void DesktopFrontend::FollowFocus(World& world) {
  auto* ui = world.GetSystem<UiSystem>();
  InputField* field = ui ? ui->Focused() : nullptr;
  if (!field) {
    if (text_input_) SDL_StopTextInput();
    text_input_ = false;
    return;
  }
  if (!text_input_) {
    // The input method's window goes beside the entry.
    if (Rect* r = field->object().Get<Rect>()) {
      vec2 lo(1e9f), hi(-1e9f);
      for (const vec2& p : r->ScreenCorners()) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      SDL_Rect at{static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x - lo.x),
                  static_cast<int>(hi.y - lo.y)};
      SDL_SetTextInputRect(&at);
    }
    SDL_StartTextInput();
    text_input_ = true;
  }
}

double DesktopFrontend::WaitFrame() {
  if (!options_.screenshot.empty()) return kFrame;  // a picture run does not need real time
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq;
  // With 10 ms elapsed, about 6.67 ms remain, cut to a 6 ms sleep.
  if (cap_ && elapsed < kFrame) SDL_Delay(static_cast<Uint32>((kFrame - elapsed) * 1000));
  // Read again after the sleep, so the delta includes it and no time is lost between frames.
  Uint64 now = SDL_GetPerformanceCounter();
  double delta = static_cast<double>(now - last_) / freq;
  last_ = now;
  return delta;
}

}  // namespace ps
