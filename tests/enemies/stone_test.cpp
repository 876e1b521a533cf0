// Stones against the real cat in the game scene: the hits each type and size takes to break,
// the guard of its first 0.3 s and of the hit before, its hop straight up, and what a break
// leaves: the coin in the same step as the stone leaves the targets.
#include "enemies/stone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "core/params.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

class StoneTest : public ::testing::Test {
 protected:
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  // A stone that has landed and is past its guard.
  Stone* Settled(const std::string& name, const vec3& at) {
    Stone* s = b.Spawn<Stone>(name, at);
    b.h.StepSeconds(3);
    return s;
  }
  std::vector<Coin*> Coins() {
    std::vector<Coin*> out;
    for (Object* o : b.h.world().AllObjects())
      if (!o->IsDestroyed() && o->Name() == "Coin(Clone)") out.push_back(o->Get<Coin>());
    return out;
  }

  test::EnemyBattle b;
};

// No glove: a paw hit costs 1, so a stone takes as many hits as it has points; it breaks on
// the last one and pays 10 x (type + 1) coins times the size's coin factor.
TEST_F(StoneTest, HitsToBreakByTypeAndSize) {
  struct Case {
    const char* name;
    int hits, coin;
    float bar_height;
  };
  const Case cases[] = {{"StoneAS", 2, 10, 2.6f},     {"StoneBS", 4, 20, 2.3f},
                        {"StoneCS", 6, 30, 2.6f},     {"StoneDS", 8, 40, 2.2f},
                        {"StoneAM", 8, 20, 3.25f},    {"StoneCM", 24, 60, 3.25f},
                        {"StoneBL", 32, 60, 3.45f},   {"StoneDL", 64, 120, 3.3f}};
  EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Coin* coin : Coins()) b.h.world().Destroy(&coin->object());
    Params::SetTargetCount(0);
    Stone* s = Settled(c.name, {5, 0, 0});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->object().Name(), std::string(c.name) + "(Clone)");
    EXPECT_EQ(s->PowerValue, static_cast<float>(c.hits));
    EXPECT_EQ(s->Coin, c.coin);
    EXPECT_EQ(Params::TargetCount, 1);
    Handle<Stone> alive(s);
    int hits = 0;
    while (alive && hits < 100) {
      s->DamageFlg = 1;
      b.h.Step();  // taken
      ++hits;
      if (s->Power > 0) {
        EXPECT_TRUE(bar->Enable);
        EXPECT_EQ(bar->Target.Get(), &s->object());
        EXPECT_LT(glm::length(bar->Offset - vec3(0, c.bar_height, 0)), 1e-4f);
        EXPECT_FLOAT_EQ(bar->Slider->value, s->Power / s->PowerValue);
        EXPECT_TRUE(Coins().empty());
      }
      b.h.Step();  // its 0.01 s are over
    }
    EXPECT_EQ(hits, c.hits);
    ASSERT_EQ(Coins().size(), 1u);
    EXPECT_EQ(Coins()[0]->Count, c.coin);
    EXPECT_EQ(Params::TargetCount, 0) << "the stone left as its coin was made";
    b.h.Step();
    EXPECT_EQ(Params::TargetCount, 1) << "the coin counts itself";
  }
}

// The first 0.3 s after it appears, and the 0.01 s of the hit before, no hit counts: it costs
// nothing and does not count into the combo. One at exactly 0.3 s counts.
TEST_F(StoneTest, NoDamageInsideItsInvulnerableTime) {
  Stone* s = b.Spawn<Stone>("StoneBS", {5, 0, 0});
  b.h.Step();  // appeared: 1/60 s
  EXPECT_EQ(Params::TargetCount, 1);
  for (int frame = 2; frame <= 17; ++frame) {
    s->DamageFlg = frame % 2 ? 1 : 2;
    b.h.Step();
    EXPECT_EQ(s->DamageFlg, 0) << "dropped in frame " << frame;
  }
  EXPECT_EQ(s->Power, 4);
  EXPECT_EQ(s->Mode, Stone::ModeType::Normal);
  EXPECT_EQ(Params::ComboCheckCount, 0);
  EXPECT_EQ(b.h.OneShots("se_stone_damage"), 0);

  s->DamageFlg = 1;
  b.h.Step();  // frame 18: 0.3 s
  EXPECT_EQ(s->Power, 3);
  EXPECT_EQ(s->Mode, Stone::ModeType::Damage);
  EXPECT_EQ(Params::ComboCheckCount, 1);
  EXPECT_EQ(b.h.OneShots("se_stone_damage"), 1);

  // Still in the 0.01 s of that hit: the next one is lost.
  s->DamageFlg = 2;
  b.h.Step();
  EXPECT_EQ(s->Power, 3);
  EXPECT_EQ(s->Mode, Stone::ModeType::Normal);
  EXPECT_EQ(s->DamageFlg, 0);
  EXPECT_NE(b.h.world().FindByName("RingParticle(Clone)"), nullptr);
  EXPECT_NE(b.h.world().FindByName("SmokeParticle(Clone)"), nullptr);

  s->DamageFlg = 2;
  b.h.Step();
  EXPECT_EQ(s->Power, 2) << "a special hit without socks costs 1";
  EXPECT_EQ(Params::ComboCheckCount, 1) << "and counts no combo";
}

