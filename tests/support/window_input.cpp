#include "support/window_input.h"

#include <cstdlib>
#include <cstring>

#include "platform/ui/ui.h"
#include "support/sdl_events.h"

namespace ps::test {

WindowInput::WindowInput(Harness& h, int width, int height) : h_(h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  frontend_ = std::make_unique<DesktopFrontend>(DesktopOptions{width, height, ""});
  opened_ = frontend_->Open(h.world(), &error_);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
}

WindowInput::~WindowInput() {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  frontend_.reset();
}

void WindowInput::Push(const SDL_Event& event) {
  SDL_Event e = event;
  SDL_PushEvent(&e);
}

void WindowInput::Frame(int frames) {
  for (int i = 0; i < frames; ++i) {
    frontend_->Poll(h_.world());
    h_.Step();
  }
}

bool WindowInput::Click(Object& object) {
  h_.world().GetSystem<UiSystem>()->Layout();
  Rect* r = object.Get<Rect>();
  if (!r || !r->GetCanvas()) return false;
  const vec2 at = r->ScreenCenter();
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  Push(Mouse(SDL_MOUSEMOTION, x, y));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
  Frame();
  Push(Mouse(SDL_MOUSEBUTTONUP, x, y));
  Frame();
  return true;
}

void WindowInput::Key(SDL_Scancode key, Uint16 mod) {
  Push(test::Key(SDL_KEYDOWN, key, mod));
  Push(test::Key(SDL_KEYUP, key, mod));
  Frame();
}

void WindowInput::Type(std::string_view utf8) {
  while (!utf8.empty()) {
    size_t n = std::min<size_t>(utf8.size(), 31);
    while (n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    Push(TextInput(utf8.substr(0, n)));
    utf8.remove_prefix(n);
  }
  Frame();
}

void WindowInput::Wheel(const vec2& at, int notches) {
  Push(Mouse(SDL_MOUSEMOTION, static_cast<int>(at.x), static_cast<int>(at.y)));
  Push(MouseWheel(notches));
  Frame();
}

}  // namespace ps::test
