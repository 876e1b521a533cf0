#include "platform/app/input.h"

#include <SDL2/SDL_clipboard.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"

namespace ps {

InputTranslator::~InputTranslator() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

namespace {
// Cuts out the dead zone and stretches the rest back to the full range, so the axis grows from 0
// at its edge instead of jumping to 0.2. A raw value near 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. The
// clamp is for -32768, which would land just below -1.
float StickAxis(Sint16 raw) {
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  float a = std::abs(v);
  if (a < InputTranslator::kDeadZone) return 0;
  return std::copysign((a - InputTranslator::kDeadZone) / (1 - InputTranslator::kDeadZone), v);
}

// An entry of the UI has the focus: the keyboard types.
bool EntryHasFocus(World& world) {
  auto* ui = world.GetSystem<UiSystem>();
  return ui && ui->Focused();
}

EditKey EditKeyOf(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_BACKSPACE:
      return EditKey::Backspace;
    case SDL_SCANCODE_DELETE:
      return EditKey::Delete;
    case SDL_SCANCODE_LEFT:
      return EditKey::Left;
    case SDL_SCANCODE_RIGHT:
      return EditKey::Right;
    case SDL_SCANCODE_HOME:
      return EditKey::Home;
    case SDL_SCANCODE_END:
      return EditKey::End;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return EditKey::Return;
    case SDL_SCANCODE_TAB:
      return EditKey::Tab;
    default:
      return EditKey::None;
  }
}

}  // namespace

void MovePointer(PointerState& p, vec2 at) {
  // Added up rather than set, because several moves can arrive in one frame.
  p.delta += at - p.position;
  p.position = at;
}

void PressPointer(PointerState& p, vec2 at, int touches) {
  MovePointer(p, at);
  // down is the lasting state and pressed the edge. A quick click sets both pressed and released
  // in one frame, and nothing here clears them.
  p.down = true;
  p.pressed = true;
  p.touch_count = touches;
}

void ReleasePointer(PointerState& p, vec2 at, int touches) {
  MovePointer(p, at);
  p.down = false;
  p.released = true;
  p.touch_count = touches;
}

void InputTranslator::ReleaseAll(World& world) {
  keys_.clear();
  attack_tapped_ = false;
  pad_buttons_.clear();
  pad_stick_ = vec2(0);
  PointerState& p = world.Input().pointer;
  if (p.down) ReleasePointer(p, p.position, 0);
  finger_down_ = false;
  fingers_ = 0;
}

InputTranslator::Action InputTranslator::Handle(World& world, const SDL_Event& e) {
  InputState& in = world.Input();
  PointerState& p = in.pointer;
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      const bool fullscreen =
          sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT));
      const bool back = sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK;
      const bool typing = EntryHasFocus(world);
      // Editing keys repeat while held.
      if (typing && !fullscreen && !back && TypingKey(in, e.key)) break;
      if (e.key.repeat) break;
      if (fullscreen) return Action::ToggleFullscreen;
      if (back) in.back_down = true;
      if (typing) break;  // the key typed: it moves and strikes nothing
      keys_.insert(sc);
      if (sc == SDL_SCANCODE_SPACE) attack_tapped_ = true;
      break;
    }
    case SDL_TEXTINPUT:
      if (EntryHasFocus(world)) {
        in.typing.push_back({EditKey::None, e.text.text});
        in.composing.clear();
      }
      break;
    case SDL_TEXTEDITING:
      if (EntryHasFocus(world)) {
        in.composing = e.edit.text;
        in.composing_cursor = e.edit.start;
      }
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID)
        in.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      break;
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PressPointer(p, vec2(e.button.x, e.button.y), 1);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        ReleasePointer(p, vec2(e.button.x, e.button.y), 0);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_down_)
        MovePointer(p, vec2(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN: {
      ++fingers_;
      vec2 at(e.tfinger.x * static_cast<float>(world.ScreenWidth()),
              e.tfinger.y * static_cast<float>(world.ScreenHeight()));
      if (!finger_down_) {
        finger_down_ = true;
        finger_ = e.tfinger.fingerId;
        PressPointer(p, at, fingers_);
      } else {
        p.touch_count = fingers_;
      }
      break;
    }
    case SDL_FINGERMOTION:
      if (finger_down_ && e.tfinger.fingerId == finger_)
        MovePointer(p, vec2(e.tfinger.x * static_cast<float>(world.ScreenWidth()),
                            e.tfinger.y * static_cast<float>(world.ScreenHeight())));
      break;
    case SDL_FINGERUP:
      fingers_ = std::max(0, fingers_ - 1);
      if (finger_down_ && e.tfinger.fingerId == finger_) {
        finger_down_ = false;
        ReleasePointer(p,
                  vec2(e.tfinger.x * static_cast<float>(world.ScreenWidth()),
                       e.tfinger.y * static_cast<float>(world.ScreenHeight())),
                  fingers_);
      } else {
        p.touch_count = fingers_;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      pad_buttons_.clear();
      pad_stick_ = vec2(0);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_stick_.x = StickAxis(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad_stick_.y = -StickAxis(e.caxis.value);  // SDL's y points down
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) in.back_down = true;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) attack_tapped_ = true;
      pad_buttons_.insert(e.cbutton.button);
      break;
    case SDL_CONTROLLERBUTTONUP:
      pad_buttons_.erase(e.cbutton.button);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          ReleaseAll(world);  // keys let go while away would otherwise stay held
          world.SetAppPaused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          world.SetAppPaused(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          world.SetScreenSize(std::max(1, e.window.data1), std::max(1, e.window.data2));
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Action::None;
}

bool InputTranslator::TypingKey(InputState& in, const SDL_KeyboardEvent& key) {
  if (EditKey k = EditKeyOf(key.keysym.scancode); k != EditKey::None) {
    in.typing.push_back({k, ""});
    return true;
  }
  if (key.keysym.scancode == SDL_SCANCODE_V && (key.keysym.mod & KMOD_CTRL)) {
    // Pasted text is typed: the entry takes what its character set and limit allow.
    if (char* clip = SDL_GetClipboardText()) {
      if (*clip) in.typing.push_back({EditKey::None, clip});
      SDL_free(clip);
    }
    return true;
  }
  return false;
}

void InputTranslator::Update(World& world) {
  InputState& in = world.Input();
  if (EntryHasFocus(world)) {
    in.horizontal = in.vertical = 0;
    in.attack_held = attack_tapped_ = false;
    return;
  }
  in.composing.clear();
  in.composing_cursor = 0;
  auto held = [this](SDL_Scancode a, SDL_Scancode b) { return keys_.count(a) || keys_.count(b); };
  auto pad = [this](int b) { return pad_buttons_.count(b) > 0; };
  float h = 0, v = 0;
  h += held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.0f : 0.0f;
  h -= held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.0f : 0.0f;
  v += held(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1.0f : 0.0f;
  v -= held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1.0f : 0.0f;
  h += (pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) -
       (pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
  v += (pad(SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1.0f : 0.0f) -
       (pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 1.0f : 0.0f);
  h += pad_stick_.x;
  v += pad_stick_.y;
  in.horizontal = std::clamp(h, -1.0f, 1.0f);
  in.vertical = std::clamp(v, -1.0f, 1.0f);
  in.attack_held =
      attack_tapped_ || keys_.count(SDL_SCANCODE_SPACE) > 0 || pad(SDL_CONTROLLER_BUTTON_A);
  attack_tapped_ = false;
}

}  // namespace ps
