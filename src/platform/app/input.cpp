/*
 * Turns SDL events into the world's input state. Handle applies events one by one: pointer changes
 * and the back press go straight into world.Input(), while keys, pad buttons and the stick are
 * only remembered. Update then computes the axes and the attack flag from what is held, so it has
 * to follow the frame's last event. The three pointer functions are also used by the replay, so
 * that live and replayed input change the pointer by the same rules.
 */
#include "platform/app/input.h"

#include <algorithm>
#include <cmath>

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

// Lets go of everything held, as the matching up events may never arrive. The pointer gets a
// release edge only if it was down, and a late finger-up then changes no more than the touch
// count.
void InputTranslator::ReleaseAll(World& world) {
  keys_.clear();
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
      // Auto-repeat is dropped, so holding Escape sets back_down once.
      if (e.key.repeat) break;
      // Returns before the key is stored, so the toggle key never counts as held.
      if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
        return Action::ToggleFullscreen;
      if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) in.back_down = true;
      keys_.insert(sc);
      break;
    }
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also makes mouse events out of touches; skipping those keeps a finger from being
      // counted twice.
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
      // Finger positions run from 0 to 1: 0.5 on a 1280 pixel wide screen is 640.
      vec2 at(e.tfinger.x * static_cast<float>(world.ScreenWidth()),
              e.tfinger.y * static_cast<float>(world.ScreenHeight()));
      // Only the first finger moves the pointer; later ones just raise the count. When it lifts, a
      // finger still resting does not take over, but the next one put down does.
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
      // The added event carries a device index but the removed event an instance id, so the pad is
      // stored under its instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      // Buttons and stick are not kept per pad, so removing one pad resets them for all.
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
          // At least 1 by 1, so the world never gets a zero size from here.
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

void InputTranslator::Update(InputState& in) const {
  // Two keys for one direction count once: Right and D together still add 1.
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
  // Sources add up before the clamp: Right with the stick at -0.5 gives 0.5, Right with the
  // d-pad's right gives 2, cut to 1.
  in.horizontal = std::clamp(h, -1.0f, 1.0f);
  in.vertical = std::clamp(v, -1.0f, 1.0f);
  in.attack_held = keys_.count(SDL_SCANCODE_SPACE) > 0 || pad(SDL_CONTROLLER_BUTTON_A);
}

}  // namespace ps
