// The dressed cat in the cat's playground scene, drawn offscreen.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "battle/joybutton.h"
#include "core/params.h"
#include "platform/render/camera.h"
#include "platform/scene/assets.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

using test::Picture;

constexpr int kWidth = 640, kHeight = 360;

struct Equipment {
  int cat, glove, boots, necklace;
};

class CatPictureTest : public test::OffscreenTest {
 protected:
  CatPictureTest() : OffscreenTest(kWidth, kHeight) {}

  // The playground with the cat dressed in `e`, after a few frames, and where its body is.
  Picture Draw(const Equipment& e, const std::string& name, vec2* body) {
    Params::CatNo = e.cat;
    Params::GloveNo = e.glove;
    Params::BootsNo = e.boots;
    Params::NecklaceNo = e.necklace;
    world_->LoadSceneNow("Playground");
    Step(5);
    Cat* cat = world_->FindByName("Cat")->Get<Cat>();
    Camera* camera = Camera::Find(*world_, "Main Camera Game");
    // The middle of the torso, a little behind the shoulders.
    vec3 torso = cat->transform().TransformPoint({0, 0.8f, -0.15f});
    *body = vec2(camera->WorldToScreenPoint(torso));
    return Shot(name);
  }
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

// A coin ahead offers itself as the target: the charge locks on to it, the release fires the
// dash and the dash ends in the spin.
TEST_F(CatPictureTest, LockOnMarkerWhileChargingThenPartWayThroughTheSpin) {
  Params::CatNo = 2;
  Params::GloveNo = 3;
  Params::BootsNo = 3;
  Params::NecklaceNo = -1;
  Params::AttackPowerCount = 2;
  world_->LoadSceneNow("Playground");
  Step(3);
  Cat* cat = world_->FindByName("Cat")->Get<Cat>();
  Object* coin = Instantiate("Prefabs/Game/Coin", cat->transform().Position() + vec3(0, 0, 10), kIdentity);
  ASSERT_NE(coin, nullptr);
  Step(30);  // the coin pops up and homes in
  cat->Joybutton->OnClickButtonDown();
  Step(120);
  Object* marker = world_->FindByName("Target");
  ASSERT_NE(marker, nullptr);
  Camera* camera = Camera::Find(*world_, "Main Camera Game");
  vec2 ring = vec2(camera->WorldToScreenPoint(marker->transform().Position() + vec3(0.95f, 0, 0)));
  ASSERT_TRUE(ring.x >= 0 && ring.y >= 0 && ring.x < kWidth && ring.y < kHeight);
  glm::ivec4 red = Shot("cat_charge_lockon.png").At(ring);
  EXPECT_GT(red.r, red.g + 80) << "the marker's ring: " << red.r << ", " << red.g << ", " << red.b;

  Step(20);  // full: locked on
  cat->Joybutton->OnClickButtonUp();
  ASSERT_TRUE(StepUntil([&] { return cat->Mode == Cat::ModeType::Cyclone; }, 200));
  EXPECT_EQ(Params::AttackPowerCount, 1);
  float start = cat->transform().EulerAnglesWorld().y;
  Step(10);  // a third of the way round
  EXPECT_NEAR(WrapAngle(cat->transform().EulerAnglesWorld().y - start), 120, 1);
  Picture pic = Shot("cat_spin.png");
  ASSERT_EQ(pic.width, kWidth);
  vec2 at = vec2(camera->WorldToScreenPoint(cat->transform().Position() + vec3(0, 0.8f, 0)));
  glm::ivec4 skin = pic.At(at);
  EXPECT_GT(skin.r, skin.b + 60) << "the ginger cat is there: " << skin.r << ", " << skin.g << ", " << skin.b;
}

}  // namespace
}  // namespace ps
