#pragma once
// A window of the desktop front end that another program destroys (not a close request) takes
// the GL drawable with it: the next frame's drawing fails with an X error, and Xlib's default
// handler would end the process with status 1 there and then. While watched, an error that
// tells the window is gone, and every error of the connection after it, marks the window lost
// instead, and the front end ends the run as a close does; other errors go on as before.
#include <SDL2/SDL.h>

namespace ps {

class X11WindowWatch {
 public:
  X11WindowWatch() = default;
  X11WindowWatch(const X11WindowWatch&) = delete;
  X11WindowWatch& operator=(const X11WindowWatch&) = delete;

  // Watches the window when it is an X11 one (one window at a time); does nothing on other
  // video drivers.
  void Start(SDL_Window* window);
  // Whether the window was destroyed from outside.
  bool Lost() const;
  // Takes in the errors of the requests made so far (those of destroying a window that is
  // gone already among them), then gives errors back to the handler before. Call it after the
  // window and its context are destroyed, before the video subsystem quits.
  void Stop();

 private:
  bool watching_ = false;
};

}  // namespace ps
