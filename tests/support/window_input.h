#pragma once
// Input that comes from the window, for tests: the desktop front end opened on a harness's
// headless world (SDL's offscreen video driver unless another is set), and SDL events pushed
// into SDL's own queue, which the front end's Poll takes at the next frame as it takes a
// window's.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/app/desktop.h"
#include "support/harness.h"

namespace ps::test {

class WindowInput {
 public:
  // A window of the given size; the world's screen takes its size.
  explicit WindowInput(Harness& h, int width = 1280, int height = 720);
  ~WindowInput();
  WindowInput(const WindowInput&) = delete;
  WindowInput& operator=(const WindowInput&) = delete;

  // False, with Error(), when no window could be opened.
  bool Opened() const { return opened_; }
  const std::string& Error() const { return error_; }

  // Queued for the next frame.
  void Push(const SDL_Event& event);
  // Frames: the front end polls what is queued, then the world steps.
  void Frame(int frames = 1);
  // The left button down at the centre of the object's rectangle in one frame, up in the
  // next. False when the object is not on a canvas.
  bool Click(Object& object);
  // A key pressed and let go in one frame (with modifiers such as KMOD_LCTRL).
  void Key(SDL_Scancode key, Uint16 mod = 0);
  // Text as the window's text input delivers it, in one frame (in pieces of at most 31
  // bytes, each whole characters).
  void Type(std::string_view utf8);
  // The mouse moves to a screen point and its wheel turns `notches` (positive away from the
  // user), in one frame.
  void Wheel(const vec2& at, int notches);

 private:
  Harness& h_;
  std::unique_ptr<DesktopFrontend> frontend_;
  bool opened_ = false;
  std::string error_;
};

}  // namespace ps::test
