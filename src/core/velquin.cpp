#include "core/velquin.h"

#include <array>
#include <string>

#include "core/localize.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"
#include "platform/services/device.h"

namespace ps {

void KeepLanguageImage(Object& parent) {
  const int language = Localize::Language;
  if (language < 0 || language >= Localize::kLanguageCount) return;
  for (int i = 0; i < Localize::kLanguageCount; ++i) {
    if (i == language) continue;
    const std::string name =
        std::string("Image_") + Localize::kLanguageSuffix[static_cast<size_t>(i)];
    if (Object* other = parent.Find(name)) parent.world().Destroy(other);
  }
}

// ---- Velquin ----

void Velquin::OnStart() { StartRoutine(IEnumeratorStart()); }

Routine Velquin::IEnumeratorStart() {
  while (Device::IsShowingSplashScreen()) co_await NextFrame();
  co_await WaitSeconds(3);
  world().LoadScene("Title");
}

// ---- LogoSet ----

void LogoSet::OnStart() { KeepLanguageImage(object()); }

// ---- VelquinAdTextuerSet ----

void VelquinAdTextuerSet::OnStart() {
  const std::string path = Files::DataDir() + "/VelquinAd.png";
  if (!Files::Exists(path)) return;
  std::string error;
  TexturePtr picture = LoadPictureFile(path, &error);
  if (!picture) {
    LogWarning("promotion picture not shown: " + error);
    return;
  }
  picture->point_filter = true;
  auto* renderer = object().Get<MeshRenderer>();
  if (!renderer || renderer->SharedMaterials().size() < 3) {
    LogError("VelquinAdTextuerSet on '" + object().Path() + "' needs a renderer with 3 materials");
    return;
  }
  renderer->MaterialAt(2).texture = std::move(picture);
}

}  // namespace ps
