// The boss stages played headless from a fresh save by the scripted player: one stage per
// boss, from the first room through every exit to the boss's room and the stage clear. The
// other kinds' waves are left empty, so that what is played is the boss: it appears with its
// music and is knocked out by paw hits.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "core/sound_controller.h"
#include "support/harness.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

struct BossStage {
  int stage;
  const char* boss;  // the boss's template, as its copy is named
};
void PrintTo(const BossStage& s, std::ostream* os) { *os << "stage " << s.stage << ", " << s.boss; }

class BossStagePlaythroughTest : public ::testing::TestWithParam<BossStage> {
 protected:
  ~BossStagePlaythroughTest() override { World::SetTimeScale(1); }

  test::Harness h{test::FreshSave()};
};

TEST_P(BossStagePlaythroughTest, TheScriptedPlayerKnocksTheBossOutAndClearsTheStage) {
  const BossStage& s = GetParam();
  Params::SetStageStatus(s.stage, Params::StageStatusType::New);  // open, as from the stage list
  Params::StageNo = s.stage;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  auto* game = h.Get<UiGame>("UiGame");
  ASSERT_NE(game, nullptr);
  int boss_waves = 0;
  for (const Handle<Object>& room : game->Rooms)
    if (Object* r = room.Get())
      if (Object* p = r->Find("EnemyPoint"))
        if (auto* waves = p->Get<EnemyPoint>())
          for (TemplateRef* w : {&waves->EnemyStartPrefabA, &waves->EnemyStartPrefabB,
                                 &waves->EnemyStartPrefabC}) {
            if (w->path.ends_with(s.boss))
              ++boss_waves;
            else
              *w = {};
          }
  ASSERT_EQ(boss_waves, 1) << "the stage has its boss once";
  Cat* cat = h.Get<Cat>("Cat");
  auto* sound = h.Get<SoundController>("SoundController");
  const std::string boss = std::string(s.boss) + "(Clone)";
  // Paw hits only: the boss is knocked out by the pattern's own road, not by special dashes.
  test::ScriptedPlayer::Options paws;
  paws.use_special = false;
  test::ScriptedPlayer player(h, paws);

  bool boss_seen = false, boss_music = false;
  Handle<Object> boss_object;
  const bool over = player.PlayUntil(
      [&] {
        if (!boss_object)
          if (Object* o = h.world().FindByName(boss); o && !boss_seen) {
            boss_seen = true;
            boss_object = Handle<Object>(o);
          }
        boss_music = boss_music || sound->BgmPlay == SoundController::BgmPlayType::Boss;
        return h.Find("CanvasGame/StageClear(Clone)") || cat->Mode == Cat::ModeType::Damage;
      },
      400);
  const std::string where = "in room " + std::to_string(player.Room()) + " going for '" +
                            player.target() + "', " + std::to_string(Params::TargetCount) +
                            " targets left, " + std::to_string(player.presses()) + " presses";
  ASSERT_TRUE(over) << "stuck " << where;
  ASSERT_NE(h.Find("CanvasGame/StageClear(Clone)"), nullptr) << "knocked out " << where;
  EXPECT_TRUE(boss_seen) << "the boss came";
  EXPECT_TRUE(boss_music) << "with its music";
  EXPECT_FALSE(boss_object) << "and was knocked out";
  EXPECT_FALSE(Params::isBoss);
  EXPECT_EQ(player.Room(), static_cast<int>(game->Rooms.size()) - 1) << "it cleared the last room";
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::StageStatus[s.stage], Params::StageStatusType::Cleared);
  std::printf("stage %d cleared after %.1f s of play with %d presses\n", s.stage,
              h.world().Time(), player.presses());
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossStagePlaythroughTest,
                         ::testing::Values(BossStage{9, "MouseSlimS"}, BossStage{12, "MouseRobotS"},
                                           BossStage{15, "MouseFatS"}),
                         [](const ::testing::TestParamInfo<BossStage>& i) {
                           return "Stage" + std::to_string(i.param.stage) + "_" + i.param.boss;
                         });

}  // namespace
}  // namespace ps
