#include "battle/register.h"

#include "battle/blink.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterBattle(Registry& r) {
  r.AddComponent<UiGame>("UiGame");
  r.AddComponent<SwitchCollider>("SwitchCollider");
  r.AddComponent<EnemyPoint>("EnemyPoint");
  r.AddComponent<RoomSwitch>("RoomSwitch");
  r.AddComponent<Blink>("Blink");
}

}  // namespace ps
