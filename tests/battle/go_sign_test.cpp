// The go sign: four showings of 0.6 s with the go sound, gaps of 0.4 s, gone after 3.6 s;
// frozen while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/blink.h"
#include "core/params.h"
#include "platform/audio/audio.h"
#include "platform/scene/json.h"
#include "support/harness.h"

namespace ps {
namespace {

// Builds only a sound controller, a canvas and the sign, without the game scene. The tests step
// game time and check three things: whether the sign's child "Blink" is active, how many go sounds
// were recorded, and whether the sign still exists.
class GoSignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Build(Json::parse(R"({"template": "Prefabs/Core/SoundController"})"));
    canvas = h.Build(Json::parse(R"({"name": "CanvasGame", "components": [{"type": "Canvas"}]})"));
    sign = h.Instantiate("Prefabs/Ui/GoText", canvas);
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->Get<Blink>(), nullptr);
    part = sign->Find("Blink");
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->ActiveSelf()) << "the first showing relies on the template";
    // Time of creation. Tests that need exact moments step once and set it again, because the
    // schedule begins with the sign's first frame.
    start = h.world().Time();
  }
  int GoSounds() {
    const auto& e = h.world().GetSystem<AudioSystem>()->Recorder()->Events();
    return static_cast<int>(std::count_if(
        e.begin(), e.end(), [](const AudioEvent& a) { return a.clip == "se_barricade_go"; }));
  }
  // Steps to `t` seconds after the sign was made.
  void At(double t) {
    while (h.world().Time() - start < t - 1e-9) h.Step();
  }
  bool Gone() { return h.world().FindByPath("CanvasGame/GoText(Clone)") == nullptr; }

  test::Harness h;
  Object* canvas = nullptr;
  Object* sign = nullptr;
  Object* part = nullptr;
  double start = 0;
};

TEST_F(GoSignTest, BlinksFourTimesThenRemovesItself) {
  // The sign starts in its first frame; the schedule runs from there.
  h.Step();
  start = h.world().Time();
  struct Check {
    double t;
    bool shown;
    int sounds;
  };
  // Showing n (from 0) runs from n to n + 0.6 s. So 1.2 s lies in the second showing, 1.7 s in the
  // gap after it, and 3.55 s just before the last one ends at 3.6 s.
  for (Check c :
       {Check{0.3, true, 1}, Check{0.7, false, 1}, Check{1.2, true, 2}, Check{1.7, false, 2},
        Check{2.2, true, 3}, Check{2.7, false, 3}, Check{3.2, true, 4}, Check{3.55, true, 4}}) {
    At(c.t);
    ASSERT_FALSE(Gone()) << c.t;
    EXPECT_EQ(part->ActiveSelf(), c.shown) << "at " << c.t << " s";
    EXPECT_EQ(GoSounds(), c.sounds) << "at " << c.t << " s";
  }
  At(3.6);
  h.Step();
  EXPECT_TRUE(Gone()) << "3.6 s in all";
}

TEST_F(GoSignTest, NoSoundWithEffectsOff) {
  Params::SettingSe = false;
  // Past the 3.6 s of the whole schedule: without sound the sign still runs to its end and removes
  // itself.
  At(4);
  EXPECT_EQ(GoSounds(), 0);
  EXPECT_TRUE(Gone());
}

TEST_F(GoSignTest, FreezesWhilePaused) {
  h.Step();
  start = h.world().Time();
  // 0.7 s is inside the first gap, so the sign is hidden when time stops.
  At(0.7);
  ASSERT_FALSE(part->ActiveSelf());
  World::SetTimeScale(0);
  // 600 frames would be 10 s of running time, far more than the sign's whole life.
  h.Step(600);
  EXPECT_FALSE(Gone());
  EXPECT_FALSE(part->ActiveSelf());
  EXPECT_EQ(GoSounds(), 1);
  World::SetTimeScale(1);
  // The schedule goes on from 0.7 s to 1.1 s, which is in the second showing.
  h.StepSeconds(0.4);
  EXPECT_TRUE(part->ActiveSelf());
  EXPECT_EQ(GoSounds(), 2);
}

}  // namespace
}  // namespace ps
