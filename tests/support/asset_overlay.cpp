#include "support/asset_overlay.h"

#include <filesystem>
#include <fstream>

#include "platform/scene/assets.h"
#include "platform/scene/json.h"

namespace fs = std::filesystem;

namespace ps::test {

AssetOverlay::AssetOverlay() {
  for (const auto& entry : fs::directory_iterator(DefaultAssetsDir()))
    fs::create_directory_symlink(entry.path(), temp_.path() / entry.path().filename());
}

void AssetOverlay::Unfold(const std::string& rel) {
  fs::path project = fs::path(DefaultAssetsDir()) / rel;
  fs::path here = temp_.path() / rel;
  // The parents first: below a linked parent, `here` would be the project's own folder.
  if (fs::path parent = fs::path(rel).parent_path(); !parent.empty()) Unfold(parent.string());
  // is_directory follows links, so the second test tells a folder unfolded earlier from one still
  // linked.
  if (fs::is_directory(here) && !fs::is_symlink(here)) return;
  if (fs::is_symlink(here)) fs::remove(here);
  fs::create_directory(here);
  if (!fs::is_directory(project)) return;
  for (const auto& entry : fs::directory_iterator(project)) {
    if (entry.is_directory())
      fs::create_directory_symlink(entry.path(), here / entry.path().filename());
    else
      fs::create_symlink(entry.path(), here / entry.path().filename());
  }
}

void AssetOverlay::AddTemplate(std::string_view path, const Json& description) {
  fs::path file = fs::path(std::string(path) + ".json");
  Unfold(file.parent_path().string());
  fs::path target = temp_.path() / file;
  // Opened through the link, the stream would overwrite the project's own file.
  if (fs::is_symlink(target)) fs::remove(target);
  std::ofstream(target, std::ios::binary) << description.dump(2);
  Assets::ClearCache();
}

void AssetOverlay::Hide(std::string_view path) {
  fs::path file = fs::path(std::string(path) + ".json");
  Unfold(file.parent_path().string());
  fs::remove(temp_.path() / file);
  Assets::ClearCache();
}

}  // namespace ps::test
