#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

// Writes "enter:<other>", "stay:<other>", "exit:<other>" for contacts and triggers.
class PhysicsProbe : public Component {
 public:
  std::vector<std::string> log;
  // Whole contacts are kept beside the log, so a test can check the velocity, points and normals
  // that the log strings leave out.
  std::vector<Collision> enters;
  bool destroy_other_on_enter = false;
  bool deactivate_self_on_enter = false;

  void OnCollisionEnter(const Collision& c) override {
    log.push_back("enter:" + c.object->Name());
    enters.push_back(c);
    // Comes after the log lines because React may destroy the other object, whose name could not
    // be read afterwards.
    React(*c.object);
  }
  void OnCollisionStay(const Collision& c) override { log.push_back("stay:" + c.object->Name()); }
  void OnCollisionExit(const Collision& c) override { log.push_back("exit:" + c.object->Name()); }
  void OnTriggerEnter(Collider& c) override {
    log.push_back("tenter:" + c.Name());
    React(c.object());
  }
  void OnTriggerStay(Collider& c) override { log.push_back("tstay:" + c.Name()); }
  void OnTriggerExit(Collider& c) override { log.push_back("texit:" + c.Name()); }

  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }
  // Makes the two switches settable from JSON, which the callback test uses for its volume.
  static void Describe(TypeBuilder<PhysicsProbe>& t) {
    t.Field("destroy_other_on_enter", &PhysicsProbe::destroy_other_on_enter)
        .Field("deactivate_self_on_enter", &PhysicsProbe::deactivate_self_on_enter);
  }

 private:
  void React(Object& other) {
    // Destroys at once, in the middle of the callback, rather than at the end of the frame. That
    // is the hard case for a system still working through its contacts.
    if (destroy_other_on_enter) world().DestroyNow(&other);
    if (deactivate_self_on_enter) object().SetActive(false);
  }
};
void RegisterTestTypes(Registry& r) { r.AddComponent<PhysicsProbe>("PhysicsProbe"); }

// A box one unit high centred at -0.5 puts the top surface at y = 0. It reaches 10 units to each
// side in x and z.
Json Floor() {
  return Json::parse(R"({"name": "Floor", "tag": "Floor", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})");
}

// body_fields are Rigidbody fields as JSON text; the type is written after parsing, so the text
// cannot replace it. With radius 0.5, a ball at rest on the floor has its centre at y = 0.5.
Json Ball(const std::string& name, vec3 at, const std::string& body_fields = "{}") {
  Json body = Json::parse(body_fields);
  body["type"] = "Rigidbody";
  return Json{{"name", name},
              {"position", {at.x, at.y, at.z}},
              {"components",
               {body, {{"type", "SphereCollider"}, {"radius", 0.5}}, {{"type", "PhysicsProbe"}}}}};
}

class PhysicsTest : public ::testing::Test {
 protected:
  void TearDown() override { World::SetTimeScale(1); }
  PhysicsSystem& physics() { return *h.world().GetSystem<PhysicsSystem>(); }
  test::Harness h{{.test_types = RegisterTestTypes}};
};