// It hops straight up as it appears (type A higher than the others) and falls back; pushes
// never move it sideways, pitch and roll stay 0, and it offers itself in every mode.
TEST_F(StoneTest, HopsStraightUpAndStaysPut) {
  Stone* a = b.Spawn<Stone>("StoneAS", {0, 0, -4});
  Stone* d = b.Spawn<Stone>("StoneDS", {0, 0, 4});
  b.h.Step();
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 2);
  float top_a = 0, top_d = 0;
  for (int i = 0; i < 120; ++i) {
    b.h.Step();
    top_a = std::max(top_a, a->transform().Position().y);
    top_d = std::max(top_d, d->transform().Position().y);
  }
  EXPECT_GT(top_a, 2.5f);
  EXPECT_GT(top_d, 1.0f);
  EXPECT_GT(top_a, top_d + 1.0f) << "type A hops higher";
  b.h.StepSeconds(2);
  EXPECT_NEAR(a->transform().Position().y, 0, 0.05f) << "back on the floor";

  a->rig.body->AddForce(vec3(20, 0, 15), ForceMode::VelocityChange);
  b.h.Step(10);
  EXPECT_LT(std::abs(a->transform().Position().x), 1e-3f);
  EXPECT_LT(std::abs(a->transform().Position().z + 4), 1e-3f);
  a->transform().SetEulerAngles(vec3(20, 30, -10));
  b.h.Step();
  EXPECT_NEAR(a->transform().EulerAnglesWorld().x, 0, 1e-3f);
  EXPECT_NEAR(a->transform().EulerAnglesWorld().z, 0, 1e-3f);
  EXPECT_NEAR(a->transform().EulerAnglesWorld().y, 30, 1e-3f);

  // The cat walks into it: nothing hurts.
  b.PlaceCat({-2, 0, -4}, 90);
  b.h.SetStick(1, 0);
  b.h.StepSeconds(1);
  b.h.SetStick(0, 0);
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal);
  EXPECT_LT(std::abs(a->transform().Position().x), 1e-3f);

  // Lock-on offers in Normal and in Damage.
  b.PlaceCat({-10, 0, 0}, 90);
  b.h.world().Destroy(&d->object());
  b.h.Step();
  EXPECT_TRUE(b.cat().SpecialAttackTarget);
  a->DamageFlg = 1;
  b.h.Step();
  ASSERT_EQ(a->Mode, Stone::ModeType::Damage);
  EXPECT_TRUE(b.cat().SpecialAttackTarget);
}

// The break: bar gone, its sound, the shadow gone; 0.01 s later the ring and smoke at its
// size, the coin at "Particle", the stone out of the targets and gone in that same step.
TEST_F(StoneTest, BreaksForItsCoinAtOnce) {
  Params::GloveNo = 2;  // 4 a hit
  Params::ComboCount = 3;
  Stone* s = Settled("StoneCL", {4, 0, 2});
  ASSERT_EQ(s->transform().LocalScale(), vec3(1.5f));
  EXPECT_EQ(Params::TargetCount, 1);
  EnemyPower* bar = b.h.Get<EnemyPower>("EnemyPower");
  const vec3 anchor = s->rig.AnchorPosition();
  // 48 points: twelve hits.
  for (int i = 0; i < 11; ++i) {
    s->DamageFlg = 1;
    b.h.Step(2);
  }
  ASSERT_EQ(s->Power, 4);
  std::vector<ComboText*> texts = b.h.Find("CanvasGame")->GetAllInChildren<ComboText>(true);
  ASSERT_FALSE(texts.empty());
  EXPECT_LT(glm::length(texts.back()->ComboPosition - (s->transform().Position() + vec3(0, 2.6f * 1.5f + 0.4f, 0))),
            1e-3f);
  Handle<Stone> alive(s);
  s->DamageFlg = 1;
  b.h.Step();
  EXPECT_EQ(s->Power, 0);
  EXPECT_FALSE(bar->Enable);
  EXPECT_EQ(b.h.OneShots("se_stone_die"), 1);
  EXPECT_EQ(s->object().Find("Shadow"), nullptr);
  EXPECT_TRUE(Coins().empty());
  EXPECT_EQ(Params::TargetCount, 1);
  const int enters = b.h.OneShots("se_object_enter");
  b.h.Step();
  EXPECT_FALSE(alive) << "broken at once: no spin, no drop";
  ASSERT_EQ(Coins().size(), 1u);
  EXPECT_EQ(Coins()[0]->Count, 90);
  EXPECT_EQ(Params::TargetCount, 0) << "left in the step its coin was made";
  EXPECT_EQ(b.h.OneShots("se_object_enter"), enters + 1);
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1) << "the coin counts itself";
  bool big_smoke = false;
  for (Object* o : b.h.world().AllObjects())
    if (o->Name() == "InitSmokeParticle(Clone)" && o->transform().LocalScale() == vec3(1.5f) &&
        glm::length(o->transform().Position() - anchor) < 0.1f)
      big_smoke = true;
  EXPECT_TRUE(big_smoke) << "the break's smoke at its size, at \"Particle\"";
}

}  // namespace
}  // namespace ps
