// The effect components: each starts and ends in game time and stands still while paused.
#include "battle/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/anim/animation.h"
#include "platform/anim/tween.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "platform/scene/json.h"

namespace ps {
namespace {

// Builds small objects from JSON, steps the world in frames of 1/60 s and checks how an effect
// component moves, turns, scales or removes its object. Two helpers carry the timing: ExpectFrozen
// pauses the world, steps it and sets the time scale back to 1, and LifeLeft measures the game
// time to the object's end. The pause adds no game time, so a test can freeze an effect halfway
// and still expect its full time less the running steps. Ends are watched through a Handle,
// because the raw pointer dangles once the object is gone.
class EffectsTest : public test::DisplayTest {
 protected:
  Object* Make(const std::string& json, Object* parent = nullptr) {
    return h.Build(Json::parse(json), parent);
  }
  // Steps `seconds` of game time at time scale 0 and checks that nothing moved or ended.
  void ExpectFrozen(Object* o, const char* what) {
    Handle<Object> alive(o);
    World::SetTimeScale(0);
    const vec3 p = o->transform().Position(), s = o->transform().LocalScale();
    const quat q = o->transform().Rotation();
    // At scale 1 these 300 frames would be 5 s, ten times the 0.5 s off times set in this suite,
    // so an effect that counted real frames would be long gone.
    h.Step(300);
    // Has to come before the transform is read again: o no longer points at an object if the
    // effect ended.
    ASSERT_TRUE(alive) << what << " ended while paused";
    EXPECT_EQ(o->transform().Position(), p) << what;
    EXPECT_EQ(o->transform().LocalScale(), s) << what;
    EXPECT_EQ(o->transform().Rotation(), q) << what;
    World::SetTimeScale(1);
  }
  // Game seconds from now until the object is gone (stepping at most `limit` seconds).
  double LifeLeft(Object* o, double limit) {
    Handle<Object> alive(o);
    const double t0 = h.world().Time();
    while (alive && h.world().Time() - t0 < limit) h.Step();
    // -1 lies far from the lifetimes the callers expect, so an object that outlasts the limit
    // fails their EXPECT_NEAR instead of passing with a time near the limit.
    return alive ? -1 : h.world().Time() - t0;
  }
};

TEST_F(EffectsTest, ParticleOffRemovesItsObjectAfterItsTimeInGameTime) {
  Object* o = Make(R"({"name": "Puff", "components": [{"type": "ParticleEmitter"},
      {"type": "ParticleOff", "OffTime": 0.5}]})");
  h.Step();  // its start step
  h.StepSeconds(0.2);
  ExpectFrozen(o, "ParticleOff");
  // 0.5 s less the 0.2 s already run leaves 0.3 s. The paused frames take nothing off, and the
  // tolerance of one and a half frames covers the start step and rounding.
  EXPECT_NEAR(LifeLeft(o, 2), 0.3, 1.5 / 60);
}

TEST_F(EffectsTest, ParticleOffSwitchShrinksOnceWhenSwitched) {
  Object* o = Make(R"({"name": "Trail", "scale": [2, 2, 2], "components": [
      {"type": "ParticleEmitter"}, {"type": "ParticleOffSwitch", "OffTime": 0.5}]})");
  auto* sw = o->Get<ParticleOffSwitch>();
  // Six times OffTime, which shows that the countdown does not begin at the start but waits for
  // Switch.
  h.StepSeconds(3);
  EXPECT_EQ(o->transform().LocalScale(), vec3(2)) << "lives until switched";

  sw->Switch = true;
  h.Step();
  EXPECT_TRUE(sw->Switch2);
  // One tween on the object is the shrink. The count is taken again below to show that a second
  // Switch does not stack another on it.
  EXPECT_EQ(tween::CountOn(*o), 1);
  h.StepSeconds(0.1);
  const float early = o->transform().LocalScale().x;
  EXPECT_LT(early, 2);
  EXPECT_GT(early, 0.5f) << "eases out: fast first, but not done";
  ExpectFrozen(o, "ParticleOffSwitch");
  // Switched again, or still set: no second shrink.
  sw->Switch = true;
  h.Step();
  EXPECT_EQ(tween::CountOn(*o), 1);
  // Counted from the step that saw the switch: 0.1 s and one more frame have run since, so about
  // 0.383 s of the 0.5 s remain.
  EXPECT_NEAR(LifeLeft(o, 2), 0.5 - 0.1 - 1.0 / 60, 1.5 / 60);
}

