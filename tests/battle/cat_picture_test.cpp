// The dressed cat in the cat's playground scene, drawn offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/shots.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Picture;

constexpr int kWidth = 640, kHeight = 360;

struct Equipment {
  int cat, glove, boots, necklace;
};

class CatPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!test::OpenOffscreen(kWidth, kHeight, world_, frontend_, &error))
      GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
  }
  void TearDown() override {
    world_.reset();
    frontend_.reset();
  }

  // The playground with the cat dressed in `e`, after a few frames, and where its body is.
  Picture Draw(const Equipment& e, const std::string& name, vec2* body) {
    Params::CatNo = e.cat;
    Params::GloveNo = e.glove;
    Params::BootsNo = e.boots;
    Params::NecklaceNo = e.necklace;
    world_->LoadSceneNow("Playground");
    for (int i = 0; i < 5; ++i) world_->Step(1.0 / 60);
    Cat* cat = world_->FindByName("Cat")->Get<Cat>();
    Camera* camera = Camera::Find(*world_, "Main Camera Game");
    // The middle of the torso, a little behind the shoulders.
    vec3 torso = cat->transform().TransformPoint({0, 0.8f, -0.15f});
    *body = vec2(camera->WorldToScreenPoint(torso));
    const std::string file = dir_.File(name);
    CaptureScreenshot(file);
    world_->Step(1.0 / 60);
    test::KeepShot(file, name);
    return test::ReadPng(file);
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  test::TempDir dir_;
};

int Difference(glm::ivec4 a, glm::ivec4 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(CatPictureTest, TwoDressingsDifferWhereTheSkinIs) {
  vec2 body_a, body_b;
  Picture a = Draw({0, -1, -1, -1}, "cat_white_plain.png", &body_a);
  Picture b = Draw({15, 5, 9, 12}, "cat_midnight_dressed.png", &body_b);
  ASSERT_EQ(a.width, kWidth);
  ASSERT_EQ(b.width, kWidth);
  EXPECT_LT(glm::distance(body_a, body_b), 0.5f);
  glm::ivec4 skin_a = a.At(body_a), skin_b = b.At(body_b);
  EXPECT_GT(Difference(skin_a, skin_b), 150)
      << "white (" << skin_a.r << ", " << skin_a.g << ", " << skin_a.b << ") against midnight ("
      << skin_b.r << ", " << skin_b.g << ", " << skin_b.b << ")";
  EXPECT_GT(skin_a.r + skin_a.g + skin_a.b, 3 * 170) << "a white cat";
  // The floor beside it is the same in both.
  vec2 floor(body_a.x - 120, body_a.y + 40);
  EXPECT_LT(Difference(a.At(floor), b.At(floor)), 6);
}

TEST_F(CatPictureTest, PartWayThroughASpin) {
  Params::CatNo = 2;
  Params::GloveNo = 3;
  Params::BootsNo = 3;
  Params::NecklaceNo = 4;
  world_->LoadSceneNow("Playground");
  for (int i = 0; i < 3; ++i) world_->Step(1.0 / 60);
  Cat* cat = world_->FindByName("Cat")->Get<Cat>();
  cat->Mode = Cat::ModeType::CycloneInit;  // as a continue starts it
  for (int i = 0; i < 11; ++i) world_->Step(1.0 / 60);
  ASSERT_EQ(cat->Mode, Cat::ModeType::Cyclone);
  // A third of the way round: from facing +x to facing about -z.
  EXPECT_NEAR(cat->transform().EulerAnglesWorld().y, 90 + 120, 1);
  const std::string file = dir_.File("cat_spin.png");
  CaptureScreenshot(file);
  world_->Step(1.0 / 60);
  test::KeepShot(file, "cat_spin.png");
  Picture pic = test::ReadPng(file);
  ASSERT_EQ(pic.width, kWidth);
  Camera* camera = Camera::Find(*world_, "Main Camera Game");
  vec2 at = vec2(camera->WorldToScreenPoint(cat->transform().Position() + vec3(0, 0.8f, 0)));
  glm::ivec4 skin = pic.At(at);
  EXPECT_GT(skin.r, skin.b + 60) << "the ginger cat is there: " << skin.r << ", " << skin.g << ", " << skin.b;
}

}  // namespace
}  // namespace ps
