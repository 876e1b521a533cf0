// A coin's life: the pop-up, homing and spin, the pick-up with its text and effect, the fade
// of a coin left lying, and the target count it holds meanwhile.
#include "battle/coin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/floating_text.h"
#include "core/params.h"
#include "display_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "support/cat_fixture.h"

namespace ps {
namespace {

class CoinTest : public test::DisplayTest {
 protected:
  // A coin dropped at `at`; its value is set as a creator does, right after the copy.
  Coin* Drop(vec3 at, std::optional<int> count) {
    Object* o = h.Instantiate("Prefabs/Game/Coin");
    if (!o) return nullptr;
    o->transform().SetPosition(at);
    Coin* c = o->Get<Coin>();
    if (count) c->Count = *count;
    return c;
  }
  Object* Cat() { return h.Find("Cat"); }
  float FlatDistanceToCat(const Coin& c) {
    vec3 d = Cat()->transform().Position() - c.transform().Position();
    return std::hypot(d.x, d.z);
  }
  std::vector<CoinText*> CoinTexts() { return Canvas()->GetAllInChildren<CoinText>(true); }
};

TEST_F(CoinTest, PopsUpHomesAndSpinsWhileCountingAsATarget) {
  Params::SetTargetCount(3);  // three enemies still up
  Coin* coin = Drop({0, 0, 4}, 8);
  ASSERT_NE(coin, nullptr);
  Handle<Coin> alive(coin);
  h.Step();
  EXPECT_EQ(Params::TargetCount, 4);
  EXPECT_FLOAT_EQ(coin->transform().LocalScale().x, 1.32f);
  EXPECT_EQ(coin->Mode, Coin::ModeType::Normal);

  // The pop-up: a velocity change of 10 along its up axis, mostly upwards.
  float top = 0;
  for (int i = 0; i < 60; ++i) {
    h.Step();
    top = std::max(top, coin->transform().Position().y);
  }
  EXPECT_GT(top, 3.0f) << "it pops up out of the enemy";

  // Homing: 2 units a second straight at the cat (about 8 units away), spinning about the
  // vertical at its angle speed. Wait until it has landed.
  h.StepSeconds(1.5);
  const float d0 = FlatDistanceToCat(*coin);
  float y0 = coin->transform().LocalEulerAngles().y;
  h.Step();
  const float y1 = coin->transform().LocalEulerAngles().y;
  EXPECT_NEAR(WrapAngle(y1 - y0), 180.0f / 60, 1e-3f);
  EXPECT_EQ(coin->transform().LocalEulerAngles().x, 0);
  EXPECT_EQ(coin->transform().LocalEulerAngles().z, 0);
  h.StepSeconds(1);
  EXPECT_NEAR(d0 - FlatDistanceToCat(*coin), 2.0f, 0.15f);
  EXPECT_TRUE(alive);
  EXPECT_EQ(Params::TargetCount, 4);
}

TEST_F(CoinTest, PickUpCreditsShowsItsValueAndLeavesOnce) {
  struct Case {
    std::optional<int> count;  // none: the template's value
    int credited;
    float scale;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1.04f}, Case{25, 25, 2}, Case{38, 38, 2.5f},
                        Case{std::nullopt, 50, 2.5f}}) {
    SCOPED_TRACE(c.count ? std::to_string(*c.count) : "template value");
    Params::SetTargetCount(0);
    Params::CoinCount = 100;
    Params::CoinShowCount = 100;
    Coin* coin = Drop({0, 0, 2}, c.count);
    ASSERT_NE(coin, nullptr);
    Handle<Object> obj(&coin->object());
    h.Step(30);
    EXPECT_FLOAT_EQ(coin->transform().LocalScale().y, c.scale);
    EXPECT_EQ(Params::TargetCount, 1);

    coin->DamageFlg = true;  // what the cat's contact does
    // The homing of the pick-up frame moves it at most a thirtieth of a unit.
    const vec3 at = coin->transform().Position();
    const vec3 point = coin->object().Find("Particle")->transform().Position();
    h.Step();
    EXPECT_FALSE(obj) << "gone at the end of the pick-up frame";
    EXPECT_EQ(Params::CoinCount, 100 + c.credited);
    EXPECT_EQ(Params::CoinStatus, Params::CoinStatusType::Add);
    EXPECT_EQ(Params::TargetCount, 0);

    // Its value floats up from just above it, under the battle canvas.
    auto texts = CoinTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->CoinCount, std::to_string(c.credited));
    EXPECT_LT(Distance(texts[0]->CoinPosition, at + vec3(0, c.scale, 0)), 0.05f);
    // The effect appears at its child "Particle", at the top of the scene and unturned.
    Object* effect = h.world().FindByName("CoinParticle(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), nullptr);
    EXPECT_LT(Distance(effect->transform().Position(), point), 0.05f);
    EXPECT_EQ(effect->transform().Rotation(), kIdentity);

    h.Step(120);  // the text and the effect remove themselves
    EXPECT_TRUE(CoinTexts().empty());
    EXPECT_EQ(h.world().FindByName("CoinParticle(Clone)"), nullptr);
    EXPECT_EQ(Params::TargetCount, 0);
  }
}

