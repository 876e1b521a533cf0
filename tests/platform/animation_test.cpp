#include "platform/anim/animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/curve.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

TEST(CurveTest, HermiteKeysOfThePageSettle) {
  // The pager's settle: value 0 with slope 0.1 to value 1 with slope 0 over 0.3 s.
  AnimationCurve c({{0, 0, 0, 0.1f}, {0.3f, 1, 0, 0}});
  // Halfway, the two values contribute 0.5 and the start slope adds 0.125 * 0.3 * 0.1 = 0.00375.
  // The slope is scaled by the key spacing, hence the 0.3.
  EXPECT_NEAR(c.Evaluate(0.15f), 0.50375f, 1e-6f);
  // Outside its keys the curve holds the nearest end value instead of extrapolating.
  EXPECT_EQ(c.Evaluate(-1), 0);
  EXPECT_EQ(c.Evaluate(0.3f), 1);
  EXPECT_EQ(c.Evaluate(5), 1);
  AnimationCurve shifted({{10, 0, 0, 0.1f}, {10.3f, 1, 0, 0}});
  // The same curve moved to time 10. Floats are coarser there, so the tolerance is wider than
  // above.
  EXPECT_NEAR(shifted.Evaluate(10.15f), 0.50375f, 1e-4f);
}

