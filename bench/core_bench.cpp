#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/json.h"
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

// The loop floor's own work (see ../shared/limits/loop_limit.cpp) as components: three kinds
// of small vector updates, and routines that touch one object every frame.
class Mover : public Component {
 public:
  vec3 pos{0}, vel{1, 0, -1};
  void OnFrame() override { pos += vel * world().DeltaTime(); }
};
class Bouncer : public Mover {
 public:
  void OnFrame() override {
    pos += vel * world().DeltaTime();
    if (pos.x < -10 || pos.x > 10) vel.x = -vel.x;
    if (pos.z < -10 || pos.z > 10) vel.z = -vel.z;
  }
};
class Turner : public Mover {
 public:
  float angle = 0, spin = 1;
  void OnFrame() override {
    angle += spin * world().DeltaTime();
    if (angle > 6.2831853f) angle -= 6.2831853f;
    pos += vel * world().DeltaTime();
  }
  Routine Nudge(Mover* target, float sign) {
    while (true) {
      target->vel.y += 0.01f * sign;
      sign = -sign;
      co_await NextFrame();
    }
  }
};

void RegisterTestTypes(Registry& r) {
  r.AddComponent<Spinner>("Spinner");
  r.AddComponent<Mover>("Mover");
  r.AddComponent<Bouncer>("Bouncer");
  r.AddComponent<Turner>("Turner");
}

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

// The same frame with the loop floor's work: 500 objects with a small update each, and 50
// routines resumed every frame. Its ratio to loop_limit is the engine's own cost per frame.
void BM_HeadlessFrameFloorWork(benchmark::State& state) {
  test::Harness h{{.test_types = RegisterTestTypes}};
  std::vector<Mover*> movers;
  for (int i = 0; i < 500; ++i) {
    Object* o = h.world().CreateObject("o" + std::to_string(i));
    Mover* m = nullptr;
    if (i % 3 == 0)
      m = o->Add<Mover>();
    else if (i % 3 == 1)
      m = o->Add<Bouncer>();
    else
      m = o->Add<Turner>();
    movers.push_back(m);
  }
  for (int i = 0; i < 50; ++i) {
    auto* t = static_cast<Turner*>(movers[static_cast<size_t>(3 * i + 2)]);
    t->StartRoutine(
        t->Nudge(movers[static_cast<size_t>(i * 7) % movers.size()], i & 1 ? 1.f : -1.f));
  }
  h.Step(2);
  for (auto _ : state) h.world().Step();
  state.counters["objects"] = static_cast<double>(h.world().ObjectCount());
}
BENCHMARK(BM_HeadlessFrameFloorWork);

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
    Object* o = BuildFromJson(h.world(), root, "bench", nullptr, &error);
    h.world().DestroyNow(o);
  }
}
BENCHMARK(BM_InstantiateDestroy40);

}  // namespace
}  // namespace ps
