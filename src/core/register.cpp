/*
 * Makes the core components known to the registry, each under a text name equal to its class name,
 * and hands over the resets for state held in static fields.
 */
#include "core/register.h"

#include "core/localize.h"
#include "core/paging_scroll_view_controller.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "core/transition_scale_mask.h"
#include "core/ui_widgets.h"
#include "core/velquin.h"
#include "platform/scene/reflect.h"

namespace ps {

void RegisterCore(Registry& r) {
  r.AddComponent<Params>("Params");
  r.AddComponent<Localize>("Localize");
  r.AddComponent<SoundController>("SoundController");
  r.AddComponent<Velquin>("Velquin");
  r.AddComponent<LogoSet>("LogoSet");
  r.AddComponent<VelquinAdTextuerSet>("VelquinAdTextuerSet");
  r.AddComponent<TransitionScaleMask>("TransitionScaleMask");
  r.AddComponent<ViewController>("ViewController");
  r.AddComponent<PagingScrollViewController>("PagingScrollViewController");
  r.AddComponent<DialogScale>("DialogScale");
  r.AddComponent<DialogBounce>("DialogBounce");
  r.AddComponent<PageScale>("PageScale");
  r.AddComponent<NewScale>("NewScale");
  r.AddComponent<PresectScale>("PresectScale");
  r.AddComponent<HandScale>("HandScale");
  r.AddComponent<ItemAreaColor>("ItemAreaColor");
  r.AddComponent<DialogCameraFlash>("DialogCameraFlash");
  r.AddComponent<FadeInOut>("FadeInOut");

  // Static fields belong to no scene object, so destroying a scene leaves them as they are; these
  // resets put them back. A core class that gains static state needs its own entry here or
  // coverage in one of these.
  r.AddReset(&Params::ResetDefaults);
  r.AddReset(&Localize::ResetDefaults);
  // BgmPlay and the clips are per object, so the shared channel list is all that SoundController
  // has to reset.
  r.AddReset([] { SoundController::AudioChannel.clear(); });
}

}  // namespace ps
