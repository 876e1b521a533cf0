#pragma once
// Start-up presentation: the boot scene's controller, the logo of the display language and
// the promoted app's picture on a 3D object.
#include <string_view>

#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace ps {

// Keeps the child "Image_jp", "Image_en", "Image_cn", "Image_tw" or "Image_sp" of `parent`
// that belongs to the display language and destroys the other four; a language outside 0 to
// 4 keeps all five.
void KeepLanguageImage(Object& parent);

// The last downloaded promotion picture ("VelquinAd.png" in the data folder), drawn without
// smoothing; nullptr when there is none or it does not decode (logged).
TexturePtr LoadVelquinAdPicture();

// The boot scene's controller: waits out the platform's splash screen, then 3 s of game time,
// then loads the title.
class Velquin : public Component {
 public:
  void OnStart() override;
  Routine IEnumeratorStart();
};

// Keeps the logo picture of the display language among its five children.
class LogoSet : public Component {
 public:
  void OnStart() override;
};

// Shows the last downloaded promotion picture ("VelquinAd.png" in the data folder) in
// material 2 of its object's renderer; without the file the template's texture stays.
class VelquinAdTextuerSet : public Component {
 public:
  void OnStart() override;
};

}  // namespace ps
