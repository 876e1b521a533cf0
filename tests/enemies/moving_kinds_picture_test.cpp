// The balls, the ball mouse, the balloon mouse and the hopping mouse drawn offscreen in the
// first room of the game scene, from the battle camera behind the cat.
#include <gtest/gtest.h>

#include <string>

#include "battle/cat.h"
#include "core/params.h"
#include "platform/scene/assets.h"
#include "support/enemy_battle.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

class MovingKindsPictureTest : public test::OffscreenTest {
 protected:
  MovingKindsPictureTest() : OffscreenTest(640, 360) {}
  void Load() {
    Params::StageNo = 0;
    Params::isStageRnd = false;
    world_->LoadSceneNow("Game");
    test::ClearWaves(*world_);
    Object* cat = world_->FindByName("Cat");
    cat->transform().SetPosition(vec3(-8, 0, 0));
    cat->transform().SetEulerAngles(vec3(0, 90, 0));
    for (int i = 0; i < 60; ++i) world_->Step(1.0 / 60);
    cat->Get<Cat>()->SetEnabled(false);  // it stands; the camera stays behind it
  }
  Object* Spawn(const std::string& name, const vec3& at) {
    return Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, at, kIdentity);
  }
  // How many pixels differ clearly between two pictures of the same size.
  static int Changed(const test::Picture& a, const test::Picture& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const glm::ivec4 d = glm::abs(a.At(x, y) - b.At(x, y));
        if (d.r + d.g + d.b > 60) ++n;
      }
    return n;
  }
};

TEST_F(MovingKindsPictureTest, EachKindStandsInTheRoom) {
  Load();
  const test::Picture empty = Shot("moving_kinds_empty.png");
  struct Case {
    const char* name;
    vec3 at;
  };
  const Case cases[] = {{"MouseBallS", {-3, 0.5f, -2.5f}},
                        {"MouseBallZacoM", {-3, 0.6f, 2.5f}},
                        {"MouseBalloonZacoS", {0, 0, -1}},
                        {"MouseHopingZacoS", {1, 0, 3}}};
  for (const Case& c : cases) Spawn(c.name, c.at);
  // Popped in; the balloon half way up its first climb, the hopper up in a hop.
  for (int i = 0; i < 55; ++i) world_->Step(1.0 / 60);
  const test::Picture all = Shot("moving_kinds.png");
  EXPECT_GT(Changed(empty, all), 640 * 360 / 200) << "the four of them are seen";
  // The same moment nearer, from in front of them.
  Object* camera = world_->FindByName("Main Camera Game");
  const vec3 eye(4, 3, -7), look(-1.5f, 0.8f, 0.5f);
  camera->transform().SetPosition(eye);
  camera->transform().SetRotation(LookRotation(look - eye, vec3(0, 1, 0), kIdentity));
  const test::Picture close = Shot("moving_kinds_close.png");
  EXPECT_GT(Changed(empty, close), 640 * 360 / 20);
}

}  // namespace
}  // namespace ps
