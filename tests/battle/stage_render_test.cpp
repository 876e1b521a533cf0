// What a built stage looks like, drawn offscreen: from the battle camera at the start and
// at the first exit, from high above the whole row of rooms, and past the first room's walls
// in each of the eight room themes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/cat.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

using test::Picture;

class StagePictureTest : public test::OffscreenTest {
 protected:
  StagePictureTest() : OffscreenTest(640, 360) {}
  // Loads the stage and lets the opening transition finish.
  void Load(int stage) {
    Params::StageNo = stage;
    world_->LoadSceneNow("Game");
    Step(60);
  }
  // The camera high above the stage (the cat no longer moves it).
  void Overview(float centre_x, float height) {
    world_->FindByName("Cat")->Get<Cat>()->SetEnabled(false);
    Object* camera = world_->FindByName("Main Camera Game");
    camera->transform().SetPosition(vec3(centre_x, height, -height * 0.55f));
    camera->transform().SetLocalEulerAngles(vec3(60, 0, 0));
  }
  static glm::ivec3 Rgb(const Picture& p, int x, int y) { return glm::ivec3(p.At(x, y)); }
};

int Distance(glm::ivec3 a, glm::ivec3 b) {
  glm::ivec3 d = glm::abs(a - b);
  return d.r + d.g + d.b;
}

TEST_F(StagePictureTest, Stage0AndALargeRoomStage) {
  Load(0);
  const Picture battle0 = Shot("stage0_battle.png");
  ASSERT_EQ(battle0.width, 640);
  // At the closed exit of the first room; the camera follows the cat.
  world_->FindByName("Cat")->transform().SetPosition(vec3(11, 0.05f, 0));
  Step(10);
  Shot("stage0_exit.png");
  Overview(25, 48);
  const Picture over0 = Shot("stage0_overview.png");

  // Stage 13 (theme 5): a small first room and two large rooms.
  Load(13);
  const Picture battle13 = Shot("stage13_battle.png");
  Overview(50, 62);
  const Picture over13 = Shot("stage13_overview.png");

  const glm::ivec3 clear(0x30, 0x30, 0x48);
  // The middle of the battle view is the floor around the cat, in the theme's colours.
  EXPECT_GT(Distance(Rgb(battle0, 320, 200), clear), 60);
  EXPECT_GT(Distance(Rgb(battle0, 320, 200), Rgb(battle13, 320, 200)), 40)
      << "themes 0 and 5 have floors of their own";
  // Seen from above, the room in the middle of the picture stands out of its back paper.
  EXPECT_GT(Distance(Rgb(over0, 180, 180), Rgb(over0, 320, 20)), 40);
  EXPECT_GT(Distance(Rgb(over13, 320, 200), Rgb(over13, 320, 10)), 40);
}

// Mean colour and spread of a part of a picture (x0..x1, y0..y1 as fractions of its size).
struct Patch {
  glm::vec3 mean{0};
  float spread = 0;  // mean distance of a pixel from the mean
};
Patch Measure(const Picture& p, float x0, float y0, float x1, float y1) {
  Patch m;
  std::vector<glm::vec3> px;
  for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
    for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x)
      px.emplace_back(glm::ivec3(p.At(x, y)));
  for (const auto& c : px) m.mean += c / float(px.size());
  for (const auto& c : px)
    m.spread += glm::dot(glm::abs(c - m.mean), glm::vec3(1)) / float(px.size());
  return m;
}

// At the first room's front left corner the camera sees past its walls: there each theme has a
// backdrop of its own, with a pattern in it, not black and not like the room's floor.
TEST_F(StagePictureTest, PastTheWallsEachThemeHasItsBackdrop) {
  const char* themes[] = {"kitchen", "garden", "beach", "snow",
                          "library", "candy",  "cave",  "night"};
  std::vector<glm::vec3> seen;
  for (int theme = 0; theme < 8; ++theme) {
    SCOPED_TRACE(themes[theme]);
    Load(theme);
    world_->FindByName("CanvasGame")->SetActive(false);
    world_->FindByName("Cat")->transform().SetPosition(vec3(-13, 0.05f, -8));
    Step(10);
    const Picture pic = Shot(std::string("backdrop_") + themes[theme] + ".png");
    ASSERT_EQ(pic.width, 640);
    // Left of the room, and its floor right of the cat.
    const Patch outside = Measure(pic, 0.02f, 0.1f, 0.18f, 0.9f);
    const Patch floor = Measure(pic, 0.6f, 0.15f, 0.95f, 0.45f);
    EXPECT_GT(outside.mean.r + outside.mean.g + outside.mean.b, 90) << "black";
    EXPECT_GT(glm::dot(glm::abs(outside.mean - floor.mean), glm::vec3(1)), 40);
    EXPECT_GT(outside.spread, 12) << "a flat colour";
    for (const glm::vec3& other : seen)
      EXPECT_GT(glm::dot(glm::abs(outside.mean - other), glm::vec3(1)), 40);
    seen.push_back(outside.mean);
  }
}

}  // namespace
}  // namespace ps
