#include "battle/register.h"

#include "battle/dialog.h"
#include "battle/dialog_app_quit.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterBattle(Registry& r) {
  r.AddComponent<DialogAppQuit>("DialogAppQuit");

  r.AddReset(&Dialog::ResetBackKey);
}

}  // namespace ps
