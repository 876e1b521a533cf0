// The walking mouse against the real cat in the game scene: its life from appearing to the
// coin it leaves, the two kinds of hit, the hits it cannot take, the combo texts, and what
// its body does to the cat.
#include "enemies/mouse_zaco.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "battle/floating_text.h"
#include "battle/joybutton.h"
#include "core/params.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "support/enemy_battle.h"

namespace ps {
namespace {

float Flat(const vec3& a, const vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

class MouseZacoTest : public ::testing::Test {
 protected:
  // The cat at the room's left, facing +x along z = 0.
  void SetUp() override { b.PlaceCat({-10, 0, 0}, 90); }

  vec3 CatAt() const { return b.cat().transform().Position(); }
  float ToCat(const MouseZaco& m) const { return Flat(m.transform().Position(), CatAt()); }
  // Steps until the mouse has walked into the cat's reach.
  void WaitUntilNear(const MouseZaco& m, float reach = 2.0f) {
    ASSERT_TRUE(b.h.StepUntil([&] { return ToCat(m) <= reach; }, 600)) << "it never came";
  }
  const Material* BodyMaterial(const MouseZaco& m) const {
    return m.object().Find("mouse_zaco_001")->Get<MeshRenderer>()->SharedMaterial().get();
  }
  EnemyPower& Bar() { return *b.h.Get<EnemyPower>("EnemyPower"); }
  std::vector<ComboText*> ComboTexts() {
    return b.h.Find("CanvasGame")->GetAllInChildren<ComboText>(true);
  }
  Coin* FindCoin() {
    Object* o = b.h.world().FindByName("Coin(Clone)");
    return o ? o->Get<Coin>() : nullptr;
  }

  test::EnemyBattle b;
};

// One walking mouse from its spawn to its coin: it appears and grows, offers itself, walks
// at the cat, is hit and knocked back, spins, walks again, is knocked out, drops its coin
// and leaves the targets; the coin then counts until the cat picks it up.
TEST_F(MouseZacoTest, StatesInOrderFromSpawnToTargetReleased) {
  // Spawn.
  MouseZaco* m = b.Spawn<MouseZaco>("MouseZacoS", {-4, 0, 0});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->object().Name(), "MouseZacoS(Clone)");
  EXPECT_EQ(Params::TargetCount, 0) << "it counts itself at its start step, not before";
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1);
  EXPECT_EQ(m->Power, 2);
  EXPECT_EQ(m->DamageFlg, 0);
  EXPECT_EQ(m->Mode, MouseZaco::ModeType::Normal);
  EXPECT_LT(m->transform().LocalScale().x, 0.2f) << "the pop-in starts from nothing";
  EXPECT_NEAR(m->transform().EulerAnglesWorld().y, 270, 0.5f) << "it faces the cat";
  Object* smoke = b.h.world().FindByName("InitSmokeParticle(Clone)");
  ASSERT_NE(smoke, nullptr);
  EXPECT_LT(glm::length(smoke->transform().Position() - vec3(-4, 0.7f, 0)), 1e-3f)
      << "at \"Particle\" as it was before the pop-in";
  EXPECT_TRUE(m->rig.Playing("mouse_zaco_walk"));
  EXPECT_EQ(BodyMaterial(*m), m->Material.get());

  // Appearing: 0.8 s on the spot, offering itself for lock-on all the while.
  const vec3 start = m->transform().Position();
  b.h.StepSeconds(0.75);
  EXPECT_LT(Flat(m->transform().Position(), start), 1e-4f);
  EXPECT_TRUE(b.cat().SpecialAttackTarget);
  EXPECT_NEAR(b.cat().SpecialAttackPosition.x, -4, 1e-3f);
  b.h.StepSeconds(0.1);
  EXPECT_EQ(m->transform().LocalScale(), vec3(1)) << "grown to its size";

  // Approach: 3 units a second, straight at the cat.
  float d0 = ToCat(*m);
  b.h.StepSeconds(0.5);
  EXPECT_NEAR(d0 - ToCat(*m), 1.5f, 0.1f);
  EXPECT_NEAR(m->transform().Position().z, 0, 1e-3f);

