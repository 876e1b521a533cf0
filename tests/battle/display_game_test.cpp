// The battle display in the game scene itself: the counters on their objects of "CanvasGame",
// a coin dropped in the first room counted on screen until the cat picks it up, and the
// health bar over a hit target.
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_fixture.h"
#include "battle/coin.h"
#include "battle/enemy_power.h"
#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui.h"

namespace ps {
namespace {

using test::GameScene;

std::string Shown(GameScene& g, const char* display) {
  return g.h->Find("CanvasGame/" + std::string(display) + "/Text")->Get<Text>()->text;
}

TEST(DisplayInTheGameTest, CountersCoinsAndTheHealthBarOnTheScenesObjects) {
  Prefs::DeleteAll();
  GameScene g;
  g.Load(0);
  // As loaded from the store, before the displays' first frame.
  Params::CoinCount = Params::CoinShowCount = 300;
  Params::ComboCount = 12;
  Params::AttackPowerCount = 1;
  g.h->StepSeconds(1);  // the opening transition
  EXPECT_EQ(Shown(g, "IconCoin"), "300");
  EXPECT_EQ(Shown(g, "Combo"), "11");
  EXPECT_EQ(Shown(g, "AttackPower"), "1");
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(Params::TargetCount));
  const int targets = Params::TargetCount;

  // A coin dropped ahead of the cat counts until the cat's body picks it up.
  const vec3 cat = g.Cat()->transform().Position();
  Handle<Object> coin(Instantiate("Prefabs/Game/Coin", cat + vec3(0, 0, 2.5f), kIdentity));
  ASSERT_TRUE(coin);
  coin->Get<Coin>()->Count = 12;
  g.h->Step(2);
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(targets + 1));
  ASSERT_TRUE(g.h->StepUntil([&] { return !coin; }, 600)) << "never picked up";
  g.h->Step();
  EXPECT_EQ(Shown(g, "IconTarget"), std::to_string(targets));
  ASSERT_TRUE(
      g.h->StepUntil([&] { return Params::CoinStatus == Params::CoinStatusType::Stay; }, 300));
  EXPECT_EQ(Shown(g, "IconCoin"), "312");

  // The health bar of the scene, over a target of the first room.
  EnemyPower* bar = EnemyPower::Find();
  ASSERT_NE(bar, nullptr);
  Object* slider = g.h->Find("CanvasGame/EnemyPower/Slider");
  EXPECT_FALSE(slider->ActiveSelf());
  Object* enemy = g.h->world().CreateObject("Enemy");
  enemy->transform().SetPosition(cat + vec3(3, 0, 4));
  bar->ShowPower(enemy, vec3(0, 2, 0), 3, 2);
  g.h->Step();
  EXPECT_TRUE(slider->ActiveSelf());
  EXPECT_NEAR(slider->Get<Slider>()->value, 2.0f / 3, 1e-6f);
  bar->DisablePower(enemy);
  EXPECT_FALSE(slider->ActiveSelf());
}

}  // namespace
}  // namespace ps
