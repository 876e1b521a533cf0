#include "platform/app/x11_window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/base/log.h"

namespace ps {

namespace {

// Xlib's error handler is one for the process.
struct Watched {
  Display* display = nullptr;
  ::Window window = 0;
  bool lost = false;
  XErrorHandler previous = nullptr;
};
Watched g_watched;

// What a request on a window that is no longer there fails with: Xlib's BadWindow or
// BadDrawable, or an extension's own error (GLX's bad drawable) naming it.
bool Gone(const XErrorEvent& e, ::Window window) {
  return e.resourceid == window &&
         (e.error_code == BadWindow || e.error_code == BadDrawable || e.error_code >= 128);
}

int OnXError(Display* display, XErrorEvent* error) {
  Watched& w = g_watched;
  if (display == w.display && (w.lost || Gone(*error, w.window))) {
    if (!w.lost) LogWarning("the window was destroyed by another program");
    w.lost = true;
    return 0;
  }
  return w.previous ? w.previous(display, error) : 0;
}

}  // namespace

void X11WindowWatch::Start(SDL_Window* window) {
  Stop();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_watched = {info.info.x11.display, info.info.x11.window, false, nullptr};
  g_watched.previous = XSetErrorHandler(OnXError);
  watching_ = true;
}

bool X11WindowWatch::Lost() const { return watching_ && g_watched.lost; }

void X11WindowWatch::Stop() {
  if (!watching_) return;
  XSync(g_watched.display, False);
  XSetErrorHandler(g_watched.previous);
  g_watched = {};
  watching_ = false;
}

}  // namespace ps
