/*
 * Runs the start-up scene and puts up the pictures that depend on the language or on a downloaded
 * file. The waiting is done in routines, so frames go on meanwhile: one leads to the title,
 * another loads a picture and passes the texture to a callback. That callback uses the component
 * that made it, so the routine has to run on that same component and end with it.
 */
#include "core/velquin.h"

#include <array>
#include <string>

#include "core/localize.h"
#include "core/params.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/render/mesh.h"
#include "platform/render/pictures.h"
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
    // A parent that lacks one of these children is accepted; the loop goes on to the next name.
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

Routine ShowVelquinAdPicture(std::function<void(TexturePtr)> show) {
  const std::string path = Files::DataDir() + "/" + Params::VelquinAdFileName;
  if (!Files::Exists(path)) co_return;
  // Decoded off the frame; the template's picture shows until this one is there.
  PictureTaskPtr task = Pictures::Current().LoadFile(path);
  co_await WaitPicture(task);
  if (!task->Succeeded()) {
    LogWarning("promotion picture not shown: " + task->Error());
    co_return;
  }
  TexturePtr picture = task->Picture();
  picture->name = path;
  picture->point_filter = true;
  // Name and filter are set before this call, because `picture` is given away here and must not be
  // used afterwards.
  show(std::move(picture));
}

void VelquinAdTextuerSet::OnStart() {
  StartRoutine(ShowVelquinAdPicture([this](TexturePtr picture) {
    auto* renderer = object().Get<MeshRenderer>();
    // Index 2 needs at least three entries; with two, the picture is dropped and an error logged.
    if (!renderer || renderer->SharedMaterials().size() < 3) {
      LogError("VelquinAdTextuerSet on '" + object().Path() +
               "' needs a renderer with 3 materials");
      return;
    }
    renderer->MaterialAt(2).texture = std::move(picture);
  }));
}

}  // namespace ps
