#include "battle/register.h"

#include "battle/cat.h"
#include "battle/cat_attack.h"
#include "battle/dialog.h"
#include "battle/dialog_app_quit.h"
#include "battle/joybutton.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterBattle(Registry& r) {
  r.AddComponent<DialogAppQuit>("DialogAppQuit");
  r.AddComponent<Cat>("Cat");
  r.AddComponent<Joybutton>("Joybutton");
  r.AddComponent<CatAttack>("CatAttack");
  r.AddComponent<CatAttackSpecial>("CatAttackSpecial");
  r.AddComponent<CatAttackTopSensor>("CatAttackTopSensor");

  r.AddReset(&Dialog::ResetBackKey);
}

}  // namespace ps
