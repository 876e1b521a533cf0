/*
 * Enters the title's component types in the registry, so that they can be created from a name
 * instead of a C++ type.
 */
#include "title/register.h"

#include "platform/scene/reflect.h"
#include "title/dialog_faq.h"
#include "title/dialog_message.h"
#include "title/dialog_migrate.h"
#include "title/dialog_osusume.h"
#include "title/dialog_present.h"
#include "title/dialog_review.h"
#include "title/dialog_restore.h"
#include "title/dialog_setting.h"
#include "title/dialog_start.h"
#include "title/ui_title.h"
#include "title/ui_title_button_present.h"
#include "title/ui_title_stage.h"

namespace ps {

// Each string is the same as its class name. A new component of this module needs its own line
// here. Shared bases such as CanvasDialog, TransferDialog and MessageDialog are left out; only the
// classes built on them are entered.
void RegisterTitle(Registry& r) {
  r.AddComponent<UiTitle>("UiTitle");
  r.AddComponent<UiTitleStage>("UiTitleStage");
  r.AddComponent<DialogStart>("DialogStart");
  // Entered on its own although it derives from DialogStart, since a subclass is a separate
  // component type.
  r.AddComponent<DialogStart2>("DialogStart2");
  // DialogRestore opens its template when a fetch runs out of time.
  r.AddComponent<DialogTimeOutError>("DialogTimeOutError");
  r.AddComponent<DialogSetting>("DialogSetting");
  r.AddComponent<DialogFaq>("DialogFaq");
  r.AddComponent<DialogLicense>("DialogLicense");
  r.AddComponent<DialogOsusume>("DialogOsusume");
  r.AddComponent<DialogMigrate>("DialogMigrate");
  r.AddComponent<DialogMigrateError>("DialogMigrateError");
  r.AddComponent<DialogMigrateFinish>("DialogMigrateFinish");
  r.AddComponent<DialogRestore>("DialogRestore");
  r.AddComponent<DialogRestoreError>("DialogRestoreError");
  r.AddComponent<DialogRestoreFinish>("DialogRestoreFinish");
  r.AddComponent<UiTitleButtonPresent>("UiTitleButtonPresent");
  r.AddComponent<UiTitleButtonPresentMovie>("UiTitleButtonPresentMovie");
  r.AddComponent<DialogPresent>("DialogPresent");
  r.AddComponent<DialogPresentGet>("DialogPresentGet");
  r.AddComponent<DialogReview>("DialogReview");
}

}  // namespace ps
