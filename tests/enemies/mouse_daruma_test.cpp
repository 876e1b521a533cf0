// The daruma tower against the real cat in the game scene: its blocks knocked out from the
// bottom one by one, the stack dropping, the hits it loses meanwhile, the squash of a hit it
// stands, and its fall with the flung head and the coin.
#include "enemies/mouse_daruma.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "core/params.h"
#include "platform/anim/tween.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

constexpr const char* kBodyOrder[] = {"mouse_daruma_body03", "mouse_daruma_body02",
                                      "mouse_daruma_body01", "mouse_daruma_body00"};

class MouseDarumaTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  MouseDaruma* Spawn(const char* name, const vec3& at) {
    MouseDaruma* d = b.Spawn<MouseDaruma>(name, at);
    b.h.StepSeconds(0.85);  // the pop-in
    return d;
  }
  Object* Block(const MouseDaruma& d, const std::string& name) const {
    return d.object().Find("MouseDarumaMain/" + name);
  }
  const Material* HeadMaterial(const MouseDaruma& d) const {
    return Block(d, "mouse_daruma_head")->Get<MeshRenderer>()->SharedMaterial().get();
  }
  float StackHeight(const MouseDaruma& d) const {
    return d.object().Find("MouseDarumaMain")->transform().LocalPosition().y;
  }
  EnemyPower& Bar() { return *b.h.Get<EnemyPower>("EnemyPower"); }
  Coin* FindCoin() {
    Object* o = b.h.world().FindByName("Coin(Clone)");
    return o ? o->Get<Coin>() : nullptr;
  }
  // One hit as the cat's volume writes it, taken in the next frame.
  void Hit(MouseDaruma& d, int flag = 1) {
    d.DamageFlg = flag;
    b.h.Step();
  }

  test::EnemyBattle b;
};

// One block per hit with a glove that costs a whole block: the body blocks go from the
// bottom up, the stack drops one unit each time, and the bar starts full for the next
// block; the fifth hit ends the head and the tower falls, its head flung up and away from
// the cat, spinning, with the coin 1 s later. The first hit is the cat's own paw through the
// stack's collider.
TEST_F(MouseDarumaTest, OneBlockPerHitFromTheBottomThenTheFallWithItsCoins) {
  Params::GloveNo = 4;  // 6 a hit: one S block
  MouseDaruma* d = Spawn("MouseDarumaS", {-8, 0, 0});
  EXPECT_EQ(Params::TargetCount, 1);
  EXPECT_NEAR(d->transform().EulerAnglesWorld().y, 270, 0.5f) << "it faces the cat";

  b.PlaceCat({-10, 0, 0}, 90);
  b.Press();
  ASSERT_TRUE(b.h.StepUntil([&] { return d->PowerCnt == 4; }, 10)) << "the paw reached the stack";
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(kBodyOrder[k]);
    if (k > 0) Hit(*d);
    EXPECT_EQ(d->PowerCnt, 4 - k);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(Block(*d, kBodyOrder[j])->ActiveSelf(), j > k) << kBodyOrder[j];
    EXPECT_TRUE(Block(*d, "mouse_daruma_head")->ActiveSelf());
    EXPECT_TRUE(d->MoveNow);
    b.h.StepSeconds(0.1);
    EXPECT_TRUE(d->MoveNow);
    EXPECT_EQ(HeadMaterial(*d), d->MaterialD.get()) << "0.08 s after the knock-out";
    b.h.StepSeconds(0.2);
    EXPECT_FALSE(d->MoveNow);
    EXPECT_NEAR(StackHeight(*d), -(k + 1), 1e-4f) << "one unit down per block";
    EXPECT_EQ(HeadMaterial(*d), d->Material.get());
    EXPECT_EQ(d->Power, 6) << "the next block starts full";
    EXPECT_FLOAT_EQ(Bar().Slider->value, 1) << "and so does the bar";
    EXPECT_EQ(d->Mode, MouseDaruma::ModeType::Normal);
  }
  EXPECT_EQ(b.h.OneShots("se_daruma_down"), 4);
  EXPECT_EQ(b.h.OneShots("se_daruma_damage"), 4);

  // The head: the fall.
  Hit(*d);
  EXPECT_EQ(d->PowerCnt, 0);
  EXPECT_EQ(d->Power, 0);
  EXPECT_FALSE(Bar().Enable);
  EXPECT_FALSE(d->object().Find("MouseDarumaMain")->ActiveSelf());
  Object* head = d->object().Find("MouseDarumaDamage");
  ASSERT_TRUE(head->ActiveSelf());
  EXPECT_EQ(d->object().Find("Shadow"), nullptr);
  EXPECT_NE(head->Find("Particle/SparkleParticle(Clone)"), nullptr);
  EXPECT_NE(head->Find("Particle/TornadoParticle(Clone)"), nullptr);
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_enemy_tornado"), 1);
  b.h.Step(12);
  EXPECT_GT(head->transform().Position().y, 1.0f) << "flung up";
  EXPECT_GT(head->transform().Position().x, -7.5f) << "away from the cat";
  const float yaw = head->transform().EulerAnglesWorld().y;
  b.h.Step();
  EXPECT_NEAR(WrapAngle(head->transform().EulerAnglesWorld().y - yaw), 1000.0f / 60, 0.01f);
  EXPECT_FALSE(b.cat().SpecialAttackTarget) << "no offers once fallen";
  EXPECT_EQ(Params::TargetCount, 1);

  Handle<MouseDaruma> alive(d);
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() != nullptr; }, 70));
  EXPECT_EQ(FindCoin()->Count, 5);
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 1);
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1) << "the coin counts in its place";
  b.h.StepSeconds(0.5);
  EXPECT_FALSE(alive);
  const int coins = Params::CoinCount;
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() == nullptr; }, 600)) << "the coin homes in";
  EXPECT_EQ(Params::CoinCount, coins + 5);
  EXPECT_EQ(Params::TargetCount, 0) << "released once";
}

