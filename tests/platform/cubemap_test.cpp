// Cube maps: their faces and files, the scene's reflection and materials that show it.
#include "platform/render/cubemap.h"

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "support/harness.h"
#include "support/offscreen.h"

namespace ps {
namespace {

// One plain colour a face: +x red, -x green, +y blue, -y yellow, +z magenta, -z cyan.
const Color kFaceColours[kCubeFaces] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                        {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
CubemapPtr FaceColours(int size = 4) {
  return MakeCubemap(size, [](const vec3& d) { return kFaceColours[CubeFaceOf(d)]; });
}

// Holds a cube map read from data, and sets one as the scene's reflection when created.
class RoomLook : public Component {
 public:
  CubemapPtr cubemap;
  bool set_on_create = false;
  void OnCreate() override {
    if (set_on_create) SetSceneReflection(FaceColours());
  }
  static void Describe(TypeBuilder<RoomLook>& t) {
    t.Field("cubemap", &RoomLook::cubemap).Field("set_on_create", &RoomLook::set_on_create);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<RoomLook>("RoomLook"); }

TEST(CubemapTest, FacesAndDirectionsAgree) {
  const vec3 axes[kCubeFaces] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (int f = 0; f < kCubeFaces; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    EXPECT_NEAR(glm::distance(CubeFaceDirection(f, 0.5f, 0.5f), axes[f]), 0, 1e-6f);
    for (vec2 uv : {vec2(0.1f, 0.2f), vec2(0.9f, 0.3f), vec2(0.5f, 0.95f)}) {
      vec2 back;
      EXPECT_EQ(CubeFaceOf(CubeFaceDirection(f, uv.x, uv.y), &back), f);
      EXPECT_NEAR(glm::distance(back, uv), 0, 1e-5f);
    }
  }
  // Seen from the middle of the room, the side faces stand upright with nothing mirrored:
  // their top is up, and their right is the right of one who faces them.
  for (int f : {0, 1, 4, 5}) {
    vec3 centre = CubeFaceDirection(f, 0.5f, 0.5f);
    vec3 right_of_viewer = glm::cross(vec3(0, 1, 0), centre);  // left-handed: up x forward
    EXPECT_GT(CubeFaceDirection(f, 0.5f, 0.0f).y, 0.5f) << "face " << f << ": row 0 is up";
    EXPECT_GT(glm::dot(CubeFaceDirection(f, 1.0f, 0.5f), right_of_viewer), 0.5f)
        << "face " << f << ": the last column is on the right";
  }
}

TEST(CubemapTest, StripsRoundTripAndDataLoadsThem) {
  test::TempDir dir;
  CubemapPtr cube = FaceColours(8);
  Texture strip = CubemapStrip(*cube);
  ASSERT_EQ(strip.width, 48);
  ASSERT_EQ(strip.height, 8);
  std::string error;
  std::filesystem::create_directories(dir.path() / "Textures" / "Cubemaps");
  ASSERT_TRUE(SavePng(strip, dir.File("Textures/Cubemaps/room_9.png"), &error)) << error;
  Texture wrong = strip;
  wrong.width = 40;
  wrong.rgba.resize(40 * 8 * 4);
  ASSERT_TRUE(SavePng(wrong, dir.File("Textures/Cubemaps/wrong.png"), &error)) << error;

  test::Harness h{{.assets_dir = dir.path().string(), .test_types = RegisterTestTypes}};
  ClearCubemapCache();
  Object* o = h.Build(Json::parse(
      R"({"name": "Room", "components": [{"type": "RoomLook", "cubemap": "Textures/Cubemaps/room_9.png"}]})"));
  ASSERT_NE(o, nullptr);
  const Cubemap& loaded = *o->Get<RoomLook>()->cubemap;
  ASSERT_EQ(loaded.size, 8);
  for (int f = 0; f < kCubeFaces; ++f)
    EXPECT_EQ(SampleCubemap(loaded, CubeFaceDirection(f, 0.3f, 0.7f)), kFaceColours[f]) << f;
  EXPECT_EQ(LoadCubemap("Textures/Cubemaps/room_9.png"), o->Get<RoomLook>()->cubemap)
      << "cached by path";

  for (const char* bad : {"Textures/Cubemaps/wrong.png", "Textures/Cubemaps/none.png"}) {
    SCOPED_TRACE(bad);
    std::string load_error;
    Json j = {{"name", "Room"}, {"components", {{{"type", "RoomLook"}, {"cubemap", bad}}}}};
    EXPECT_EQ(BuildFromJson(h.world(), j, "room", nullptr, &load_error), nullptr);
    EXPECT_NE(load_error.find(bad), std::string::npos) << load_error;
  }
  ClearCubemapCache();
}

TEST(CubemapTest, ASceneLoadClearsTheReflectionBeforeTheNewSceneSetsItsOwn) {
  test::TempDir dir;
  dir.Write("Scenes/Plain.json", R"({"objects": [{"name": "Nothing"}]})");
  dir.Write(
      "Scenes/Room.json",
      R"({"objects": [{"name": "UiGame", "components": [{"type": "RoomLook", "set_on_create": true}]}]})");
  test::Harness h{{.assets_dir = dir.path().string(), .test_types = RegisterTestTypes}};
  EXPECT_EQ(SceneReflection(), nullptr) << "none until a scene sets one";
  SetSceneReflection(FaceColours());
  h.LoadScene("Plain");
  EXPECT_EQ(SceneReflection(), nullptr);
  h.LoadScene("Room");
  ASSERT_NE(SceneReflection(), nullptr) << "set in the new scene's creation step";
}

// A room's cube map on a mirror-like box: each face shows what lies in its reflected
// direction, and a partial reflection mixes it over the material's own colour.
class ReflectionTest : public test::OffscreenTest {};

TEST_F(ReflectionTest, MaterialsShowTheScenesCubeMap) {
  // Looking down at 60 degrees: the top faces reflect upwards (+y, blue), the front faces
  // downwards (-y, yellow).
  std::string error;
  Object* root = BuildFromJson(*world_, Json::parse(R"({"name": "Root", "children": [
    {"name": "Main Camera", "position": [0, 5.2, -3], "rotation": [60, 0, 0],
     "components": [{"type": "Camera", "clear_color": "#000000"}]},
    {"name": "Mirror", "position": [-1.2, 0, 0], "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "Box",
                     "material": {"color": "#ff0000", "lit": false, "reflection": 1}}]},
    {"name": "Half", "position": [1.2, 0, 0], "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "Box",
                     "material": {"color": "#ffffff", "lit": false, "reflection": 0.5}}]}]})"),
                               "mirror", nullptr, &error);
  ASSERT_NE(root, nullptr) << error;
  auto* cam = root->Find("Main Camera")->Get<Camera>();
  auto at = [&](vec3 p) {
    vec3 s = cam->WorldToScreenPoint(p);
    return glm::ivec2(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  const glm::ivec2 top = at({-1.2f, 1, 0}), front = at({-1.2f, 0, -1}), half = at({1.2f, 1, 0});

  world_->Step(1.0 / 60);
  test::Picture pic = Shot("reflection_none.png");
  test::ExpectPixel(pic, top.x, top.y, {255, 0, 0}, "no cube map: its own colour", 4);

  SetSceneReflection(FaceColours());
  world_->Step(1.0 / 60);
  pic = Shot("reflection.png");
  test::ExpectPixel(pic, top.x, top.y, {0, 0, 255}, "a top face shows what is above", 4);
  test::ExpectPixel(pic, front.x, front.y, {255, 255, 0}, "a front face what is below", 4);
  test::ExpectPixel(pic, half.x, half.y, {128, 128, 255}, "half white, half blue", 4);
}

}  // namespace
}  // namespace ps
