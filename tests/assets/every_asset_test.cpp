// Every scene and template under assets/ loads strictly and instantiates headless.
#include <gtest/gtest.h>

#include "platform/scene/assets.h"
#include "support/harness.h"

namespace ps {
namespace {

TEST(EveryAssetTest, LoadsAndInstantiatesHeadless) {
  std::vector<std::string> paths;
  {
    test::Harness probe;
    paths = Assets::ListTemplates(probe.world());
  }
  ASSERT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // A fresh world for each, as a scene load or a copy would meet it.
    test::Harness h;
    std::string error;
    if (path.rfind("Scenes/", 0) == 0) {
      EXPECT_TRUE(Assets::LoadScene(h.world(), path.substr(7), &error)) << error;
    } else {
      EXPECT_NE(Assets::Instantiate(h.world(), path, nullptr, &error), nullptr) << error;
    }
    h.Step(2);
  }
}

}  // namespace
}  // namespace ps