// No glove: a paw hit costs 1, so hits in consecutive frames that leave points all count;
// the sixth knocks out the block, and every hit until the drop has ended is lost, for the
// combo too. A hit costing more than the block has left carries nothing over.
TEST_F(MouseDarumaTest, HitsThatLeavePointsCountAtOnceAndHitsDuringTheDropAreLost) {
  MouseDaruma* d = Spawn("MouseDarumaS", {5, 0, 0});
  for (int i = 1; i <= 5; ++i) {
    Hit(*d);
    EXPECT_EQ(d->Power, 6 - i);
    EXPECT_EQ(d->Mode, MouseDaruma::ModeType::Normal);
    EXPECT_EQ(d->DamageFlg, 0);
  }
  EXPECT_EQ(Params::ComboCheckCount, 5);
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 5);
  EXPECT_NE(d->object().Find("Particle/RingParticle(Clone)"), nullptr);
  EXPECT_NE(b.h.world().FindByName("SmokeParticle(Clone)"), nullptr);
  EXPECT_EQ(d->transform().Position(), vec3(5, 0, 0)) << "it stands";

  Hit(*d);
  ASSERT_EQ(d->PowerCnt, 4);
  const int combo = Params::ComboCheckCount;
  for (int frame = 0; frame < 14; ++frame) {  // 0.23 s
    Hit(*d);
    EXPECT_EQ(d->Power, 6) << "frame " << frame;
    EXPECT_EQ(d->DamageFlg, 0);
  }
  EXPECT_EQ(Params::ComboCheckCount, combo);
  b.h.StepSeconds(0.05);
  Hit(*d);
  EXPECT_EQ(d->Power, 5) << "the drop is over";

  Params::GloveNo = 15;  // 17 a hit
  Hit(*d);
  EXPECT_EQ(d->PowerCnt, 3);
  EXPECT_EQ(d->Power, 6);
}

