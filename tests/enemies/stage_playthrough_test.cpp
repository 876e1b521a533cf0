// Stage 0 played headless from a fresh save with the real enemies: the scripted player
// clears both rooms and reaches the stage clear, and what it won is saved; a cat that stands
// still is knocked out by the walking mouse; and the whole road from the boot scene through
// the title into stage 0 and back to the title, where the next stage waits.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/io/prefs.h"
#include "platform/io/settings.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/scripted_player.h"

namespace ps {
namespace {

class StagePlaythroughTest : public ::testing::Test {
 protected:
  void Load(int stage) {
    Params::StageNo = stage;
    Params::isStageRnd = false;
    h.LoadScene("Game");
    game = h.Get<UiGame>("UiGame");
    ASSERT_NE(game, nullptr);
  }
  ~StagePlaythroughTest() override { World::SetTimeScale(1); }

  test::Harness h{test::FreshSave()};
  UiGame* game = nullptr;
};

TEST_F(StagePlaythroughTest, TheScriptedPlayerClearsStageZeroAndItsWinningsAreSaved) {
  Load(0);
  ASSERT_EQ(game->Rooms.size(), 2u);
  const int coins_before = Params::CoinCount;
  test::ScriptedPlayer player(h);
  Cat* cat = h.Get<Cat>("Cat");
  const bool cleared = player.PlayUntil(
      [&] { return h.Find("CanvasGame/StageClear(Clone)") || cat->Mode == Cat::ModeType::Damage; },
      240);
  ASSERT_TRUE(cleared) << "stuck in room " << player.Room() << " going for '" << player.target()
                       << "', " << Params::TargetCount << " targets left";
  ASSERT_NE(h.Find("CanvasGame/StageClear(Clone)"), nullptr)
      << "the cat was knocked out in room " << player.Room() << " by '" << player.target() << "'";
  EXPECT_EQ(player.Room(), 1) << "it cleared the last room";
  EXPECT_TRUE(Params::isStageClear);
  EXPECT_EQ(Params::TargetCount, 0);
  for (int i = 0; i < 2; ++i) {
    auto* sw = game->Rooms[i]->Find("RoomSwitch")->Get<RoomSwitch>();
    EXPECT_TRUE(sw->CloseFlg) << "room " << i << " was entered";
  }
  // Each room: three punching mice S (2 coins each) and a walking mouse S (1), all picked up.
  EXPECT_EQ(Params::CoinCount, coins_before + 14);
  EXPECT_EQ(Params::StageStatus[0], Params::StageStatusType::Cleared);
  EXPECT_EQ(Params::StageLevelNo, 1);
  EXPECT_GT(player.presses(), 0);

  // Saved: what a new start of the program would read back.
  Prefs::Flush();
  Prefs::Close();
  Prefs::Open();
  EXPECT_EQ(Prefs::GetInt("CoinCount"), coins_before + 14);
  EXPECT_EQ(Prefs::GetString("StageStatus000"), "Cleared");
  EXPECT_EQ(Prefs::GetInt("StageLevelNo"), 1);
}

TEST_F(StagePlaythroughTest, ACatThatStandsStillIsKnockedOut) {
  Load(0);
  Cat* cat = h.Get<Cat>("Cat");
  // The walking mouse of wave C comes about 10 s after the start and walks at 3 a second.
  ASSERT_TRUE(h.StepUntil([&] { return cat->Mode == Cat::ModeType::Damage; }, 60 * 40));
  EXPECT_EQ(cat->Power, 0);
  Object* mouse = h.world().FindByName("MouseZacoS(Clone)");
  ASSERT_NE(mouse, nullptr) << "a walking mouse reached it";
  EXPECT_LT(glm::length(mouse->transform().Position() - cat->transform().Position()), 1.5f);
  EXPECT_EQ(h.OneShots("se_cat_damage"), 1);
  EXPECT_TRUE(h.StepUntil([&] { return cat->ContinueFlg; }, 120)) << "knocked out for good";
  EXPECT_FALSE(Params::isStageClear);
  EXPECT_EQ(Params::StageStatus[0], Params::StageStatusType::New);
}

TEST_F(StagePlaythroughTest, FromBootThroughStageZeroBackToTheTitleWithTheNextStageOpen) {
  Settings::Set("network", "on");
  Settings::Set("language", "en");
  h.LoadScene("Velquin");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));
  h.Step();
  const std::string page = "Canvas/UiTitleStage(Clone)/Line/Scroll View/Scroll Content/Page00/";
  h.Tap("Canvas/UiTitle/ButtonStage");
  h.StepSeconds(0.5);
  h.Tap(page + "Button1");
  h.StepSeconds(0.5);
  h.Tap("Canvas/DialogStart(Clone)/Line/ButtonStart");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 600));
  h.Step();

  test::ScriptedPlayer player(h);
  ASSERT_EQ(player.Play(240), test::ScriptedPlayer::Outcome::Cleared)
      << "in room " << player.Room() << " going for '" << player.target() << "'";
  ASSERT_TRUE(h.StepUntil([&] { return h.Find("ButtonCancel") != nullptr; }, 120));
  h.StepSeconds(1);  // the stage-clear panel pops in
  h.Tap("ButtonCancel");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Title"; }, 600));
  h.StepSeconds(1);  // the opening transition of a later visit

  h.Tap("Canvas/UiTitle/ButtonStage");
  h.StepSeconds(0.5);
  auto text = [&](const std::string& path) {
    Object* o = h.Find(page + path);
    return o && o->Get<Text>() ? o->Get<Text>()->text : "<none>";
  };
  EXPECT_EQ(text("Button1/TextCleared"), "cleared");
  EXPECT_EQ(text("Button2/TextCleared"), "-");
  h.Tap(page + "Button2");
  h.StepSeconds(0.5);
  h.Tap("Canvas/DialogStart(Clone)/Line/ButtonStart");
  ASSERT_TRUE(h.StepUntil([&] { return h.world().SceneName() == "Game"; }, 600));
  EXPECT_EQ(Params::StageNo, 1) << "the next stage starts";
  Settings::Reset();
}

