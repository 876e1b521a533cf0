#include <benchmark/benchmark.h>

#include "platform/scene/reflect.h"
#include "support/harness.h"

namespace ps {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void OnFrame() override {
    angle += world().DeltaTime() * 90.0f;
    transform().SetLocalEulerAngles(vec3(0, angle, 0));
  }
  Routine Idle() {
    while (true) co_await WaitSeconds(100);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<Spinner>("Spinner"); }

// One headless frame with 500 objects stepping every frame and 50 routines waiting.
void BM_HeadlessFrame(benchmark::State& state) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  for (int i = 0; i < 500; ++i) {
    auto* s = h.world().CreateObject("o" + std::to_string(i))->Add<Spinner>();
    if (i < 50) s->StartRoutine(s->Idle());
  }
  h.Step(2);
  for (auto _ : state) h.world().Step();
  state.counters["objects"] = static_cast<double>(h.world().ObjectCount());
}
BENCHMARK(BM_HeadlessFrame);

// Copying and destroying a 40-object template.
void BM_InstantiateDestroy40(benchmark::State& state) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  Json root = {{"name", "Room"}, {"children", Json::array()}};
  for (int i = 0; i < 39; ++i)
    root["children"].push_back({{"name", "Part" + std::to_string(i)},
                                {"position", {i, 0, 0}},
                                {"components", {{{"type", "Spinner"}}}}});
  std::string error;
  for (auto _ : state) {
    Object* o = Assets::Build(h.world(), root, "bench", nullptr, &error);
    h.world().DestroyNow(o);
  }
}
BENCHMARK(BM_InstantiateDestroy40);

}  // namespace
}  // namespace ps

BENCHMARK_MAIN();