TEST_F(EffectsTest, TheDashTrailRidesWithTheCatAndShrinksAwayWhenSwitchedOff) {
  Object* cat = Make(R"({"name": "Cat"})");
  Object* trail = h.Instantiate("Prefabs/Particle/SpecialAttackParticle", cat);
  Handle<Object> alive(trail);
  auto* emitter = trail->Get<ParticleEmitter>();
  h.StepSeconds(0.5);
  std::vector<DrawnParticle> before, after;
  emitter->Drawn(before);
  // Without particles from before the move, the mean below would say nothing about whether old
  // ones are carried along.
  ASSERT_FALSE(before.empty());
  cat->transform().Translate(vec3(5, 0, 0), true);
  h.Step();
  emitter->Drawn(after);
  float mean_x = 0;
  for (const DrawnParticle& p : after) mean_x += p.position.x / static_cast<float>(after.size());
  // The cat was built without a position, so particles left behind in the world would hold the
  // mean near 0. An empty list also gives 0 and fails.
  EXPECT_NEAR(mean_x, 5, 0.5f) << "what it has emitted goes along with the cat";

  trail->Get<ParticleOffSwitch>()->Switch = true;
  h.StepSeconds(0.15);
  std::vector<DrawnParticle> shrinking;
  emitter->Drawn(shrinking);
  float largest = 0;
  for (const DrawnParticle& p : shrinking) largest = std::max(largest, p.size);
  EXPECT_LT(largest, emitter->start_size * 0.5f) << "the shrink takes its particles along";
  // Makes 0.45 s since the switch, by which time the prefab's own off time must have run out. The
  // emitter pointer is not used after this.
  h.StepSeconds(0.3);
  EXPECT_FALSE(alive);
}

TEST_F(EffectsTest, ParticleOffSwitchRotationSpinsAndDropsOutOfSight) {
  Object* o = Make(R"({"name": "Stars", "position": [1, 2, 3], "rotation": [20, 30, 0],
      "components": [{"type": "ParticleOffSwitchRotation"}]})");
  h.Step();
  vec3 e = o->transform().EulerAnglesWorld();
  EXPECT_NEAR(e.x, 0, 1e-3f) << "its tilt is cleared";
  // The yaw of 30 is kept and one frame of spin is added: 600 degrees a second / 60 = 10.
  EXPECT_NEAR(e.y, 30 + 10, 1e-3f);
  h.Step(6);
  EXPECT_NEAR(o->transform().EulerAnglesWorld().y, 40 + 60, 1e-2f) << "600 degrees a second";
  ExpectFrozen(o, "ParticleOffSwitchRotation");

  o->Get<ParticleOffSwitchRotation>()->Switch = true;
  h.Step();
  // The drop is a single jump of 100 in the frame that sees the switch, from y = 2 to -98, and x
  // stays as it was.
  EXPECT_NEAR(o->transform().Position().y, 2 - 100, 1e-3f);
  EXPECT_NEAR(o->transform().Position().x, 1, 1e-3f);
  const float y = o->transform().EulerAnglesWorld().y;
  h.Step();
  EXPECT_NEAR(WrapAngle(o->transform().EulerAnglesWorld().y - y), 10, 1e-2f) << "still spins";
  // The JSON sets no off time, so the half second is the component's own. One frame has passed
  // since the switching step.
  EXPECT_NEAR(LifeLeft(o, 2), 0.5 - 1.0 / 60, 1.5 / 60);
}

TEST_F(EffectsTest, RawImageRotateTurnsClockwiseAtHalfATurnASecond) {
  Object* o = Make(R"({"name": "Ray", "components": [{"type": "Rect"}, {"type": "Image"},
      {"type": "RawImageRotate"}]})", Canvas());
  h.Step();
  auto z = [&] { return o->transform().LocalEulerAngles().z; };
  const float z0 = z();
  h.StepSeconds(0.5);
  // 180 degrees a second for 0.5 s is 90. The difference is old minus new because z falls, and
  // WrapAngle takes out the jump where the angle passes zero.
  EXPECT_NEAR(WrapAngle(z0 - z()), 90, 0.5f) << "clockwise on screen: z falls";
  const float z1 = z();
  ExpectFrozen(o, "RawImageRotate");
  EXPECT_EQ(z(), z1);
  h.StepSeconds(1.5);
  // 1.5 s make 270 degrees. This relies on WrapAngle giving 0 to 360, not -180 to 180, where the
  // same turn would read -90.
  EXPECT_NEAR(WrapAngle(z1 - z()), 270, 0.5f);
}

