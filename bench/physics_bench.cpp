#include <benchmark/benchmark.h>

#include "platform/physics/physics.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

Json Box(const std::string& name, vec3 at, vec3 size, bool trigger = false) {
  return {
      {"name", name},
      {"position", {at.x, at.y, at.z}},
      {"components",
       {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"is_trigger", trigger}}}}};
}

// One fixed step (syncs, simulation, events) of a walled 20 x 20 room with 60 dynamic
// bodies kept moving and 20 trigger volumes.
void BM_PhysicsStep60Bodies20Triggers(benchmark::State& state) {
  test::Harness h;
  // The floor's top lies at y = 0 and the walls' inner faces at 10 (10.5 less half of 1); their
  // length of 22 closes the corners.
  h.Build(Box("Floor", {0, -0.5f, 0}, {20, 1, 20}));
  h.Build(Box("WallN", {0, 1, 10.5f}, {22, 3, 1}));
  h.Build(Box("WallS", {0, 1, -10.5f}, {22, 3, 1}));
  h.Build(Box("WallE", {10.5f, 1, 0}, {1, 3, 22}));
  h.Build(Box("WallW", {-10.5f, 1, 0}, {1, 3, 22}));
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 60; ++i) {
    // A grid 2 apart, so bodies start clear of each other: body 30 gets column 3 and row 3, at
    // (-2, 1.6, -2).
    vec3 at(-8 + 2.0f * static_cast<float>(i % 9), 0.6f + static_cast<float>(i / 30),
            -8 + 2.0f * static_cast<float>((i / 9) % 9));
    Json shape = i % 3 == 0   ? Json{{"type", "SphereCollider"}, {"radius", 0.4}}
                 : i % 3 == 1 ? Json{{"type", "BoxCollider"}, {"size", {0.8, 0.8, 0.8}}}
                              : Json{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.2}};
    Object* o = h.Build({{"name", "Body" + std::to_string(i)},
                         {"position", {at.x, at.y, at.z}},
                         {"components", {{{"type", "Rigidbody"}, {"mass", 1 + i % 4}}, shape}}});
    bodies.push_back(o->Get<Rigidbody>());
  }
  for (int i = 0; i < 20; ++i)
    h.Build(
        Box("Volume" + std::to_string(i),
            {-9 + 4.5f * static_cast<float>(i % 5), 0.5f, -9 + 4.5f * static_cast<float>(i / 5)},
            vec3(2), true));
  h.Step(2);
  auto& physics = *h.world().GetSystem<PhysicsSystem>();
  int n = 0;
  for (auto _ : state) {
    // Kicks on the first step and every 30th after it, as a velocity change so masses 1 to 4 react
    // alike; body 8 gets (1, 4, -2). This loop is timed too.
    if (n++ % 30 == 0)
      for (size_t i = 0; i < bodies.size(); ++i)
        bodies[i]->AddForce({static_cast<float>(i % 5) - 2, 4, static_cast<float>(i % 7) - 3},
                            ForceMode::VelocityChange);
    physics.StepOnce();
  }
}
BENCHMARK(BM_PhysicsStep60Bodies20Triggers);

}  // namespace
}  // namespace ps
