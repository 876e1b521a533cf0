/*
 * Decodes PNG assets into shared RGBA textures and caches them by path, so callers asking for one
 * path share one object until the cache is cleared.
 */
#include "platform/texture.h"

#include <png.h>

#include <map>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/world.h"

namespace ps {
namespace {
std::map<std::string, TexturePtr>& Cache() {
  static std::map<std::string, TexturePtr> c;
  return c;
}
}  // namespace

TexturePtr LoadTexture(const std::string& asset_path) {
  if (auto it = Cache().find(asset_path); it != Cache().end()) return it->second;
  std::string file = Assets::FilePath(*World::Current(), asset_path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    LogError("picture '" + asset_path + "' could not be read");
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  auto t = std::make_shared<Texture>();
  t->width = static_cast<int>(image.width);
  t->height = static_cast<int>(image.height);
  // The size macro depends on the format, so the format is set first: 10 x 5 pixels in RGBA need
  // 200 bytes.
  t->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, t->rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    LogError("picture '" + asset_path + "' does not decode");
    return nullptr;
  }
  t->name = asset_path;
  // Only a successful decode gets here, so a failed path is tried again on the next call.
  Cache()[asset_path] = t;
  return t;
}

void ClearTextureCache() { Cache().clear(); }

}  // namespace ps
