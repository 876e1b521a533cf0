#pragma once
// SDL events as the window delivers them, for tests of the desktop input.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <string_view>

namespace ps::test {

inline SDL_Event Key(Uint32 type, SDL_Scancode sc, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  return e;
}

// The left mouse button (down or up) or a move, at a window pixel.
inline SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// What the window's text input delivers: typed text (at most 31 bytes) ...
inline SDL_Event TextInput(std::string_view utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  utf8.copy(e.text.text, std::min(utf8.size(), sizeof e.text.text - 1));
  return e;
}

// ... and the text an input method is composing, with its cursor (characters).
inline SDL_Event Composing(std::string_view utf8, int cursor) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  utf8.copy(e.edit.text, std::min(utf8.size(), sizeof e.edit.text - 1));
  e.edit.start = cursor;
  return e;
}

// Wheel notches, positive away from the user; a flipped wheel reports them the other way.
inline SDL_Event MouseWheel(int notches, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = flipped ? -notches : notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

inline SDL_Event Axis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

inline SDL_Event Button(Uint32 type, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

inline SDL_Event Window(SDL_WindowEventID id, int w = 0, int h = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  e.window.data1 = w;
  e.window.data2 = h;
  return e;
}

}  // namespace ps::test
