#include <benchmark/benchmark.h>

#include <string>

#include "battle/coin.h"
#include "battle/floating_text.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

// A walled room, the cat's object, the battle camera and canvas with the four counters.
Json Room() {
  Json counters = Json::array();
  for (const char* type : {"CoinShow", "ComboShow", "AttackPowerShow", "TargetShow"})
    counters.push_back(
        {{"name", type},
         {"components", {{{"type", "Rect"}}, {{"type", type}}}},
         {"children",
          {{{"name", "Text"}, {"components", {{{"type", "Rect"}}, {{"type", "Text"}}}}},
           {{"name", "TextTitle"}, {"components", {{{"type", "Rect"}}, {{"type", "Text"}}}}}}}});
  return {{"name", "Battle"},
          {"children",
           {{{"template", "Prefabs/Core/SoundController"}},
            {{"name", "Floor"},
             {"position", {0, -0.5, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {30, 1, 30}}}}}},
            {{"name", "Cat"}, {"position", {0, 0, -12}}},
            {{"name", "Main Camera Game"},
             {"position", {0, 11.5, -11}},
             {"rotation", {46, 0, 0}},
             {"components", {{{"type", "Camera"}}}}},
            {{"name", "CanvasGame"},
             {"components",
              {{{"type", "Canvas"}},
               {{"type", "CanvasScaler"}, {"reference_resolution", {1280, 720}}}}},
             {"children", counters}}}}};
}

// 100 coins homing across the floor and 20 combo texts rising. Every 40 frames, untimed,
// they are made again and played until the coins have landed, so that every timed frame has
// them all homing (a coin starts to fade at 3 s) and every text rising (they live 1 s).
class Crowd {
 public:
  Crowd() {
    h_.Build(Room());
    Refill();
  }
  World& world() { return h_.world(); }
  // Call once per timed frame; makes them again, untimed, when due.
  void Tick(benchmark::State& state) {
    if (++frame_ % 40 != 0) return;
    state.PauseTiming();
    Refill();
    state.ResumeTiming();
  }

 private:
  void Refill() {
    for (auto& o : made_)
      if (Object* p = o.Get()) h_.world().DestroyNow(p);
    made_.clear();
    Params::SetTargetCount(0);
    for (int i = 0; i < 100; ++i) {
      Object* c = Instantiate("Prefabs/Game/Coin",
                              vec3(-11 + 2.2f * static_cast<float>(i % 10), 0,
                                   -2 + 1.4f * static_cast<float>(i / 10)),
                              kIdentity);
      c->Get<Coin>()->Count = i % 30;
      made_.emplace_back(c);
    }
    h_.StepSeconds(2.3);  // popped up and landed, homing
    for (int i = 0; i < 20; ++i) {
      auto* t = MakeFloatingText<ComboText>(TemplateRef{"Prefabs/Ui/ComboText"});
      t->ComboPosition = vec3(-9 + static_cast<float>(i), 1, 2);
      t->ComboCount = i + 1;
      made_.emplace_back(&t->object());
    }
    h_.Step();  // their start steps
  }
  test::Harness h_;
  std::vector<Handle<Object>> made_;
  int frame_ = 0;
};

// One headless frame: physics, start steps, frame steps, routines, tweens and the UI layout.
void BM_Frame100CoinsHoming20Texts(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    crowd.Tick(state);
    crowd.world().Step();
  }
  state.counters["targets"] = Params::TargetCount;
}
BENCHMARK(BM_Frame100CoinsHoming20Texts)->Unit(benchmark::kMicrosecond);

// The physics part of that frame alone: one fixed step of the 100 coin bodies on the floor.
void BM_Frame100CoinsHoming20Texts_PhysicsStep(benchmark::State& state) {
  Crowd crowd;
  auto& physics = *crowd.world().GetSystem<PhysicsSystem>();
  for (auto _ : state) {
    crowd.Tick(state);
    physics.StepOnce();
  }
}
BENCHMARK(BM_Frame100CoinsHoming20Texts_PhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ps
