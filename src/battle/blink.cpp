#include "battle/blink.h"

#include "core/sound_controller.h"
#include "platform/base/log.h"
#include "platform/scene/world.h"

namespace ps {

void Blink::OnStart() {
  BlinkObject = object().Find("Blink");
  if (!BlinkObject) LogError("Blink on '" + object().Path() + "' has no child Blink");
  SoundController = FindOnObject<ps::SoundController>("SoundController", "Blink");
  StartRoutine(coroutineBlink());
}

Routine Blink::coroutineBlink() {
  for (int shown = 0; shown < 4; ++shown) {
    if (shown > 0) {
      if (Object* part = BlinkObject.Get()) part->SetActive(true);
    }
    if (auto* sound = SoundController.Get()) sound->SeBarricadeGoPlay();
    co_await WaitSeconds(0.6);
    // No gap follows the last showing, so the whole sign takes 4 x 0.6 + 3 x 0.4 = 3.6 s.
    if (shown == 3) break;
    if (Object* part = BlinkObject.Get()) part->SetActive(false);
    co_await WaitSeconds(0.4);
  }
  world().Destroy(&object());
}

}  // namespace ps