  // Hit: the cat's paw, once the mouse is near.
  WaitUntilNear(*m);
  b.Press();
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseZaco::ModeType::Damage; }, 10));
  EXPECT_EQ(m->DamageFlg, 1) << "kept until the damage routine ends";
  EXPECT_EQ(m->Power, 1) << "no glove: a paw hit costs 1";
  EXPECT_EQ(Params::ComboCheckCount, 1);
  EXPECT_EQ(BodyMaterial(*m), m->MaterialD.get());
  EXPECT_TRUE(m->rig.Playing("mouse_zaco_damage"));
  EXPECT_TRUE(Bar().Enable);
  EXPECT_EQ(Bar().Target.Get(), &m->object());
  EXPECT_EQ(Bar().Offset, vec3(0, 2, 0));
  EXPECT_FLOAT_EQ(Bar().Slider->value, 0.5f);
  EXPECT_EQ(b.h.OneShots("se_enemy_damage"), 1);
  EXPECT_EQ(b.h.OneShots("se_enemy_tornado"), 1);
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 1);
  EXPECT_NE(b.h.world().FindByName("SmokeParticle(Clone)"), nullptr);
  EXPECT_NE(m->object().Find("Particle/TornadoParticle(Clone)"), nullptr);

  // Knock-back: up and away from the cat, spinning at 1000 degrees a second.
  const float hit_distance = ToCat(*m);
  float top = 0;
  for (int i = 0; i < 20; ++i) {
    const float yaw = m->transform().EulerAnglesWorld().y;
    b.h.Step();
    EXPECT_NEAR(WrapAngle(m->transform().EulerAnglesWorld().y - yaw), 1000.0f / 60, 0.01f);
    EXPECT_NEAR(m->transform().EulerAnglesWorld().x, 0, 1e-3f);
    top = std::max(top, m->transform().Position().y);
  }
  EXPECT_GT(top, 1.0f);
  EXPECT_GT(ToCat(*m), hit_distance + 1.5f);
  EXPECT_FALSE(b.cat().SpecialAttackTarget) << "no lock-on offer while it spins";

  // The combo settlement of the window: one hit.
  EXPECT_EQ(Params::ComboCount, 1);

  // 1 s after the hit it walks again, in its own colour.
  b.h.StepSeconds(0.7);
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseZaco::ModeType::Normal; }, 30));
  EXPECT_EQ(m->DamageFlg, 0);
  EXPECT_EQ(BodyMaterial(*m), m->Material.get());
  EXPECT_TRUE(m->rig.Playing("mouse_zaco_walk"));

  // Death: the second hit.
  WaitUntilNear(*m);
  b.Press();
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseZaco::ModeType::Damage; }, 10));
  EXPECT_EQ(m->Power, 0);
  EXPECT_FALSE(Bar().Enable) << "the bar followed this mouse and goes";
  EXPECT_EQ(b.h.OneShots("se_mouse_die"), 1);
  EXPECT_EQ(b.h.OneShots("se_mouse_damage"), 1);
  b.h.Step();
  EXPECT_EQ(m->object().Find("Shadow"), nullptr);
  EXPECT_NE(m->object().Find("Particle/SparkleParticle(Clone)"), nullptr);
  EXPECT_EQ(Params::TargetCount, 1) << "it still counts while it spins";
  EXPECT_EQ(FindCoin(), nullptr);

  // Coins: 1 s after the fatal hit.
  Handle<MouseZaco> alive(m);
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() != nullptr; }, 70));
  Coin* coin = FindCoin();
  EXPECT_EQ(coin->Count, 1);
  EXPECT_EQ(b.h.OneShots("se_object_enter"), 1);
  EXPECT_LT(m->transform().Position().y, -90) << "dropped out of sight";
  b.h.Step();
  EXPECT_EQ(Params::TargetCount, 1) << "the mouse has left; its coin counts instead";
  b.h.StepSeconds(0.5);
  EXPECT_FALSE(alive) << "gone 0.5 s after its coin";

  // Target released: the cat picks up the coin and nothing counts any more.
  const int coins = Params::CoinCount;
  ASSERT_TRUE(b.h.StepUntil([&] { return FindCoin() == nullptr; }, 600)) << "the coin homes in";
  EXPECT_EQ(Params::CoinCount, coins + 1);
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::ComboCount, 2);
}

