// The rooms' reflection cube maps are what their generator draws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/camera.h"
#include "platform/render/cubemap.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/offscreen.h"

namespace ps {
namespace {

// Runs the generator into a temporary folder and compares its pictures with the shipped ones, so a
// change to either side alone fails.
TEST(RoomCubemapsTest, EightThemesAsTheGeneratorDrawsThem) {
  test::TempDir dir;
  // The quotes keep a folder name with spaces as one shell argument.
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
    // The shipped faces are laid out as one strip again, the form of the generator's file, and
    // every byte must agree; there is no tolerance.
    EXPECT_TRUE(fresh->rgba == CubemapStrip(*shipped).rgba)
        << "assets/Textures/Cubemaps is out of date: run make_cubemaps";
    // Floor below, ceiling above: a room, not noise.
    EXPECT_NE(SampleCubemap(*shipped, {0, -1, 0}), SampleCubemap(*shipped, {0, 1, 0}));
  }
}

// A mirror ball in the garden room: the floor's green below, the back paper's sky blue above.
class RoomReflectionTest : public test::OffscreenTest {};

TEST_F(RoomReflectionTest, AMirrorBallShowsTheRoomAroundIt) {
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "Root", "children": [
    {"name": "Main Camera", "position": [0, 0, -3],
     "components": [{"type": "Camera", "clear_color": "#000000"}]},
    {"name": "Light", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Ball", "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "Sphere",
                     "material": {"color": "#c0c0c0", "reflection": 0.85}}]}]})"),
                               "mirror ball", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  SetSceneReflection(LoadCubemap("Textures/Cubemaps/room_1.png"));
  world_->Step(1.0 / 60);
  test::Picture pic = Shot("room_reflection.png");
  auto* cam = root->Find("Main Camera")->Get<Camera>();
  glm::ivec4 below = pic.At(vec2(cam->WorldToScreenPoint({0, -0.8f, -0.55f})));
  glm::ivec4 above = pic.At(vec2(cam->WorldToScreenPoint({0, 0.8f, -0.55f})));
  EXPECT_GT(below.g, below.b + 20) << "the grass below";
  EXPECT_GT(above.b, above.r + 20) << "the sky-blue back paper above";
}

}  // namespace
}  // namespace ps
