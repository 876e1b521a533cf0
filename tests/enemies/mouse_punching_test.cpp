// The punching mouse: pinned to its spot and facing the cat, a hit every frame if need be,
// the damage colour until its clip ends, and its end, flung and spinning, with its coin.
#include "enemies/mouse_punching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

class MousePunchingTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  MousePunching* Spawn(const char* name, const vec3& at) {
    MousePunching* p = b.Spawn<MousePunching>(name, at);
    b.h.StepSeconds(0.85);  // the pop-in
    return p;
  }
  const Material* BodyMaterial(const MousePunching& p) const {
    return p.object().Find("mouse_punching_001")->Get<MeshRenderer>()->SharedMaterial().get();
  }
  Coin* FindCoin() {
    Object* o = b.h.world().FindByName("Coin(Clone)");
    return o ? o->Get<Coin>() : nullptr;
  }

  test::EnemyBattle b;
};

// Pushed, it stays where it appeared; it turns about the vertical to face the cat wherever
// the cat goes; touching it never hurts the cat.
TEST_F(MousePunchingTest, PinnedFacingTheCatAndHarmless) {
  MousePunching* p = Spawn("MousePunchingS", {-7, 0, 0});
  const vec3 home = p->Position;
  EXPECT_EQ(home, vec3(-7, 0, 0));
  p->rig.body->AddForce(vec3(30, 20, 5), ForceMode::VelocityChange);
  b.h.Step(5);
  EXPECT_LT(glm::length(p->transform().Position() - home), 1e-4f);
  EXPECT_EQ(p->rig.body->Velocity(), vec3(0));

  b.PlaceCat({-7, 0, 6});
  b.h.Step(2);
  EXPECT_NEAR(p->transform().EulerAnglesWorld().y, 0, 0.5f);
  b.PlaceCat({-7, 2, -6});
  b.h.Step(2);
  EXPECT_NEAR(p->transform().EulerAnglesWorld().y, 180, 0.5f);
  EXPECT_NEAR(p->transform().EulerAnglesWorld().x, 0, 1e-3f) << "no pitch towards a cat above";

  // The cat walks into it and leans on it.
  b.PlaceCat({-9, 0, 0}, 90);
  b.h.SetStick(1, 0);
  b.h.StepSeconds(1);
  b.h.SetStick(0, 0);
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal);
  EXPECT_LT(glm::length(p->transform().Position() - home), 1e-4f);
  EXPECT_LT(b.cat().transform().Position().x, -7.0f) << "the cat did not get through it";
}

// Each hit ends in its own frame, so hits in consecutive frames all count; no glove: 10 paw
// hits knock out a small one. Its offers go on whatever its mode, until it is knocked out.
TEST_F(MousePunchingTest, HitsInConsecutiveFramesAllCount) {
  MousePunching* p = Spawn("MousePunchingS", {5, 0, 0});
  EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
  for (int i = 1; i <= 9; ++i) {
    p->DamageFlg = 1;
    b.h.Step();
    EXPECT_EQ(p->Power, 10 - i);
    EXPECT_EQ(p->Mode, MousePunching::ModeType::Normal);
    EXPECT_EQ(p->DamageFlg, 0);
    EXPECT_TRUE(b.cat().SpecialAttackTarget) << "it offered itself in the frame of the hit";
  }
  EXPECT_EQ(Params::ComboCheckCount, 9);
  EXPECT_TRUE(bar->Enable);
  EXPECT_FLOAT_EQ(bar->Slider->value, 0.1f);
  EXPECT_EQ(bar->Offset, vec3(0, 2, 0));
  EXPECT_EQ(b.h.OneShots("se_punching_damage"), 9);
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 9);
  EXPECT_EQ(b.h.world().FindByName("SmokeParticle(Clone)") != nullptr, true);
  EXPECT_NE(p->object().Find("Particle/RingParticle(Clone)"), nullptr);
  EXPECT_EQ(p->transform().Position(), vec3(5, 0, 0)) << "no knock-back while it stands";

  p->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(p->Power, 0);
  EXPECT_FALSE(bar->Enable);
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_enemy_tornado"), 1);
  EXPECT_TRUE(p->rig.body->UseGravity());
  EXPECT_NE(p->object().Find("Particle/SparkleParticle(Clone)"), nullptr);
  EXPECT_NE(p->object().Find("Particle/TornadoParticle(Clone)"), nullptr);
}