TEST_F(CoinTest, LeftLyingFadesFromThreeSecondsAndVanishesOnce) {
  Params::SetTargetCount(2);
  Coin* coin = Drop({6, 0, 6}, 4);
  Handle<Object> obj(&coin->object());
  Handle<MeshRenderer> renderer(coin->object().Find("Coin")->Get<MeshRenderer>());
  auto alpha = [&] { return renderer->DrawMaterial()->color.a; };
  const double t0 = h.world().Time();
  h.Step();
  EXPECT_EQ(Params::TargetCount, 3);

  float last = 1;
  double faded_from = -1, gone_at = -1;
  std::vector<int> counts;
  while (h.world().Time() - t0 < 12) {
    h.Step();
    counts.push_back(Params::TargetCount);
    if (!obj) {
      gone_at = h.world().Time() - t0;
      break;
    }
    float a = alpha();
    EXPECT_LE(a, last) << "the alpha only falls";
    if (a < 1 && faded_from < 0) faded_from = h.world().Time() - t0;
    last = a;
  }
  // The first step below 1 comes one wait of 0.05 s after the fade begins at 3 s.
  EXPECT_GE(faded_from, 3.05 - 1e-6);
  EXPECT_LT(faded_from, 3.05 + 3.0 / 60);
  // 102 waits that each end at the first frame with enough time: 8.05 s at the earliest.
  EXPECT_GE(gone_at, 8.05 - 1e-6);
  EXPECT_LT(gone_at, 8.05 + 102.0 / 60);
  EXPECT_LT(last, 0.02f);
  // It held its target until it vanished, and let go exactly once.
  counts.pop_back();
  for (int n : counts) EXPECT_EQ(n, 3);
  EXPECT_EQ(Params::TargetCount, 2);
  h.Step(60);
  EXPECT_EQ(Params::TargetCount, 2);
}

TEST_F(CoinTest, PickedUpInTheFrameItsFadeEndsIsCreditedAndLeavesOnce) {
  // At 20 frames a second every wait of the fade is one frame, so a coin's life in frames
  // does not depend on when it was made: a first coin shows how long the second lives.
  h.world().SetFixedDelta(0.05);
  Handle<Object> first(&Drop({5, 0, 5}, 3)->object());
  h.Step();
  const std::uint64_t made_first = h.world().FrameCount();
  while (first) h.Step();
  const std::uint64_t life = h.world().FrameCount() - made_first;

  Params::SetTargetCount(0);
  Params::CoinCount = 0;
  Coin* b = Drop({5, 0, 5}, 9);
  Handle<Object> second(&b->object());
  Handle<MeshRenderer> renderer(b->object().Find("Coin")->Get<MeshRenderer>());
  h.Step();
  const std::uint64_t made = h.world().FrameCount();
  EXPECT_EQ(Params::TargetCount, 1);
  while (h.world().FrameCount() < made + life - 1) {
    ASSERT_TRUE(second);
    h.Step();
  }
  ASSERT_TRUE(second);
  EXPECT_LT(renderer->DrawMaterial()->color.a, 1e-4f) << "the fade's last value shows";
  b->DamageFlg = true;
  h.Step();  // the pick-up and the end of the fade fall into this frame
  EXPECT_FALSE(second);
  EXPECT_EQ(Params::CoinCount, 9);
  EXPECT_EQ(Params::TargetCount, 0);
}