// What one hit costs and counts, by its kind and the cat's equipment. The flag is written as
// the cat's volumes write it.
TEST_F(MouseZacoTest, PawAndSpecialHitsCostByEquipment) {
  struct Case {
    const char* what;
    const char* name;
    int flag, glove, boots;
    float power_left;
    int combo_check;
  };
  const Case cases[] = {
      {"paw, no glove", "MouseZacoS", 1, -1, -1, 1, 1},
      {"paw, glove 0 knocks out an S", "MouseZacoS", 1, 0, -1, 0, 1},
      {"paw, glove 15 on an L", "MouseZacoL", 1, 15, -1, 0, 1},
      {"paw, glove 3 on an M", "MouseZacoM", 1, 3, 9, 3, 1},
      {"special, no socks", "MouseZacoM", 2, 15, -1, 7, 0},
      {"special, socks 4", "MouseZacoL", 2, -1, 4, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Params::GloveNo = c.glove;
    Params::BootsNo = c.boots;
    Params::ComboCheckCount = 0;
    MouseZaco* m = b.Spawn<MouseZaco>(c.name, {10, 0, 8});
    b.h.Step();
    m->DamageFlg = c.flag;
    b.h.Step();
    EXPECT_EQ(m->Mode, MouseZaco::ModeType::Damage);
    EXPECT_EQ(m->Power, c.power_left);
    EXPECT_EQ(Params::ComboCheckCount, c.combo_check);
    EXPECT_TRUE(ComboTexts().empty()) << "no text for the first hit of a combo, none for a special";
    b.h.world().Destroy(&m->object());
    b.h.Step();
  }
}

// A hit that comes while the mouse spins is lost: it costs nothing and does not count.
TEST_F(MouseZacoTest, AHitWhileDamagedIsLost) {
  MouseZaco* m = b.Spawn<MouseZaco>("MouseZacoL", {10, 0, 8});
  b.h.Step();
  m->DamageFlg = 1;
  b.h.Step();
  ASSERT_EQ(m->Power, 15);
  for (double t = 0; t < 0.9; t += 0.1) {
    m->DamageFlg = 2;
    b.h.StepSeconds(0.1);
  }
  EXPECT_EQ(m->Power, 15);
  EXPECT_EQ(Params::ComboCheckCount, 1);
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseZaco::ModeType::Normal; }, 30));
  EXPECT_EQ(m->DamageFlg, 0) << "the routine's end clears what came meanwhile";
  b.h.Step(2);
  EXPECT_EQ(m->Power, 15);
}

