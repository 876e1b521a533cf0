// The three bosses in a room of the game scene, drawn offscreen from the battle camera in
// the middle of their attacks: the robot's bat coming down, the slim's swing, the fat boss's
// shock waves going out in a star.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "enemies/mouse_fat.h"
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "platform/render/renderer.h"
#include "platform/scene/assets.h"
#include "support/offscreen.h"
#include "support/picture.h"
#include "support/shots.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

class BossPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!test::OpenOffscreen(960, 540, world_, frontend_, &error))
      GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
    Params::StageNo = 0;
    world_->LoadSceneNow("Game");
    // Only the boss the test puts down.
    for (const Handle<Object>& room : world_->FindByName("UiGame")->Get<UiGame>()->Rooms)
      if (Object* p = room ? room->Find("EnemyPoint") : nullptr)
        if (auto* waves = p->Get<EnemyPoint>())
          waves->EnemyStartPrefabA = waves->EnemyStartPrefabB = waves->EnemyStartPrefabC = {};
    Step(60);  // the opening transition
  }
  void TearDown() override {
    world_.reset();
    frontend_.reset();
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Step(1.0 / 60);
  }
  bool StepUntil(const std::function<bool()>& condition, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
      if (condition()) return true;
      world_->Step(1.0 / 60);
    }
    return condition();
  }
  test::Picture Shot(const std::string& name) {
    const std::string file = dir_.File(name);
    CaptureScreenshot(file);
    world_->Step(1.0 / 60);
    test::KeepShot(file, name);
    return test::ReadPng(file);
  }
  // The cat in the first room, the boss out of reach ahead of it on its right; steps until the boss has walked up and started its attack.
  template <typename T>
  T* Attacking(const std::string& name) {
    Object* cat = world_->FindByName("Cat");
    cat->transform().SetPosition(vec3(-6, 0.05f, -5));
    cat->transform().SetEulerAngles(vec3(0, 45, 0));
    Object* o = Assets::Instantiate(*world_, "Prefabs/Enemy/" + name, vec3(4, 0, 5), kIdentity);
    EXPECT_NE(o, nullptr);
    world_->Step(1.0 / 60);
    T* boss = o->Get<T>();
    boss->StopAllRoutines();  // no idle pause in the picture
    boss->Mode = BossModeType::Normal;
    EXPECT_TRUE(StepUntil([&] { return boss->Mode == BossModeType::Attack; }, 600));
    return boss;
  }
  // Pixels of the picture near a colour.
  static int Near(const test::Picture& p, glm::ivec3 colour, int tolerance = 40) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        glm::ivec3 d = glm::abs(glm::ivec3(p.At(x, y)) - colour);
        n += d.r + d.g + d.b < tolerance;
      }
    return n;
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<DesktopFrontend> frontend_;
  test::TempDir dir_;
};

TEST_F(BossPictureTest, EachBossAttacking) {
  auto* robot = Attacking<MouseRobot>("MouseRobotS");
  Step(66);  // 1.1 s: the bat is down
  EXPECT_TRUE(robot->object().Find("MouseRobotAttack")->ActiveSelf());
  Shot("boss_robot_attack.png");
  world_->Destroy(&robot->object());
  Step(120);

  auto* slim = Attacking<MouseSlim>("MouseSlimS");
  Step(28);  // mid-swing
  Shot("boss_slim_attack.png");
  world_->Destroy(&slim->object());
  Step(120);

  auto* fat = Attacking<MouseFat>("MouseFatS");
  Step(60 * 2.1 + 8);  // the waves just out
  int waves = 0;
  for (Object* o : world_->CurrentScene().Roots()) waves += o->Name() == "MouseFatAttack(Clone)";
  EXPECT_EQ(waves, 8);
  EXPECT_EQ(fat->Mode, BossModeType::Attack);
  Shot("boss_fat_attack.png");
}

}  // namespace
}  // namespace ps