TEST_F(CoinTest, StandsStillWhilePaused) {
  Coin* coin = Drop({0, 0, 3}, 5);
  Handle<Object> obj(&coin->object());
  h.StepSeconds(2.5);  // landed, homing, not yet fading
  World::SetTimeScale(0);
  const vec3 p = coin->transform().Position();
  const quat q = coin->transform().Rotation();
  h.Step(600);  // ten seconds of real frames
  EXPECT_EQ(coin->transform().Position(), p);
  EXPECT_EQ(coin->transform().Rotation(), q);
  EXPECT_TRUE(obj) << "its fade waits stand still";
  EXPECT_EQ(coin->object().Find("Coin")->Get<MeshRenderer>()->DrawMaterial()->color.a, 1);
  World::SetTimeScale(1);
  h.StepSeconds(0.6);
  EXPECT_LT(coin->object().Find("Coin")->Get<MeshRenderer>()->DrawMaterial()->color.a, 1);
  EXPECT_NE(coin->transform().Position(), p);
}

TEST_F(CoinTest, FadesItsOwnMaterialOnly) {
  Coin* early = Drop({-3, 0, 3}, 1);
  h.StepSeconds(2);
  Coin* late = Drop({3, 0, 3}, 1);
  h.StepSeconds(1.6);
  auto alpha = [](Coin* c) {
    return c->object().Find("Coin")->Get<MeshRenderer>()->DrawMaterial()->color.a;
  };
  EXPECT_LT(alpha(early), 1);
  EXPECT_EQ(alpha(late), 1);
}

// With the battle cat itself: the coin offers itself as a lock-on target and the cat's body
// picks it up on contact.
TEST(CoinWithTheCatTest, OffersItselfAndIsPickedUpByTheCatsBody) {
  test::Harness h;
  Prefs::DeleteAll();
  test::CatRig rig = test::BuildCatRig(h);
  ASSERT_NE(rig.cat, nullptr);
  h.Step(5);
  Object* o = h.Instantiate("Prefabs/Game/Coin");
  o->transform().SetPosition({0, 0, 3});
  Coin* coin = o->Get<Coin>();
  coin->Count = 6;
  Handle<Object> alive(o);
  h.Step();
  EXPECT_EQ(coin->Cat.Get(), rig.cat);
  h.Step();
  const vec3 at = coin->transform().Position();
  EXPECT_NEAR(rig.cat->SpecialAttackDistance,
              Distance(rig.cat->transform().Position(), at), 0.05f);
  EXPECT_NEAR(rig.cat->SpecialAttackPosition.x, at.x, 0.05f);
  EXPECT_NEAR(rig.cat->SpecialAttackPosition.z, at.z, 0.05f);
  EXPECT_EQ(rig.cat->SpecialAttackPosition.y, 0.1f);

  // It homes in until the cat's body touches it.
  const int before = Params::CoinCount;
  EXPECT_TRUE(h.StepUntil([&] { return !alive; }, 600)) << "the cat never picked it up";
  EXPECT_EQ(Params::CoinCount, before + 6);
  EXPECT_EQ(Params::TargetCount, 0);
}

}  // namespace
}  // namespace ps
