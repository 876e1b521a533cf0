// Every scene and template under assets/ loads strictly and builds headless.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets.h"
#include "support/harness.h"

namespace ps {
namespace {

TEST(AssetFiles, EverySceneAndTemplateLoads) {
  test::Harness probe;
  int checked = 0;
  for (const std::string& path : Assets::ListTemplates(probe.world())) {
    const bool scene = path.rfind("Scenes/", 0) == 0;
    if (!scene && path.rfind("Prefabs/", 0) != 0) continue;  // manifests, not object trees
    test::Harness h;
    std::string error;
    bool ok = scene ? Assets::LoadScene(h.world(), path.substr(7), &error)
                    : Assets::Instantiate(h.world(), path, nullptr, &error) != nullptr;
    EXPECT_TRUE(ok) << path << ": " << error;
    if (ok) h.Step(2);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace ps