TEST_F(PhysicsTest, BallDroppedOnFloorComesToRestOnIt) {
  h.Build(Floor());
  Object* ball = h.Build(Ball("Ball", {0, 3, 0}));
  h.StepSeconds(4);
  EXPECT_NEAR(ball->transform().Position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(ball->Get<Rigidbody>()->Velocity()), 0.05f);

  auto* probe = ball->Get<PhysicsProbe>();
  ASSERT_GE(probe->enters.size(), 1u);
  EXPECT_EQ(probe->log.front(), "enter:Floor");
  EXPECT_EQ(probe->Count("exit:Floor"), 0) << "a resting ball stays in contact";
  const Collision& first = probe->enters.front();
  EXPECT_EQ(first.object->Tag(), "Floor");
  EXPECT_EQ(first.rigidbody, nullptr);
  // Falling from y = 3 to 0.5 gives about sqrt(2 * 9.81 * 2.5) = 7 units a second, so -5 leaves
  // room for the stepping.
  EXPECT_LT(first.relative_velocity.y, -5.0f) << "it fell about 2.5 units";
  ASSERT_FALSE(first.contacts.empty());
  EXPECT_NEAR(first.contacts[0].point.y, 0.0f, 0.1f);
  EXPECT_NEAR(first.contacts[0].normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
  EXPECT_EQ(&first.contacts[0].this_collider->object(), ball);

  // Lifted off: the contact ends, and a new one begins when it lands again.
  ball->transform().SetPosition({0, 2, 0});
  h.Step(1);
  // A body placed elsewhere through its transform must lose its contact in the next step, without
  // having moved away by itself.
  EXPECT_EQ(probe->log.back(), "exit:Floor");
  h.StepSeconds(1);
  EXPECT_EQ(probe->Count("enter:Floor"), 2);
}

// Both ways of switching a volume off are put through the same steps, in a fresh scene for each,
// because they must look the same to the callbacks.
TEST_F(PhysicsTest, TriggerReportsEnterStayExitAndANewEnterAfterOffAndOn) {
  struct Case {
    const char* name;
    std::function<void(Object&, bool)> switch_on;
  };
  const Case cases[] = {
      {"object active", [](Object& t, bool on) { t.SetActive(on); }},
      {"collider enabled", [](Object& t, bool on) { t.Get<BoxCollider>()->SetEnabled(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Harness run{{.test_types = RegisterTestTypes}};
    run.Build(Floor());
    // The body sleeps on the floor before the volume comes on.
    Object* ball = run.Build(Ball("Ball", {0, 0.5f, 0}));
    Object* volume = run.Build(Json::parse(R"({"name": "Volume", "position": [0, 1, 0],
      "components": [{"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
                     {"type": "PhysicsProbe"}]})"));
    c.switch_on(*volume, false);
    run.StepSeconds(3);
    // The test depends on the ball being asleep: a sleeping body must still be noticed by a volume
    // that comes on around it.
    ASSERT_TRUE(ball->Get<Rigidbody>()->IsSleeping());
    auto* probe = volume->Get<PhysicsProbe>();
    auto* other = ball->Get<PhysicsProbe>();
    EXPECT_TRUE(probe->log.empty());

    c.switch_on(*volume, true);
    run.Step(3);
    // Three frames give one enter and two stays, so the first step reports the enter alone and not
    // a stay with it.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"tenter:Ball", "tstay:Ball", "tstay:Ball"}));
    EXPECT_EQ(other->Count("tenter:Volume"), 1) << "the body hears it too";

    // Moved 5 units out, past the volume's edge at x = 1, so this counts as leaving and gives an
    // exit, unlike the switching off further down.
    ball->transform().SetPosition({5, 0.5f, 0});
    run.Step(2);
    EXPECT_EQ(probe->Count("texit:Ball"), 1);
    EXPECT_EQ(probe->log.back(), "texit:Ball");

    ball->transform().SetPosition({0, 0.5f, 0});
    run.Step(1);
    EXPECT_EQ(probe->Count("tenter:Ball"), 2);

    // Off and on again while it stays inside: another enter, and no exit for the off.
    c.switch_on(*volume, false);
    run.Step(1);
    c.switch_on(*volume, true);
    run.Step(1);
    EXPECT_EQ(probe->Count("tenter:Ball"), 3);
    EXPECT_EQ(probe->Count("texit:Ball"), 1);
  }
}

TEST_F(PhysicsTest, TriggerCreatedOverABodyReportsOneEnter) {
  h.Build(Floor());
  h.Build(Ball("Ball", {0, 0.5f, 0}));
  h.Step(2);
  Object* volume = h.Build(Json::parse(R"({"name": "Volume", "position": [0, 0.5, 0],
    "components": [{"type": "SphereCollider", "is_trigger": true, "radius": 1},
                   {"type": "PhysicsProbe"}]})"));
  h.Step(5);
  auto* probe = volume->Get<PhysicsProbe>();
  EXPECT_EQ(probe->Count("tenter:Ball"), 1);
  // Five frames: one for the enter and the other four for stays.
  EXPECT_EQ(probe->Count("tstay:Ball"), 4);
  EXPECT_EQ(probe->Count("tenter:Floor"), 0) << "a lone volume ignores static colliders";
}

// Switches its child volume on for a single frame every `period` seconds of game time, as a
// dash pulses its hit volume.
class Pulser : public Component {
 public:
  float period = 0.2f;
  float since = 0;
  int pulses = 0;
  void OnFrame() override {
    Object* volume = object().Find("Volume");
    since += world().DeltaTime();
    if (since >= period) {
      // Starts again from 0 instead of keeping the remainder, so the gap is a whole number of
      // frames. At 144 frames a second 0.2 seconds is 28.8 frames, which makes a pulse every 29.
      since = 0;
      volume->SetActive(true);
      ++pulses;
    } else if (volume->ActiveSelf()) {
      // Runs on the frame after the pulse, which keeps the volume on for a single frame.
      volume->SetActive(false);
    }
  }
};

// A volume on for one frame at 144 frames a second (when most frames have no physics step)
// meets the body it overlaps exactly once, at whichever frame it comes on.
TEST_F(PhysicsTest, AVolumeOnForOneFrameAtAFastFrameRateMeetsWhatItOverlapsOnce) {
  struct Case {
    const char* what;
    const char* holder;  // the volume's parent
  };
  const Case cases[] = {
      {"lone volume", R"({"name": "Holder", "position": [0, 0.5, 0]})"},
      {"volume riding on a kinematic body", R"({"name": "Holder", "position": [0, 0.5, 0],
        "components": [{"type": "Rigidbody", "is_kinematic": true},
                       {"type": "CapsuleCollider", "radius": 0.3}]})"},
  };
  for (const Case& c : cases) {
    // With 144 frames to 60 steps a second, a step falls on about two frames in five. Six starting
    // frames in a row therefore include some with a step and some without.
    for (int offset = 0; offset < 6; ++offset) {
      SCOPED_TRACE(std::string(c.what) + ", switched on after " + std::to_string(offset) +
                   " frames");
      test::Harness run{{.delta = 1.0 / 144, .test_types = RegisterTestTypes}};
      run.Build(Floor());
      // At 1.2 units the ball overlaps the volume, whose radius and its own add up to 1.5, but not
      // the holder's capsule, where they add up to 0.8. The enter can only come from the volume.
      Object* ball = run.Build(Ball("Ball", {1.2f, 0.5f, 0}));
      Object* holder = run.Build(Json::parse(c.holder));
      Object* volume = run.Build(Json::parse(R"({"name": "Volume", "active": false,
        "components": [{"type": "SphereCollider", "is_trigger": true, "radius": 1},
                       {"type": "PhysicsProbe"}]})"),
                                 holder);
      // Half a second lets the scene settle before the pulse.
      run.Step(72 + offset);
      volume->SetActive(true);
      run.Step(1);
      volume->SetActive(false);
      run.Step(10);
      auto* probe = volume->Get<PhysicsProbe>();
      EXPECT_EQ(probe->Count("tenter:Ball"), 1);
      // Switching the volume off is not leaving, so no exit may follow, and a single frame leaves
      // no time for a stay.
      EXPECT_EQ(probe->Count("tstay:Ball") + probe->Count("texit:Ball"), 0);
      EXPECT_EQ(ball->Get<PhysicsProbe>()->Count("tenter:Volume"), 1);
    }
  }
}

TEST_F(PhysicsTest, ADashPulsingEveryFifthOfASecondAt144HzHitsOncePerPulse) {
  test::Harness run{{.delta = 1.0 / 144, .test_types = RegisterTestTypes}};
  run.Build(Floor());
  Object* ball = run.Build(Ball("Enemy", {0.5f, 0.5f, 0}));
  Object* cat = run.Build(Json::parse(R"({"name": "Cat", "position": [0, 0.5, 0],
    "children": [{"name": "Volume", "active": false,
      "components": [{"type": "BoxCollider", "is_trigger": true, "size": [2, 1, 2]},
                     {"type": "PhysicsProbe"}]}]})"));
  auto* pulser = cat->Add<Pulser>();
  run.StepSeconds(2);
  // Two seconds are 288 frames, and 288 / 29 gives 9 full periods. The check also keeps the
  // comparisons below from passing with 0 pulses.
  ASSERT_GE(pulser->pulses, 9);
  auto* probe = cat->Find("Volume")->Get<PhysicsProbe>();
  EXPECT_EQ(probe->Count("tenter:Enemy"), pulser->pulses);
  EXPECT_EQ(probe->Count("texit:Enemy"), 0) << "switched off, not left";
  EXPECT_EQ(ball->Get<PhysicsProbe>()->Count("tenter:Volume"), pulser->pulses);
}

TEST_F(PhysicsTest, AVolumeKeptOnAfterAStepFreeFrameStaysWithoutASecondEnter) {
  test::Harness run{{.delta = 1.0 / 144, .test_types = RegisterTestTypes}};
  run.Build(Floor());
  run.Build(Ball("Ball", {0, 0.5f, 0}));
  Object* volume = run.Build(Json::parse(R"({"name": "Volume", "active": false,
    "position": [0, 0.5, 0],
    "components": [{"type": "SphereCollider", "is_trigger": true, "radius": 1},
                   {"type": "PhysicsProbe"}]})"));
  run.Step(72);
  // Find a frame that has no fixed step.
  auto& physics = *run.world().GetSystem<PhysicsSystem>();
  // Ends just after a frame that did have a step. What is left over is then less than one frame,
  // and one more frame brings it to less than 1/72 second, short of the 1/60 a step needs. So the
  // next frame is the one without a step.
  for (int before = physics.StepCount(); physics.StepCount() == before;) {
    before = physics.StepCount();
    run.Step(1);
  }
  volume->SetActive(true);
  int steps = physics.StepCount();
  run.Step(1);
  // Confirms that the enter below came from a frame in which the simulation did not advance.
  ASSERT_EQ(physics.StepCount(), steps) << "this frame has no step";
  auto* probe = volume->Get<PhysicsProbe>();
  EXPECT_EQ(probe->log, std::vector<std::string>{"tenter:Ball"});
  run.Step(20);
  // The first real step must recognise the pair already reported and go on with stays instead of a
  // second enter.
  EXPECT_EQ(probe->Count("tenter:Ball"), 1);
  EXPECT_GE(probe->Count("tstay:Ball"), 5);
}

TEST_F(PhysicsTest, VelocityChangeIgnoresMassAndImpulseDoesNot) {
  auto apex = [](const char* mode, float mass) {
    test::Harness run{{.test_types = RegisterTestTypes}};
    Object* o = run.Build(Ball("Body", {0, 0, 0}, R"({"mass": )" + std::to_string(mass) + "}"));
    // One step first, so that the body is in the simulation when the force arrives; the next test
    // covers a force given before that.
    run.Step(1);
    auto* body = o->Get<Rigidbody>();
    body->AddForce({0, 10, 0},
                   std::string(mode) == "impulse" ? ForceMode::Impulse : ForceMode::VelocityChange);
    float top = 0;
    for (int i = 0; i < 120; ++i) {
      run.Step(1);
      top = std::max(top, o->transform().Position().y);
    }
    return top;
  };
  float light = apex("change", 0.2f), heavy = apex("change", 40.0f);
  EXPECT_NEAR(light, heavy, 1e-4f);
  // A launch at speed v rises v * v / (2 * g), here 100 / 19.62, or about 5.1 units. The tolerance
  // covers the fixed steps and the short fall before the push.
  EXPECT_NEAR(light, 100 / (2 * 9.81f), 0.3f);
  // An impulse of 10 gives speed 10 to mass 1 and 5 to mass 2. Height goes with the square of the
  // speed, so the lighter body rises about four times as high; 0.95 allows for stepping error.
  EXPECT_GT(apex("impulse", 1.0f), 4 * apex("impulse", 2.0f) * 0.95f) << "impulse / mass";
}

TEST_F(PhysicsTest, VelocityChangeBeforeTheFirstStepIsKept) {
  h.Build(Floor());
  // Like a coin popping up in its start step, before it is in the simulation.
  Object* o = h.Build(Ball("Coin", {0, 0.5f, 0}));
  o->Get<Rigidbody>()->AddForce({0, 10, 0}, ForceMode::VelocityChange);
  // The velocity must be readable at once, before a step has taken the body into the simulation.
  EXPECT_EQ(o->Get<Rigidbody>()->Velocity(), vec3(0, 10, 0));
  h.Step(10);
  // Ten frames at about 10 units a second carry the coin from 0.5 to roughly 2, so 1.5 is passed
  // only if the early push was kept.
  EXPECT_GT(o->transform().Position().y, 1.5f);
}

TEST_F(PhysicsTest, GravitySwitchedOffHoldsABodyInTheAir) {
  h.Build(Floor());
  Object* o = h.Build(Ball("Bird", {1, 4, 2}, R"({"use_gravity": false})"));
  h.StepSeconds(2);
  // Compared exactly: without gravity there must be no drift at all, not merely a small one.
  EXPECT_EQ(o->transform().Position(), vec3(1, 4, 2));
  o->Get<Rigidbody>()->SetUseGravity(true);
  h.StepSeconds(0.5);
  EXPECT_LT(o->transform().Position().y, 3.0f);
}

TEST_F(PhysicsTest, FrozenAxesAndRotationsFromData) {
  Object* o = h.Build(Ball("Body", {0, 5, 0},
                           R"({"use_gravity": false, "freeze_position": [true, false, true],
                               "freeze_rotation": [true, true, true]})"));
  auto* body = o->Get<Rigidbody>();
  body->AddForce({3, 2, 3}, ForceMode::VelocityChange);
  body->SetAngularVelocity({0, 5, 0});
  h.Step(30);
  vec3 p = o->transform().Position();
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.z, 0);
  // Only y is free, and 30 frames at 2 units a second add 1 to the starting height of 5.
  EXPECT_NEAR(p.y, 6, 0.01f);
  EXPECT_LT(Angle(o->transform().Rotation(), kIdentity), 0.01f);
}

TEST_F(PhysicsTest, BadBodyFieldInDataFailsTheLoad) {
  std::string error;
  Json bad = Ball("Body", {0, 0, 0}, R"({"freeze_position": [true]})");
  EXPECT_EQ(BuildFromJson(h.world(), bad, "fixture", nullptr, &error), nullptr);
  EXPECT_NE(error.find("freeze_position"), std::string::npos) << error;
}

TEST_F(PhysicsTest, RayCasts) {
  h.Build(Floor());
  Object* caster = h.Build(Ball("Caster", {0, 2, 0}, R"({"use_gravity": false})"));
  h.Build(Json::parse(R"({"name": "Sensor", "position": [3, 1, 0],
    "components": [{"type": "BoxCollider", "is_trigger": true}]})"));
  h.Build(Json::parse(R"({"name": "Glass", "layer": 2, "position": [6, 1, 0],
    "components": [{"type": "BoxCollider"}]})"));
  h.Step(1);

  RaycastHit hit;
  // From inside the caster: only the floor below it.
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 5, &hit, kDefaultRaycastLayers, caster));
  EXPECT_EQ(hit.object()->Name(), "Floor");
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // The maximum length stops it.
  EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, 1.9f, &hit, kDefaultRaycastLayers, caster));
  // Without the caster given, its own sphere is the first thing in the way from outside.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.object(), caster);
  // The sphere's top is at 2 + 0.5, which is 2.5 below the start.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), caster->Get<Rigidbody>());

  // Triggers are never hit; the ignore-raycast layer only when the mask names it.
  ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.object()->Name(), "Floor");
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.object()->Name(), "Floor");
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, &hit, kAllLayers));
  EXPECT_EQ(hit.object()->Name(), "Glass");
  // Neither the floor nor the glass is on layer 5, so the mask rules out both.
  EXPECT_FALSE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, 10, &hit, LayerBit(5)));
}

