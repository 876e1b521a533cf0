// The rooms' reflection cube maps are what their generator draws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/cubemap.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

TEST(RoomCubemapsTest, EightThemesAsTheGeneratorDrawsThem) {
  test::TempDir dir;
  std::string cmd = std::string(PS_MAKE_CUBEMAPS) + " '" + dir.path().string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  test::Harness h;
  for (int theme = 0; theme < 8; ++theme) {
    std::string name = "room_" + std::to_string(theme) + ".png";
    SCOPED_TRACE(name);
    CubemapPtr shipped = LoadCubemap("Textures/Cubemaps/" + name);
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->size, 64);
    std::string error;
    TexturePtr fresh = LoadPictureFile(dir.File(name), &error);
    ASSERT_NE(fresh, nullptr) << error;
    EXPECT_TRUE(fresh->rgba == CubemapStrip(*shipped).rgba)
        << "assets/Textures/Cubemaps is out of date: run make_cubemaps";
    // Floor below, ceiling above: a room, not noise.
    EXPECT_NE(SampleCubemap(*shipped, {0, -1, 0}), SampleCubemap(*shipped, {0, 1, 0}));
  }
}

}  // namespace
}  // namespace ps
