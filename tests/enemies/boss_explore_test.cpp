/*
 * Puts each of three enemies in front of the cat and prints its mode, place, heading and scale
 * over five seconds, as a trace to read. No expectation compares the values.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "enemies/mouse_robot.h"
#include "enemies/mouse_slim.h"
#include "enemies/mouse_fat.h"
#include "support/enemy_battle.h"
namespace ps {
namespace {
template <typename T>
void Watch(const char* name, float dist) {
  test::EnemyBattle b;
  b.PlaceCat({-10, 0, 0}, 90);
  T* m = b.Spawn<T>(name, {-10 + dist, 0, 0});
  for (int i = 0; i < 60 * 5; ++i) {
    b.h.Step();
    // Every sixth of 300 steps gives 50 lines, ten for each second.
    if (i % 6 == 0) {
      vec3 p = m->transform().Position();
      std::printf("%s t=%.2f mode=%d pos=(%.2f %.2f %.2f) yaw=%.1f scale=%.2f cat=%d\n", name, i / 60.0, (int)m->Mode, p.x, p.y, p.z,
                  m->transform().EulerAnglesWorld().y, m->transform().LocalScale().x, (int)b.cat().Mode);
    }
  }
}
TEST(BossExplore, Robot) { Watch<MouseRobot>("MouseRobotS", 5); }
TEST(BossExplore, Slim) { Watch<MouseSlim>("MouseSlimS", 3); }
TEST(BossExplore, Fat) { Watch<MouseFat>("MouseFatS", 7); }
}
}
