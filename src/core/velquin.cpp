#include "core/velquin.h"

#include <array>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/pictures.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/world.h"

namespace ps {

void KeepLanguageImage(Object& parent) {
  static const std::array<const char*, Localize::kLanguageCount> kNames = {
      "Image_jp", "Image_en", "Image_cn", "Image_tw", "Image_sp"};
  const int language = Localize::Language;
  if (language < 0 || language >= Localize::kLanguageCount) return;
  for (int i = 0; i < Localize::kLanguageCount; ++i) {
    if (i == language) continue;
    if (Object* other = parent.Find(kNames[static_cast<size_t>(i)])) parent.world().Destroy(other);
  }
}

// ---- Velquin ----

void Velquin::OnStart() { StartRoutine(IEnumeratorStart()); }

Routine Velquin::IEnumeratorStart() {
  while (Device::IsShowingSplashScreen()) co_await NextFrame();
  co_await WaitSeconds(3);
  world().LoadScene("Title");
}

PS_COMPONENT(Velquin)

// ---- LogoSet ----

void LogoSet::OnStart() { KeepLanguageImage(object()); }

PS_COMPONENT(LogoSet)

// ---- VelquinAdTextuerSet ----

void VelquinAdTextuerSet::OnStart() {
  const std::string path = Files::DataDir() + "/" + Params::VelquinAdFileName;
  if (!Files::Exists(path)) return;
  StartRoutine(IEnumeratorLoad(path));
}

Routine VelquinAdTextuerSet::IEnumeratorLoad(std::string path) {
  // Decoded off the frame; the template's texture shows until the picture is there.
  PictureTaskPtr task = Pictures::Current().LoadFile(path);
  co_await WaitPicture(task);
  if (!task->Succeeded()) {
    LogWarning("promotion picture not shown: " + task->Error());
    co_return;
  }
  auto* renderer = object().Get<MeshRenderer>();
  if (!renderer || renderer->SharedMaterials().size() < 3) {
    LogError("VelquinAdTextuerSet on '" + object().Path() + "' needs a renderer with 3 materials");
    co_return;
  }
  TexturePtr picture = task->Picture();
  picture->name = path;
  picture->point_filter = true;
  renderer->MaterialAt(2).texture = std::move(picture);
}

PS_COMPONENT(VelquinAdTextuerSet)

}  // namespace ps