// A hit it stands squashes the current block: out to 1.25 and back to 1 in 0.2 s, a body
// block keeping its depth, the head all round; the head's damage colour lasts until then. A
// hit during the squash stops it where it is; a hit during the pop-in stops the pop-in.
TEST_F(MouseDarumaTest, SquashOfTheCurrentBlockAndTweensStoppedByAHit) {
  MouseDaruma* d = Spawn("MouseDarumaS", {5, 0, 0});
  Transform& bottom = Block(*d, "mouse_daruma_body03")->transform();
  const float depth = bottom.LocalScale().z;
  Hit(*d);
  EXPECT_EQ(HeadMaterial(*d), d->MaterialD.get());
  b.h.StepSeconds(0.1);
  EXPECT_NEAR(bottom.LocalScale().x, 1.25f, 0.03f);
  EXPECT_NEAR(bottom.LocalScale().y, 1.25f, 0.03f);
  EXPECT_EQ(bottom.LocalScale().z, depth);
  b.h.StepSeconds(0.12);
  EXPECT_EQ(bottom.LocalScale(), vec3(1, 1, depth));
  EXPECT_EQ(HeadMaterial(*d), d->Material.get());

  // The second squash replaces the first: the colour comes back when the second ends.
  Hit(*d);
  b.h.StepSeconds(0.15);
  Hit(*d);
  EXPECT_EQ(tween::CountOn(d->object()), 1);
  b.h.StepSeconds(0.1);
  EXPECT_EQ(HeadMaterial(*d), d->MaterialD.get()) << "the first squash would have ended by now";
  b.h.StepSeconds(0.12);
  EXPECT_EQ(HeadMaterial(*d), d->Material.get());
  EXPECT_EQ(bottom.LocalScale(), vec3(1, 1, depth));

  // The head, with the body blocks gone.
  Params::GloveNo = 4;
  for (int k = 0; k < 4; ++k) {
    b.h.StepSeconds(0.3);
    Hit(*d);
  }
  ASSERT_EQ(d->PowerCnt, 1);
  b.h.StepSeconds(0.3);
  Params::GloveNo = -1;
  Hit(*d);
  b.h.StepSeconds(0.1);
  const vec3 head = Block(*d, "mouse_daruma_head")->transform().LocalScale();
  EXPECT_NEAR(head.x, 1.25f, 0.03f);
  EXPECT_NEAR(head.z, 1.25f, 0.03f) << "the head squashes all round";

  // During the pop-in.
  MouseDaruma* late = b.Spawn<MouseDaruma>("MouseDarumaM", {5, 0, 6});
  b.h.StepSeconds(0.2);
  Hit(*late);
  const vec3 reached = late->transform().LocalScale();
  EXPECT_GT(reached.x, 0.05f);
  b.h.StepSeconds(1);
  EXPECT_EQ(late->transform().LocalScale(), reached);
}

// Touching the tower never hurts; it keeps turning to the cat about the vertical only.
TEST_F(MouseDarumaTest, HarmlessToTouchAndFacingTheCat) {
  MouseDaruma* d = Spawn("MouseDarumaS", {-7, 0, 0});
  b.PlaceCat({-7, 0, 6});
  b.h.Step(2);
  EXPECT_NEAR(d->transform().EulerAnglesWorld().y, 0, 0.5f);
  b.PlaceCat({-7, 3, -6});
  b.h.Step(2);
  EXPECT_NEAR(d->transform().EulerAnglesWorld().y, 180, 0.5f);
  EXPECT_NEAR(d->transform().EulerAnglesWorld().x, 0, 1e-3f);

  b.PlaceCat({-9.5f, 0, 0}, 90);
  b.h.SetStick(1, 0);
  b.h.StepSeconds(1);
  b.h.SetStick(0, 0);
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal);
  EXPECT_LT(b.cat().transform().Position().x, -7.0f) << "the tower stops the cat";
  EXPECT_EQ(d->transform().Position(), vec3(-7, 0, 0));
}

}  // namespace
}  // namespace ps
