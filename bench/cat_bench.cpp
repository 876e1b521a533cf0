#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

// One headless frame of the playground (the cat of the real template with its model and
// clips) with 60 enemies around the cat, all inside its spin volume and a third of them over
// its head: the volume is switched off and on every frame, so each frame's physics step
// reports 60 entries, each resolved through the name table to the enemy's component, and the
// top sensor sees 20 enemies in every step. The cat throws a paw attack every 12 frames.
void BM_CatFrame60EnemyOverlaps(benchmark::State& state) {
  test::Harness h(test::WithFixtureEnemies());
  h.LoadScene("Playground");
  Cat* cat = h.Find("Cat")->Get<Cat>();
  const char* names[] = {"MouseZacoS(Clone)", "MouseBoxMM(Clone)", "StoneBL",
                         "MouseTrainS(Clone)", "MouseFatM(Clone)", "MousePunchingL(Clone)"};
  const char* types[] = {"MouseZaco", "MouseBox", "Stone", "MouseTrain", "MouseFat", "MousePunching"};
  std::vector<Object*> enemies;
  for (int i = 0; i < 60; ++i) {
    float a = static_cast<float>(i) * 2 * kPi / 60;
    float r = i % 3 == 0 ? 0.6f : 1.4f;
    vec3 at(std::sin(a) * r, i % 3 == 0 ? 2.3f : 0.6f, std::cos(a) * r);
    enemies.push_back(test::BuildFixtureEnemy(h, names[i % 6], types[i % 6], at));
  }
  h.Step(2);
  Object* spin = cat->object().Find("CatAttackCyclone");
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 12 == 0) h.Tap("CanvasGame/Joybutton");
    spin->SetActive(false);
    spin->SetActive(true);
    h.Step();
  }
  int hits = 0;
  for (Object* e : enemies) hits += test::HitsOf(*e).special;
  state.counters["entries_per_frame"] = static_cast<double>(hits) / frame;
}
BENCHMARK(BM_CatFrame60EnemyOverlaps)->Unit(benchmark::kMicrosecond);

// The same frame with no enemy: what the overlaps add.
void BM_CatFrameAlone(benchmark::State& state) {
  test::Harness h;
  h.LoadScene("Playground");
  h.Step(2);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 12 == 0) h.Tap("CanvasGame/Joybutton");
    h.Step();
  }
}
BENCHMARK(BM_CatFrameAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