TEST_F(PhysicsTest, RayFindsCollidersMadeThisFrame) {
  h.Step(1);
  h.Build(Floor());
  // No step runs between the build and the ray, so the query itself must see colliders that were
  // just added.
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, 2));
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
  h.Build(Floor());
  Object* ball = h.Build(Ball("Ball", {0, 3, 0}));
  h.Step(5);
  vec3 before = ball->transform().Position();
  int steps = physics().StepCount();
  // Frames still run at scale 0; what has to stop is the fixed steps, which is why the step count
  // is compared as well as the position.
  World::SetTimeScale(0);
  h.Step(60);
  EXPECT_EQ(ball->transform().Position(), before);
  EXPECT_EQ(physics().StepCount(), steps);
  World::SetTimeScale(1);
  h.Step(5);
  EXPECT_LT(ball->transform().Position().y, before.y);
}

TEST_F(PhysicsTest, StepsAreFixedAndCapped) {
  // Six steps out of 0.1 seconds show a default step of 1/60 second.
  h.world().Step(0.1);  // the clamp's maximum frame
  EXPECT_EQ(physics().StepCount(), 6);
  h.world().SetFixedDelta(1.0 / 120.0);
  h.Step(4);
  EXPECT_EQ(physics().StepCount(), 8);
  // Called directly, so the limit the world puts on a frame's length does not apply and the step
  // cap is what is tested.
  physics().Physics(h.world(), 1.0f);  // a stall is not caught up
  EXPECT_EQ(physics().StepCount(), 8 + PhysicsSystem::kMaxSubSteps);
  h.Step(2);
  EXPECT_EQ(physics().StepCount(), 9 + PhysicsSystem::kMaxSubSteps);
}