// The combo text shows from the second paw hit of a combo on, over the mouse.
TEST_F(MouseZacoTest, ComboTextsFromTheSecondHitOfACombo) {
  struct Case {
    int combo_count, check_before;
    bool shown;
    int number;
  };
  const Case cases[] = {{0, 0, false, 0}, {0, 1, true, 1}, {5, 0, true, 5}, {3, 4, true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("combo " + std::to_string(c.combo_count) + ", hits " + std::to_string(c.check_before));
    Params::ComboCount = c.combo_count;
    Params::ComboCheckCount = c.check_before;
    MouseZaco* m = b.Spawn<MouseZaco>("MouseZacoM", {10, 0, 8});
    b.h.StepSeconds(1);
    m->DamageFlg = 1;
    b.h.Step();
    std::vector<ComboText*> texts = ComboTexts();
    ASSERT_EQ(texts.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(texts[0]->ComboCount, c.number);
      const vec3 want = m->transform().Position() + vec3(0, 1.25f, 0);
      EXPECT_LT(glm::length(texts[0]->ComboPosition - want), 1e-3f);
      EXPECT_EQ(texts[0]->object().Parent(), b.h.Find("CanvasGame"));
    }
    b.h.world().Destroy(&m->object());
    for (ComboText* t : texts) b.h.world().Destroy(&t->object());
    b.h.Step();
  }
}

// Two mice hit in one paw window are settled together when the window closes.
TEST_F(MouseZacoTest, TwoMiceInOneWindowCountInOneSettlement) {
  Params::ComboCount = 9;
  const int charges = Params::AttackPowerCount;
  // Side by side just in front of the cat, still in their first 0.8 s.
  MouseZaco* a = b.Spawn<MouseZaco>("MouseZacoM", {-8.6f, 0, -0.5f});
  MouseZaco* c = b.Spawn<MouseZaco>("MouseZacoM", {-8.6f, 0, 0.5f});
  b.h.Step();
  b.Press();
  b.h.Step();
  EXPECT_EQ(a->Mode, MouseZaco::ModeType::Damage);
  EXPECT_EQ(c->Mode, MouseZaco::ModeType::Damage);
  EXPECT_EQ(Params::ComboCheckCount, 2);
  EXPECT_EQ(Params::ComboCount, 9) << "not before the window closes";
  EXPECT_EQ(ComboTexts().size(), 2u);
  b.h.StepSeconds(0.25);
  EXPECT_EQ(Params::ComboCount, 11);
  EXPECT_EQ(Params::AttackPowerCount, charges + 1) << "the settlement landed on 11: one charge";
}

// The cat's charged dash at a walking mouse: the real special hit volume writes a special
// hit, which costs the socks' number + 2, is no paw hit (no combo step, no text) and knocks
// the mouse up like a paw does.
TEST_F(MouseZacoTest, TheCatsDashHitsItAsASpecialHit) {
  Params::AttackPowerCount = 1;
  Params::BootsNo = 3;   // 5 a special hit
  Params::GloveNo = 15;  // a paw hit would knock it out
  MouseZaco* m = b.Spawn<MouseZaco>("MouseZacoM", {5, 0, 0});  // 8 hit points
  b.h.SetAttackHeld(true);
  ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Joybutton->AttackPower == 1; }, 200));
  b.h.Step();
  b.h.SetAttackHeld(false);
  ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Special; }, 3))
      << "the cat locked on to the mouse and fired";
  EXPECT_EQ(Params::AttackPowerCount, 0);
  EXPECT_EQ(m->Mode, MouseZaco::ModeType::Normal) << "it was still coming";
  ASSERT_TRUE(b.h.StepUntil([&] { return m->Mode == MouseZaco::ModeType::Damage; }, 60))
      << "the dash reached it";
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Special);
  EXPECT_EQ(m->DamageFlg, 2);
  EXPECT_EQ(m->Power, 3);
  EXPECT_EQ(Params::ComboCheckCount, 0);
  EXPECT_TRUE(ComboTexts().empty());
  float top = 0;
  for (int i = 0; i < 20; ++i, b.h.Step()) top = std::max(top, m->transform().Position().y);
  EXPECT_GT(top, 1.0f) << "knocked up";
  EXPECT_NE(b.cat().Mode, Cat::ModeType::Damage) << "touched during its dash, the cat is not hurt";
}

// A walking mouse's body knocks the cat out, except while the mouse spins.
TEST_F(MouseZacoTest, ItsBodyHurtsTheCatUnlessItSpins) {
  MouseZaco* m = b.Spawn<MouseZaco>("MouseZacoS", {-7, 0, 0});
  b.h.StepSeconds(0.8);
  m->DamageFlg = 2;  // spinning from now on for 1 s
  b.h.Step();
  m->transform().SetPosition({-9.2f, 0, 0});
  b.h.Step(3);
  EXPECT_EQ(b.cat().Mode, Cat::ModeType::Normal) << "harmless while it spins";
  b.h.world().Destroy(&m->object());

  MouseZaco* walker = b.Spawn<MouseZaco>("MouseZacoS", {-6, 0, 0});
  ASSERT_TRUE(b.h.StepUntil([&] { return b.cat().Mode == Cat::ModeType::Damage; }, 300))
      << "a walking mouse touching the cat knocks it out";
  EXPECT_EQ(walker->Mode, MouseZaco::ModeType::Normal);
  EXPECT_EQ(b.cat().Power, 0);
}

}  // namespace
}  // namespace ps
