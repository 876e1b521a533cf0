#pragma once
// The go sign on the battle canvas after a room is cleared: its child "Blink" shows four
// times for 0.6 s with the go sound, with gaps of 0.4 s, then the sign removes itself.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace ps {

class SoundController;

class Blink : public Component {
 public:
  Handle<Object> BlinkObject;  // the child "Blink", active in the template
  Handle<ps::SoundController> SoundController;

  void OnStart() override;
  Routine coroutineBlink();
};

}  // namespace ps