TEST_F(PhysicsTest, TwoRunsOfTheSameSceneGiveIdenticalPositions) {
  auto run = [] {
    test::Harness r{{.test_types = RegisterTestTypes}};
    r.Build(Floor());
    std::vector<Object*> bodies;
    for (int i = 0; i < 12; ++i) {
      // Small sideways offsets in x and z make the stack unstable, so the bodies collide and
      // tumble.
      vec3 at(0.3f * static_cast<float>(i % 3), 1 + 1.1f * static_cast<float>(i),
              0.2f * static_cast<float>(i % 2));
      bodies.push_back(r.Build(Ball("B" + std::to_string(i), at)));
    }
    r.StepSeconds(3);
    std::vector<vec3> out;
    for (Object* b : bodies) out.push_back(b->transform().Position());
    return out;
  };
  auto a = run(), b = run();
  // Compared exactly, without a tolerance: a difference in the last digit would mean that the
  // order or the arithmetic changed between runs.
  EXPECT_EQ(a, b);
  // The last ball has i = 11 and starts at x = 0.3 * 2 = 0.6.
  EXPECT_NE(a[11].x, 0.6f) << "the stack fell over, so the test compares real motion";
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformPushesABody) {
  h.Build(Floor());
  Object* ball = h.Build(Ball("Ball", {0, 0.5f, 0}));
  Object* pusher = h.Build(Json::parse(R"({"name": "Pusher", "position": [-2, 0.5, 0],
    "components": [{"type": "Rigidbody", "is_kinematic": true},
                   {"type": "BoxCollider", "size": [1, 1, 1]}]})"));
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.05 carry the pusher from -2 to 1. The ball starts at 0, in its way, and
    // must end up ahead of it.
    pusher->transform().Translate({0.05f, 0, 0});
    h.Step(1);
  }
  EXPECT_GT(ball->transform().Position().x, 1.0f);
  EXPECT_NEAR(pusher->transform().Position().x, 1.0f, 1e-4f) << "not moved by the physics";
  EXPECT_GE(ball->Get<PhysicsProbe>()->Count("enter:Pusher"), 1);
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectsScale) {
  Object* floor = h.Build(Floor());
  Object* ball = h.Build(Ball("Ball", {0, 0.5f, 0}));
  h.Step(10);
  // The box keeps its centre at -0.5 and its half height grows from 0.5 to 1.5, so the top rises
  // to 1 and has to lift the resting ball with it.
  floor->transform().SetLocalScale({1, 3, 1});  // top from 0 to 1
  h.StepSeconds(1);
  EXPECT_NEAR(ball->transform().Position().y, 1.5f, 0.05f);
  ball->transform().SetLocalScale(vec3(2));
  h.StepSeconds(1);
  // At twice the size the radius is 1, so the centre rests 1 above the raised floor.
  EXPECT_NEAR(ball->transform().Position().y, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithTheBodyAndReportsAsItself) {
  h.Build(Floor());
  Object* root = h.Build(Json::parse(R"({"name": "Daruma", "position": [0, 3, 0],
    "components": [{"type": "Rigidbody", "freeze_rotation": [true, true, true]}],
    "children": [{"name": "MouseDarumaMain", "position": [0, 0.5, 0],
                  "components": [{"type": "BoxCollider"}]}]})"));
  Object* main = root->Find("MouseDarumaMain");
  Object* volume = h.Build(Json::parse(R"({"name": "Volume", "position": [0, 0.5, 0],
    "components": [{"type": "BoxCollider", "is_trigger": true, "size": [3, 1, 3]},
                   {"type": "PhysicsProbe"}]})"));
  h.StepSeconds(3);
  // The child's box is centred 0.5 above the root and is one unit high, so its underside is level
  // with the root and the root comes to rest at 0.
  EXPECT_NEAR(root->transform().Position().y, 0.0f, 0.03f) << "the child's box rests on the floor";
  EXPECT_EQ(main->Get<BoxCollider>()->AttachedRigidbody(), root->Get<Rigidbody>());
  // The volume has no body of its own to report; it hears the name of the object that holds the
  // collider, not that of the root with the Rigidbody.
  EXPECT_EQ(volume->Get<PhysicsProbe>()->Count("tenter:MouseDarumaMain"), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
  // A ray likewise gives the child as the object hit, even though the body that moves it sits on
  // the parent.
  EXPECT_EQ(hit.object(), main);
}

TEST_F(PhysicsTest, ObjectsDestroyedOrDeactivatedInCallbacksAreSafe) {
  h.Build(Floor());
  // A hangs still without gravity while B falls on it from above, so the first contact is between
  // these two and away from the floor.
  Object* a = h.Build(Ball("A", {0, 1, 0}, R"({"use_gravity": false})"));
  a->Get<PhysicsProbe>()->destroy_other_on_enter = true;
  Object* b = h.Build(Ball("B", {0.2f, 3, 0}));
  b->Get<PhysicsProbe>()->destroy_other_on_enter = true;
  Object* volume = h.Build(Json::parse(R"({"name": "Volume", "position": [5, 0.5, 0],
    "components": [{"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
                   {"type": "PhysicsProbe", "deactivate_self_on_enter": true}]})"));
  Object* c = h.Build(Ball("C", {5, 0.5f, 0}));
  h.StepSeconds(2);
  // A and B both want to destroy the other at once on their first contact: the first side
  // (A, made first) does, and B's side is never called on a freed object.
  EXPECT_NE(h.world().FindByName("A"), nullptr);
  // Exactly one of the two must be left; with both gone, the second callback would have come from
  // an object already destroyed.
  EXPECT_EQ(h.world().FindByName("B"), nullptr);
  EXPECT_EQ(a->Get<PhysicsProbe>()->Count("enter:B"), 1);
  // The volume switched itself off in its first enter: C hears nothing from it.
  EXPECT_FALSE(volume->ActiveSelf());
  EXPECT_EQ(volume->Get<PhysicsProbe>()->Count("tenter:C"), 1);
  EXPECT_EQ(c->Get<PhysicsProbe>()->Count("tenter:Volume"), 0);
  EXPECT_EQ(c->Get<PhysicsProbe>()->Count("texit:Volume"), 0);
}

}  // namespace
}  // namespace ps