// Stages with boxes, the box mouse and stones from boxes in their waves, cleared by the same
// player: each box is counted until what it held has been paid out, so the exits open only
// once the content is gone too.
struct ObjectStage {
  int stage;
  std::vector<std::string> kinds;  // that must show up in it
};
void PrintTo(const ObjectStage& c, std::ostream* os) { *os << "stage " << c.stage; }

class StageWithObjectsTest : public StagePlaythroughTest,
                             public ::testing::WithParamInterface<ObjectStage> {};

TEST_P(StageWithObjectsTest, IsClearedByTheScriptedPlayer) {
  Load(GetParam().stage);
  test::ScriptedPlayer player(h);
  Cat* cat = h.Get<Cat>("Cat");
  // What showed up, and whether a room opened its exit while a box, a box mouse, a stone or
  // a train car was still in it.
  std::set<std::string> seen;
  std::string opened_early;
  const auto look = [&] {
    const int room = player.Room();
    Object* r = game->Rooms[room].Get();
    const bool open = r->Find("RoomSwitch")->Get<RoomSwitch>()->OpenFlg;
    for (Object* o : h.world().CurrentScene().Roots()) {
      const std::string& name = o->Name();
      const bool object = name.rfind("MouseBox", 0) == 0 || name.rfind("Stone", 0) == 0 ||
                          name.rfind("MouseTrain", 0) == 0;
      if (!object || o->IsDestroyed() || o->transform().Position().y < -5) continue;
      seen.insert(name.substr(0, name.find('(')));
      if (open && std::abs(o->transform().Position().x - r->transform().Position().x) < 16)
        opened_early = name;
    }
  };
  const bool cleared = player.PlayUntil(
      [&] {
        look();
        return h.Find("CanvasGame/StageClear(Clone)") || cat->Mode == Cat::ModeType::Damage;
      },
      400);
  ASSERT_TRUE(cleared) << "stuck in room " << player.Room() << " going for '" << player.target()
                       << "', " << Params::TargetCount << " targets left";
  ASSERT_NE(h.Find("CanvasGame/StageClear(Clone)"), nullptr)
      << "the cat was knocked out in room " << player.Room() << " by '" << player.target() << "'";
  EXPECT_EQ(opened_early, "") << "an exit opened with it still there";
  for (const std::string& kind : GetParam().kinds)
    EXPECT_TRUE(seen.count(kind)) << kind << " did not show up";
  EXPECT_EQ(player.Room(), static_cast<int>(game->Rooms.size()) - 1);
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_EQ(Params::StageStatus[GetParam().stage], Params::StageStatusType::Cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageWithObjectsTest,
    ::testing::Values(ObjectStage{7, {"MouseBoxMS", "MouseBoxMouseS", "MouseBoxSS", "StoneDS"}}),
    [](const ::testing::TestParamInfo<ObjectStage>& info) {
      return "Stage" + std::to_string(info.param.stage);
    });

}  // namespace
}  // namespace ps