// The combo text and the health bar stand over it by its size: the text at (1 + 0.25 x size)
// x 2 + 0.4 above it, the bar at 2 x (1 + 0.25 x size).
TEST_F(MousePunchingTest, ComboTextAndBarHeightsBySize) {
  struct Case {
    const char* name;
    float text, bar;
  };
  const Case cases[] = {{"MousePunchingS", 2.4f, 2}, {"MousePunchingM", 2.9f, 2.5f}, {"MousePunchingL", 3.4f, 3}};
  Params::ComboCount = 5;  // the first paw hit already shows a text
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MousePunching* p = Spawn(c.name, {5, 0, 3});
    p->DamageFlg = 1;
    b.h.Step();
    std::vector<ComboText*> texts = b.h.Find("CanvasGame")->GetAllInChildren<ComboText>(true);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->ComboCount, 5 + Params::ComboCheckCount - 1);
    EXPECT_LT(glm::length(texts[0]->ComboPosition - vec3(5, c.text, 3)), 1e-4f);
    EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
    EXPECT_EQ(bar->Target.Get(), &p->object());
    EXPECT_LT(glm::length(bar->Offset - vec3(0, c.bar, 0)), 1e-5f);
    b.h.world().Destroy(&p->object());
    b.h.world().Destroy(&texts[0]->object());
    b.h.Step();
  }
}

// The damage colour lasts until the damage clip ends; nothing plays the wait clip again.
TEST_F(MousePunchingTest, DamageColourUntilTheClipEnds) {
  MousePunching* p = Spawn("MousePunchingM", {5, 0, 0});
  EXPECT_EQ(BodyMaterial(*p), p->Material.get());
  p->DamageFlg = 2;
  b.h.Step();
  EXPECT_EQ(p->Power, 39) << "a special hit without socks costs 1";
  EXPECT_EQ(Params::ComboCheckCount, 0) << "a special hit is no paw hit";
  EXPECT_EQ(BodyMaterial(*p), p->MaterialD.get());
  EXPECT_TRUE(p->rig.Playing("mouse_punching_damage"));
  b.h.StepSeconds(0.3);
  EXPECT_EQ(BodyMaterial(*p), p->MaterialD.get());
  b.h.StepSeconds(0.3);
  EXPECT_EQ(BodyMaterial(*p), p->Material.get());
  EXPECT_FALSE(p->rig.Playing("mouse_punching_wait"));
}

// Knocked out: flung up and away from the cat, spinning, no more offers, hits ignored; its
// coin (worth 2 for S) drops 1 s later, and it is gone 0.5 s after that.
TEST_F(MousePunchingTest, KnockedOutItIsFlungAndDropsItsCoin) {
  Params::GloveNo = 15;  // 17 a hit
  MousePunching* p = Spawn("MousePunchingS", {-5, 0, 0});
  EXPECT_EQ(Params::TargetCount, 1);
  p->DamageFlg = 1;
  b.h.Step();
  ASSERT_EQ(p->Power, 0);
  b.h.Step(12);
  EXPECT_GT(p->transform().Position().y, 0.8f);
  EXPECT_GT(p->transform().Position().x, -4.5f) << "away from the cat";
  EXPECT_FALSE(b.cat().SpecialAttackTarget);
  const float yaw = p->transform().EulerAnglesWorld().y;
  p->DamageFlg = 1;
  b.h.Step();
  EXPECT_NEAR(WrapAngle(p->transform().EulerAnglesWorld().y - yaw), 1000.0f / 60, 0.01f);
  EXPECT_EQ(Params::ComboCheckCount, 1) << "the later hit is ignored";

  Handle<MousePunching> alive(p);
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() != nullptr; }, 70));
  EXPECT_EQ(FindCoin()->Count, 2);
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1) << "the coin counts in its place";
  b.h.StepSeconds(0.5);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace ps
