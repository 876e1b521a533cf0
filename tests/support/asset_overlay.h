#pragma once
// A throw-away assets folder that shows the project's assets plus files of the test's own
// (fixture templates in places the game looks for them, such as "Prefabs/Enemy/..."), for a
// Harness with HarnessOptions::assets_dir set to dir(). A file of the test hides a project
// file of the same path. Removed at the end.
#include <string>
#include <string_view>

#include "platform/scene/reflect.h"
#include "support/json_fwd.h"
#include "support/temp_dir.h"

namespace ps::test {

class AssetOverlay {
 public:
  AssetOverlay();
  // Writes "<path>.json" (an asset path such as "Prefabs/Enemy/MouseZacoS").
  void AddTemplate(std::string_view path, const Json& description);
  // Leaves the project's "<path>.json" out, as if it did not exist.
  void Hide(std::string_view path);
  std::string dir() const { return temp_.path().string(); }

 private:
  // Makes the folder `rel` real (not a link), linking what the project has inside it.
  void Unfold(const std::string& rel);
  TempDir temp_;
};

}  // namespace ps::test
