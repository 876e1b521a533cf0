#pragma once
// Start-up presentation: the boot scene's controller, the logo of the display language and
// the promoted app's picture on a 3D object.
#include <functional>
#include <string>
#include <string_view>

#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace ps {

// Keeps the child "Image_jp", "Image_en", "Image_cn", "Image_tw" or "Image_sp" of `parent`
// that belongs to the display language and destroys the other four; a language outside 0 to
// 4 keeps all five.
void KeepLanguageImage(Object& parent);

// Reads the last downloaded promotion picture ("VelquinAd.png" in the data folder) on the
// picture worker and hands it, drawn without smoothing, to `show` a few frames later; nothing
// happens without one, or when it does not decode (logged). Start it on the component that
// shows the picture: it ends with it.
Routine ShowVelquinAdPicture(std::function<void(TexturePtr)> show);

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
// material 2 of its object's renderer once it has been decoded (off the frame, a few frames
// after the start); without the file the template's texture stays.
class VelquinAdTextuerSet : public Component {
 public:
  void OnStart() override;
};

}  // namespace ps