TEST_F(EffectsTest, ShadowStaysFlatOnTheFloorUnderAJumpingParent) {
  Object* parent = Make(R"({"name": "Mouse", "position": [2, 0, 1], "rotation": [0, 40, 0],
      "children": [{"name": "Shadow", "position": [0.3, 0.4, 0],
                    "components": [{"type": "Shadow"}]}]})");
  Object* shadow = parent->Find("Shadow");
  for (float height : {0.0f, 1.5f, 4.0f}) {
    // z changes together with the height, so the loop tests that the shadow follows along the
    // floor as well as that it ignores the jump.
    parent->transform().SetPosition(vec3(2, height, 1 + height));
    h.Step();
    const vec3 p = shadow->transform().Position();
    // The child's own offset of (0.3, 0.4, 0) must not show: the shadow stands at the parent's x
    // and z, whatever the parent's 40 degree turn would make of it.
    EXPECT_NEAR(p.x, 2, 1e-4f) << height;
    EXPECT_NEAR(p.z, 1 + height, 1e-4f) << height;
    EXPECT_NEAR(p.y, Shadow::kHeight, 1e-4f) << height;
    const vec3 up = shadow->transform().Up();
    EXPECT_NEAR(std::abs(up.y), 0, 1e-4f) << "its +y lies in the floor: a plane turned flat";
  }
}

TEST_F(EffectsTest, TextureUvScrollMovesEveryUserOfTheMaterialInStep) {
  Object* a = Make(R"({"name": "Water", "components": [{"type": "MeshRenderer", "mesh": "Plane",
      "material": {"color": "#3080ff"}}, {"type": "TextureUvScroll"}]})");
  auto shared = a->Get<MeshRenderer>()->SharedMaterial();
  Object* b = Make(R"({"name": "Water2", "components": [{"type": "MeshRenderer", "mesh": "Plane"}]})");
  b->Get<MeshRenderer>()->SetSharedMaterial(shared);
  h.StepSeconds(1.5);
  // The expected offset comes from the world's clock and not from the time since the component
  // started, which is what keeps separate scrollers in step.
  const float t = static_cast<float>(h.world().Time());
  // Takes the fraction towards minus infinity, so negative offsets also land in 0 to 1: at t =
  // 1.5, x is -0.45 and wraps to 0.55.
  auto wrap = [](float v) { return v - std::floor(v); };
  EXPECT_NEAR(shared->texture_offset.x, wrap(-0.3f * t), 1e-4f);
  EXPECT_NEAR(shared->texture_offset.y, wrap(-0.2f * t), 1e-4f);
  EXPECT_GE(shared->texture_offset.x, 0);
  EXPECT_LT(shared->texture_offset.x, 1);
  // Water2 has no scroller. It moves because it draws with the very material that Water scrolls,
  // not with a copy.
  EXPECT_EQ(b->Get<MeshRenderer>()->DrawMaterial(), shared.get());
  World::SetTimeScale(0);
  const vec2 held = shared->texture_offset;
  h.Step(60);
  EXPECT_EQ(shared->texture_offset, held);
}

TEST_F(EffectsTest, AnimationSpeedSetsItsClipWhicheverComponentComesFirst) {
  // Runs both component orders, since the speed component may start before the player whose clip
  // it has to set.
  for (bool speed_first : {false, true}) {
    Json player = {{"type", "Animation"}, {"default_clip", "mouse_zaco_walk"},
                   {"clips", {"Animations/Mouse/mouse_zaco_walk"}}};
    Json speed = {{"type", "AnimationSpeed"}, {"AnamationName", "mouse_zaco_walk"},
                  {"AnamationSpeed", 1.5}};
    Json d = {{"name", "Walker"},
              {"components", speed_first ? Json::array({speed, player}) : Json::array({player, speed})}};
    Object* o = h.Build(d);
    h.Step();
    EXPECT_FLOAT_EQ(o->Get<Animation>()->Speed("mouse_zaco_walk"), 1.5f) << speed_first;
    EXPECT_EQ(o->Get<AnimationSpeed>()->anim.Get(), o->Get<Animation>());
    h.world().DestroyNow(o);
  }
}

}  // namespace
}  // namespace ps