// The player sits on the root and its curves address "Arm" by path. The keys are time, x, y, z:
// "attack" raises y from 0 to 1, "wait" holds x at 2, "roll" turns y to 90 degrees.
const char* kCat =
    R"({"name": "Cat", "components": [{"type": "Animation", "play_automatically": false,
  "clips": [
    {"name": "attack", "length": 0.5, "loop": "once",
     "curves": [{"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0]]}]},
    {"name": "wait", "length": 1, "loop": "loop",
     "curves": [{"path": "Arm", "property": "position", "keys": [[0, 2, 0, 0], [1, 2, 0, 0]]}]},
    {"name": "roll", "length": 1, "loop": "pingpong",
     "curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}]}]}],
  "children": [{"name": "Arm"}]})";

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cat = h.Build(Json::parse(kCat));
    anim = cat->Get<Animation>();
    arm = cat->Find("Arm");
  }
  test::Harness h;
  Object* cat = nullptr;
  Animation* anim = nullptr;
  Object* arm = nullptr;
};

TEST_F(AnimationTest, IsPlayingEndsAtLengthOverSpeedAndTheQueuedClipStarts) {
  EXPECT_FLOAT_EQ(anim->ClipLength("attack"), 0.5f);
  anim->SetSpeed("attack", 2);
  ASSERT_TRUE(anim->Play("attack"));
  ASSERT_TRUE(anim->PlayQueued("wait"));
  EXPECT_FALSE(anim->IsPlaying("wait"));
  h.Step(14);  // 0.233 s of the 0.25 s
  EXPECT_TRUE(anim->IsPlaying("attack"));
  EXPECT_FALSE(anim->IsPlaying("wait"));
  // The fifteenth step reaches 0.25 s, which is 0.5 s at speed 2. The queued clip takes over
  // within that same step, so the arm is already at x = 2.
  h.Step(1);
  EXPECT_FALSE(anim->IsPlaying("attack"));
  EXPECT_TRUE(anim->IsPlaying("wait"));
  EXPECT_NEAR(arm->transform().LocalPosition().x, 2, 1e-4f);
  h.StepSeconds(3);
  EXPECT_TRUE(anim->IsPlaying("wait"));  // loops
}

TEST_F(AnimationTest, PlayRestartsAndStopsOthersCrossFadeBlends) {
  anim->Play("wait");
  h.Step(10);
  anim->Play("attack");
  EXPECT_FALSE(anim->IsPlaying("wait"));
  h.Step(15);
  // Fifteen steps are 0.25 s, half of the clip, so y is half of its rise.
  EXPECT_NEAR(arm->transform().LocalPosition().y, 0.5f, 1e-3f);
  anim->CrossFade("wait", 0.5f);
  h.Step(6);  // attack ends by itself on the way; wait is weighing in
  EXPECT_TRUE(anim->IsPlaying("wait"));
  // This runs past both the 0.5 s fade and the 0.25 s that "attack" had left, so only the pose of
  // "wait" remains.
  h.StepSeconds(1);
  EXPECT_FALSE(anim->IsPlaying("attack"));
  EXPECT_NEAR(arm->transform().LocalPosition().x, 2, 1e-4f);
  anim->Stop();
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FALSE(anim->Play("none"));
}

TEST_F(AnimationTest, PingPongFoldsBackAndTimeScaleZeroHolds) {
  anim->Play("roll");
  h.StepSeconds(1.5);
  // On the way back 1.5 s folds to 2 - 1.5 = 0.5 s, half of the 90 degrees.
  EXPECT_NEAR(arm->transform().LocalEulerAngles().y, 45, 1);
  World::SetTimeScale(0);
  h.Step(20);
  // The scale is set through a static call, not on this test's world, so it goes back to 1 before
  // the test ends.
  World::SetTimeScale(1);
  EXPECT_NEAR(arm->transform().LocalEulerAngles().y, 45, 1);
}

// Plays a clip of its child's player from its own creation step, which runs first.
class PlaysChildClipAtCreation : public Component {
 public:
  void OnCreate() override {
    Animation* a = object().Find("Model")->Get<Animation>();
    played = a->Play("wait");
    length = a->ClipLength("wait");
  }
  bool played = false;
  float length = 0;
};

TEST(AnimationCreationTest, AParentsCreationStepCanAlreadyPlayTheChildsClips) {
  test::Harness h(test::HarnessOptions{.test_types = [](Registry& r) {
    r.AddComponent<PlaysChildClipAtCreation>("PlaysChildClipAtCreation");
  }});
  Json model = Json::parse(kCat);
  model["name"] = "Model";
  Json parent = {{"name", "Holder"},
                 {"components", Json::array({{{"type", "PlaysChildClipAtCreation"}}})},
                 {"children", Json::array({model})}};
  Object* o = h.Build(parent);
  ASSERT_NE(o, nullptr);
  auto* c = o->Get<PlaysChildClipAtCreation>();
  EXPECT_TRUE(c->played);
  EXPECT_FLOAT_EQ(c->length, 1);
  Animation* a = o->Find("Model")->Get<Animation>();
  // Still playing after some steps: the child's own creation step, which ran after the parent's
  // Play, must not reset the clip.
  h.Step(3);
  EXPECT_TRUE(a->IsPlaying("wait"));
  EXPECT_FLOAT_EQ(o->Find("Model/Arm")->transform().LocalPosition().x, 2);
}

TEST(AnimationFileTest, ClipsLoadFromAssetFilesAndBadOnesFail) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "pawstrike_anim_test";
  fs::create_directories(dir / "Animations");
  std::ofstream(dir / "Animations/walk.anim") << R"({"length": 0.8, "loop": "loop", "curves": []})";
  std::ofstream(dir / "Animations/bad.anim") << R"({"length": 1, "loop": "sometimes"})";
  {
    test::Harness h(test::HarnessOptions{.assets_dir = dir.string()});
    Object* o =
        h.Build(Json::parse(R"({"components": [{"type": "Animation", "clips": ["Animations/walk"],
                                        "default_clip": "walk"}]})"));
    ASSERT_NE(o, nullptr);
    h.Step();
    EXPECT_TRUE(o->Get<Animation>()->IsPlaying("walk"));
    EXPECT_FLOAT_EQ(o->Get<Animation>()->ClipLength("walk"), 0.8f);
    std::string error;
    EXPECT_EQ(BuildFromJson(h.world(), Json::parse(R"({"components": [{"type": "Animation",
              "clips": ["Animations/bad"]}]})"),
                            "fixture", nullptr, &error),
              nullptr);
    EXPECT_NE(error.find("Animations/bad"), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ps
