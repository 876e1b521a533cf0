// The three bosses in a room of the game scene, drawn offscreen from the battle camera in
// the middle of their attacks: the robot's bat coming down, the slim's swing, the fat boss's
// shock waves going out in a star.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "core/params.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "platform/render/mesh.h"
#include "platform/scene/assets.h"
#include "support/enemy_battle.h"
#include "support/offscreen.h"
#include "support/picture.h"

namespace ps {
namespace {

class BossPictureTest : public test::OffscreenTest {
 protected:
  BossPictureTest() : OffscreenTest(960, 540) {}
  void SetUp() override {
    OffscreenTest::SetUp();
    if (IsSkipped()) return;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    test::ClearWaves(*world_);  // only the enemies the test puts down
    Step(60);  // the opening transition
  }
  // The cat in the first room, the boss out of reach ahead of it on its right; steps until the boss has walked up and started its attack.
  template <typename T>
  T* Attacking(const std::string& name) {
    PlaceCat();
    Object* o = Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, vec3(4, 0, 5), kIdentity);
    EXPECT_NE(o, nullptr);
    Step();
    T* boss = o->Get<T>();
    boss->StopAllRoutines();  // no idle pause in the picture
    boss->Mode = BossModeType::Normal;
    EXPECT_TRUE(StepUntil([&] { return boss->Mode == BossModeType::Attack; }, 600));
    return boss;
  }
  // The cat where the attack pictures have it, facing the spot (4, 0, 5) where the enemies
  // are put down; it survives whatever reaches it.
  void PlaceCat() {
    Object* cat = world_->FindByName("Cat");
    cat->transform().SetPosition(vec3(-6, 0.05f, -5));
    cat->transform().SetEulerAngles(vec3(0, 45, 0));
    cat->Get<Cat>()->Power = 100;
  }
  // An enemy put down at a spot, grown to its size, standing still.
  Object* Standing(const std::string& name, const vec3& at) {
    Object* o = Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, at, kIdentity);
    EXPECT_NE(o, nullptr) << name;
    Step(51);  // its pop-in: 0.8 s
    for (const auto& c : o->Components()) c->StopAllRoutines();  // no idle pause
    return o;
  }
  void Remove(Object* o) {
    world_->Destroy(o);
    Params::SetTargetCount(0);
    Step(2);
  }
  // Pixels that differ from the empty room's.
  static int Covered(const test::Picture& p, const test::Picture& empty) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const glm::ivec3 d = glm::abs(glm::ivec3(p.At(x, y)) - glm::ivec3(empty.At(x, y)));
        n += d.r + d.g + d.b > 40;
      }
    return n;
  }
};

TEST_F(BossPictureTest, EachBossAttacking) {
  auto* robot = Attacking<MouseRobot>("MouseRobotS");
  Step(66);  // 1.1 s: the bat is down
  EXPECT_TRUE(robot->object().Find("MouseRobotAttack")->ActiveSelf());
  Shot("boss_robot_attack.png");
  Remove(&robot->object());
  Step(120);

  auto* slim = Attacking<MouseSlim>("MouseSlimS");
  Step(28);  // mid-swing
  Shot("boss_slim_attack.png");
  Remove(&slim->object());
  Step(120);

  auto* fat = Attacking<MouseFat>("MouseFatS");
  Step(60 * 2.1 + 8);  // the waves just out
  int waves = 0;
  for (Object* o : world_->CurrentScene().Roots()) waves += o->Name() == "MouseFatAttack(Clone)";
  EXPECT_EQ(waves, 8);
  EXPECT_EQ(fat->Mode, BossModeType::Attack);
  Shot("boss_fat_attack.png");
}

// Each boss, standing where a walking mouse stood, covers over twice as much of the screen as
// the mouse; and the four side by side, for a person to look at.
TEST_F(BossPictureTest, EachBossStandsOverTwiceAsBigAsAMouse) {
  PlaceCat();
  // Only the enemies change between the pictures: the cat, whose idle clip plays on, unseen.
  for (MeshRenderer* r : world_->FindByName("Cat")->GetAllInChildren<MeshRenderer>(true))
    r->SetEnabled(false);
  Step(2);
  const test::Picture empty = Shot("boss_empty_room.png");
  const vec3 spot(-1, 0, 0);  // 6 units ahead of the cat, in the middle of the view
  Object* mouse = Standing("MouseZacoS", spot);
  const int mouse_area = Covered(Shot("boss_size_mouse.png"), empty);
  Remove(mouse);
  EXPECT_GT(mouse_area, 200) << "the mouse is drawn";
  for (const char* name : {"MouseRobotS", "MouseSlimS", "MouseFatS"}) {
    Object* boss = Standing(name, spot);
    const int area = Covered(Shot(std::string("boss_size_") + name + ".png"), empty);
    std::printf("%s covers %d pixels, a walking mouse %d\n", name, area, mouse_area);
    EXPECT_GT(area, 2 * mouse_area) << name << " against a walking mouse";
    Remove(boss);
  }

  // Left to right from the cat's view: mouse, robot, slim, fat.
  for (MeshRenderer* r : world_->FindByName("Cat")->GetAllInChildren<MeshRenderer>(true))
    r->SetEnabled(true);
  const vec3 across = glm::normalize(vec3(1, 0, -1));
  std::vector<Object*> lineup;
  float offset = -4.5f;
  for (const char* name : {"MouseZacoS", "MouseRobotS", "MouseSlimS", "MouseFatS"}) {
    lineup.push_back(Assets::Instantiate(*world_, std::string("Prefabs/Enemy/") + name,
                                         spot + across * offset, kIdentity));
    offset += 3.0f;
  }
  Step(51);
  for (Object* o : lineup)
    for (const auto& c : o->Components()) c->StopAllRoutines();
  Shot("boss_lineup.png");
}

}  // namespace
}  // namespace ps
