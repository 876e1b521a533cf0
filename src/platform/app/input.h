#pragma once
// Keyboard, mouse, touch and gamepad events into the frame's input state.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <map>
#include <set>

#include "platform/scene/world.h"

namespace ps {

// What one pointer event does to the pointer state: a move adds to the frame's movement, a
// press or release also sets the edge and the number of touches.
void MovePointer(PointerState& p, vec2 at);
void PressPointer(PointerState& p, vec2 at, int touches);
void ReleasePointer(PointerState& p, vec2 at, int touches);

// The stick axes come from arrows and WASD, a gamepad's left stick and its d-pad, summed and
// clamped to [-1, 1] per axis (diagonals are not normalised, as a touch stick gives them).
// The mouse acts as the first touch; a real touch screen's first finger does the same; its
// wheel gives whole notches. The attack button (Space, a gamepad's A) counts as held in the
// frame after it went down even when it was let go again before that frame.
//
// While a text entry of the UI has the focus, the window's text (typed, composed by an input
// method, pasted with Ctrl+V) and the editing keys go to it, and no key acts as a game key
// but Escape (the back key) and the fullscreen keys.
class InputTranslator {
 public:
  enum class Action { None, ToggleFullscreen, Quit };

  InputTranslator() = default;
  ~InputTranslator();
  InputTranslator(const InputTranslator&) = delete;
  InputTranslator& operator=(const InputTranslator&) = delete;

  // Applies one event to world.Input(); window events also pause, resume or resize the world.
  Action Handle(World& world, const SDL_Event& event);
  // Writes the stick axes and the attack button once the frame's events are in.
  void Update(World& world);

  static constexpr float kDeadZone = 0.2f;

 private:
  void ReleaseAll(World& world);
  // Applies a key going down while an entry has the focus; false when it is no typing key.
  bool TypingKey(InputState& in, const SDL_KeyboardEvent& key);
  std::set<SDL_Scancode> keys_;
  bool attack_tapped_ = false;  // went down since the last frame
  std::set<int> pad_buttons_;  // SDL_GameControllerButton values held
  vec2 pad_stick_{0};
  SDL_FingerID finger_ = 0;
  bool finger_down_ = false;
  int fingers_ = 0;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace ps
