#include "enemies/register.h"

#include "enemies/mouse_box.h"
#include "enemies/mouse_punching.h"
#include "enemies/mouse_train.h"
#include "enemies/mouse_zaco.h"
#include "enemies/stone.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterEnemies(Registry& r) {
  // Each under its class name: the cat's hit volumes find the component by that name.
  r.AddComponent<MouseZaco>("MouseZaco");
  r.AddComponent<MousePunching>("MousePunching");
  r.AddComponent<Stone>("Stone");
  r.AddComponent<MouseBox>("MouseBox");
  r.AddComponent<MouseBoxMouse>("MouseBoxMouse");
  r.AddComponent<MouseTrain>("MouseTrain");
  r.AddComponent<MouseTrainBase>("MouseTrainBase");
}

}  // namespace ps
