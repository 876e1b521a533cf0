// The scripted player against birds and daruma towers in the first room of the game scene:
// it knocks them all out and picks up their coins without being hurt, keeping out from under
// a bird's bombs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/cat.h"
#include "core/params.h"
#include "support/enemy_battle.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

class BirdDarumaPlayTest : public ::testing::Test {
 protected:
  test::EnemyBattle b;
};

TEST_F(BirdDarumaPlayTest, TheScriptedPlayerClearsBirdsAndTowersUnhurt) {
  Params::GloveNo = 3;  // 5 a hit, as a player a few stages in would have
  b.PlaceCat({-10, 0, 0}, 90);
  const std::vector<std::pair<const char*, vec3>> spawns = {{"MouseBirdS", {0, 0, 4}},
                                                            {"MouseBirdM", {6, 0, -5}},
                                                            {"MouseDarumaS", {-2, 0, -6}},
                                                            {"MouseBirdS", {8, 0, 6}},
                                                            {"MouseDarumaM", {10, 0, 0}}};
  for (const auto& [name, at] : spawns) b.Spawn(name, at);
  b.h.Step();
  ASSERT_EQ(Params::TargetCount, 5);
  const int coins = Params::CoinCount;
  test::ScriptedPlayer player(b.h);
  Cat& cat = b.cat();
  const bool over = player.PlayUntil(
      [&] {
        const bool coins_left = b.h.world().FindByName("Coin(Clone)") != nullptr;
        return (Params::TargetCount == 0 && !coins_left) || cat.Mode == Cat::ModeType::Damage;
      },
      180);
  ASSERT_TRUE(over) << "going for '" << player.target() << "', " << Params::TargetCount << " left";
  EXPECT_EQ(cat.Mode, Cat::ModeType::Normal) << "hurt going for '" << player.target() << "'";
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::CoinCount, coins + 4 + 8 + 5 + 4 + 10);
  EXPECT_GE(b.h.OneShots("se_bird_bom"), 1) << "the birds bombed, and the player kept clear";
}

}  // namespace
}  // namespace ps
