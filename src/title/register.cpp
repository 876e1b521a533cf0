#include "title/register.h"

#include "platform/scene/reflect.h"
#include "title/dialog_faq.h"
#include "title/dialog_osusume.h"
#include "title/dialog_setting.h"

namespace ps {

void RegisterTitle(Registry& r) {
  r.AddComponent<DialogSetting>("DialogSetting");
  r.AddComponent<DialogFaq>("DialogFaq");
  r.AddComponent<DialogLicense>("DialogLicense");
  r.AddComponent<DialogOsusume>("DialogOsusume");
}

}  // namespace ps
