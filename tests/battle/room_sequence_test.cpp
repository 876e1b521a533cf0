// Rooms one after the other: the cat walks in, the entrance closes behind it, three waves
// come at their delays, the exit opens with the go sign once no target is left, and the last
// room clears the stage and opens the next stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/battle_fixture.h"
#include "battle/cat.h"
#include "core/sound_controller.h"
#include "platform/audio/audio.h"
#include "platform/io/prefs.h"
#include "platform/physics/physics.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace ps {
namespace {

using test::GameScene;

int Played(GameScene& g, std::string_view clip) {
  const auto& events = g.h->world().GetSystem<AudioSystem>()->Recorder()->Events();
  return static_cast<int>(std::count_if(events.begin(), events.end(),
                                        [&](const AudioEvent& e) { return e.clip == clip; }));
}

int CountNamed(GameScene& g, std::string_view name) {
  int n = 0;
  for (Object* o : g.h->world().AllObjects()) n += o->Name() == name;
  return n;
}

Collider* WallCollider(Object* room, const char* name) {
  Object* wall = room->Find(std::string("RoomSwitch/") + name);
  return wall ? wall->Get<Collider>() : nullptr;
}

// Steps until the room's entry has been handled; returns the game time of that frame.
double Enter(GameScene& g, int room) {
  EXPECT_TRUE(g.h->StepUntil([&] { return g.Switch(room)->CloseFlg; }, 30)) << "room " << room;
  return g.h->world().Time();
}

// Steps until `seconds` have passed since `since`, knocking out every target on the way
// when asked to.
void StepTo(GameScene& g, double since, double seconds, bool knock = false) {
  while (g.h->world().Time() - since < seconds - 1e-9) {
    if (knock) g.KnockAll();
    g.h->Step();
  }
}

// Steps to the last frame before `seconds` have passed since `since`.
void StepToJustBefore(GameScene& g, double since, double seconds) {
  StepTo(g, since, seconds - 1.0 / 60 - 0.001);
}

// Plays room i to its end: enter, knock out everything until all three waves have come.
void ClearRoom(GameScene& g, int room) {
  if (room > 0) g.PlaceCat(50.0f * room - 5);
  Enter(g, room);
  ASSERT_TRUE(g.h->StepUntil(
      [&] {
        g.KnockAll();
        return g.Switch(room)->OpenFlg;
      },
      60 * 20))
      << "room " << room << " never ended";
}

TEST(RoomSequenceTest, Stage0EnterWavesOpenNextRoomClear) {
  GameScene g;
  g.Load(0);
  Object* room0 = g.Room(0);
  Object* room1 = g.Room(1);
  g.h->Step();
  // The first room has no entrance; the last no exit.
  EXPECT_EQ(room0->Find("RoomSwitch/KeepoutL"), nullptr);
  EXPECT_EQ(room0->Find("RoomSwitch/WallL"), nullptr);
  EXPECT_EQ(room1->Find("RoomSwitch/KeepoutR"), nullptr);
  EXPECT_EQ(room1->Find("RoomSwitch/WallR"), nullptr);
  // The last room's entrance stands open, flat in the floor.
  EXPECT_EQ(room1->Find("RoomSwitch/KeepoutL")->transform().LocalScale(), vec3(1, 1, 0));
  EXPECT_FALSE(WallCollider(room1, "WallL")->Enabled());
  EXPECT_TRUE(WallCollider(room0, "WallR")->Enabled());

  // The cat starts inside room 0: its waves come 0.8 s after the entry plus their delays
  // (layout 0: A 0 s, empty; B 4 s, 3 punching mice; C 9 s, one walking mouse).
  const double entry = Enter(g, 0);
  EnemyPoint* waves = g.Points(0);
  StepToJustBefore(g, entry, 0.8);
  EXPECT_FALSE(waves->EnemyStartA);
  StepTo(g, entry, 0.8);
  EXPECT_TRUE(waves->EnemyStartA) << "an empty wave still has its turn";
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_FALSE(g.Switch(0)->OpenFlg) << "waves B and C are still to come";
  StepToJustBefore(g, entry, 4.8);
  EXPECT_FALSE(waves->EnemyStartB);
  EXPECT_EQ(CountNamed(g, "MousePunchingS(Clone)"), 0);
  StepTo(g, entry, 4.8);
  EXPECT_EQ(CountNamed(g, "MousePunchingS(Clone)"), 3);
  g.h->Step();
  EXPECT_EQ(Params::TargetCount, 3) << "each counted itself before the next end test";
  EXPECT_EQ(Played(g, "se_enemy_enter"), 1);
  // Each at its spawn point, at the top of the scene, unrotated.
  Object* points = waves->object().Find("PointB");
  std::vector<test::FixtureTarget*> b = g.Targets();
  ASSERT_EQ(b.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b[i]->object().Parent(), nullptr);
    const vec3 d = b[i]->transform().Position() - points->Child(i)->transform().Position();
    EXPECT_LT(glm::length(d), 1e-4f) << "enemy " << i;
    EXPECT_EQ(b[i]->transform().Rotation(), kIdentity);
  }

  // Knocking out wave B before C has come opens nothing.
  g.KnockAll();
  StepToJustBefore(g, entry, 9.8);
  EXPECT_EQ(Params::TargetCount, 0);
  EXPECT_FALSE(g.Switch(0)->OpenFlg);
  StepTo(g, entry, 9.8);
  EXPECT_EQ(CountNamed(g, "MouseZacoS(Clone)"), 1);
  g.h->Step(30);
  EXPECT_FALSE(g.Switch(0)->OpenFlg) << "a target is left";
  EXPECT_EQ(CountNamed(g, "GoText(Clone)"), 0);

  // The last target gone: the exit opens with the go sign, the effect and the sound.
  g.KnockAll();
  g.h->Step(2);
  EXPECT_TRUE(g.Switch(0)->OpenFlg);
  EXPECT_FALSE(WallCollider(room0, "WallR")->Enabled());
  Object* go = g.h->Find("CanvasGame/GoText(Clone)");
  ASSERT_NE(go, nullptr) << "the go sign sits on the battle canvas";
  EXPECT_EQ(Played(g, "se_barricade_open"), 1);
  Object* effect = g.h->world().FindByName("KeepoutParticleOpen(Clone)");
  ASSERT_NE(effect, nullptr);
  Object* exit_gate = room0->Find("RoomSwitch/KeepoutR");
  EXPECT_LT(glm::length(effect->transform().Position() - exit_gate->transform().Position()), 1e-4f);
  g.h->StepSeconds(0.5);
  EXPECT_EQ(exit_gate->transform().LocalScale(), vec3(1, 1, 0)) << "laid flat in 0.5 s";
  g.h->StepSeconds(0.6);
  EXPECT_EQ(g.h->world().FindByName("KeepoutParticleOpen(Clone)"), nullptr) << "the effect ends";
  EXPECT_FALSE(Params::isStageClear) << "room 0 is not the last room";

  // Into room 1: the entrance closes behind the cat, rising out of the floor in 0.5 s.
  EXPECT_FALSE(g.Switch(1)->CloseFlg);
  g.PlaceCat(45);
  const double entry1 = Enter(g, 1);
  EXPECT_TRUE(WallCollider(room1, "WallL")->Enabled()) << "closed at once";
  EXPECT_EQ(Played(g, "se_barricade_close"), 1);
  EXPECT_NE(g.h->world().FindByName("KeepoutParticleClose(Clone)"), nullptr);
  Object* entrance = room1->Find("RoomSwitch/KeepoutL");
  g.h->Step();
  EXPECT_GT(entrance->transform().LocalScale().z, 0.0f);
  StepTo(g, entry1, 0.5);
  g.h->Step();
  EXPECT_EQ(entrance->transform().LocalScale(), vec3(1, 1, 1));
  // Layout 4 after a 0.5 s entry: B (3 punching mice) at 4.5 + 0.5 s, C at 9 + 0.5 s.
  StepToJustBefore(g, entry1, 5.0);
  EXPECT_EQ(CountNamed(g, "MousePunchingS(Clone)"), 0);
  StepTo(g, entry1, 5.0);
  EXPECT_EQ(CountNamed(g, "MousePunchingS(Clone)"), 3);
  StepTo(g, entry1, 9.5, /*knock=*/true);
  EXPECT_EQ(CountNamed(g, "MouseZacoS(Clone)"), 1);
  EXPECT_FALSE(Params::isStageClear);

  // The last room emptied: the stage is cleared, once.
  g.h->Step();  // the walking mouse counts itself in
  EXPECT_EQ(Params::TargetCount, 1);
  g.KnockAll();
  g.h->Step(2);
  EXPECT_TRUE(Params::isStageClear);
  Object* panel = g.h->Find("CanvasGame/StageClear(Clone)");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(g.game->LastPanel.Get(), panel);
  EXPECT_FALSE(g.h->Find("CanvasGame/ButtonPause")->ActiveSelf());
  EXPECT_FALSE(g.h->Find("CanvasGame/ButtonPlay")->ActiveSelf());
  EXPECT_TRUE(g.h->Find("CanvasGame/ButtonCancel")->ActiveSelf());
  EXPECT_EQ(g.h->Get<SoundController>("SoundController")->BgmPlay,
            SoundController::BgmPlayType::StageClear);
  // Set to 5 s at the clear (and counting on since): on to the later idle clips.
  EXPECT_GE(g.h->Get<Cat>("Cat")->WaitAnimationCnt, 5);
  EXPECT_LT(g.h->Get<Cat>("Cat")->WaitAnimationCnt, 5.1);
  EXPECT_EQ(Params::StageStatus[0], Params::StageStatusType::Cleared);
  EXPECT_EQ(Params::StageLevelNo, 1);
  g.h->StepSeconds(2);
  EXPECT_EQ(CountNamed(g, "StageClear(Clone)"), 1) << "the end test stays true; clear runs once";
  EXPECT_EQ(Params::StageLevelNo, 1);
}

// A room whose three waves bring nobody opens once the longest delay has passed.
TEST(RoomSequenceTest, EmptyWavesOpenAfterTheLongestDelay) {
  GameScene g(/*with_enemies=*/false);
  g.Load(0);
  const double entry = Enter(g, 0);
  StepToJustBefore(g, entry, 9.8);
  EXPECT_FALSE(g.Switch(0)->OpenFlg);
  StepTo(g, entry, 9.8);
  g.h->Step();
  EXPECT_TRUE(g.Switch(0)->OpenFlg) << "in the frame after the last wave's turn";
}

// A target alive anywhere in the stage, even in a room the cat has not reached, keeps the
// exits shut.
TEST(RoomSequenceTest, ATargetElsewhereKeepsTheExitShut) {
  GameScene g;
  g.Load(0);
  Object* far = g.h->Instantiate("Prefabs/Enemy/MouseZacoS");
  far->transform().SetPosition(vec3(55, 0, 0));
  const double entry = Enter(g, 0);
  StepTo(g, entry, 12, /*knock=*/false);
  for (test::FixtureTarget* t : g.Targets())
    if (&t->object() != far) t->Knock();
  g.h->Step(10);
  EXPECT_EQ(Params::TargetCount, 1);
  EXPECT_FALSE(g.Switch(0)->OpenFlg);
  far->Get<test::FixtureTarget>()->Knock();
  g.h->Step(2);
  EXPECT_TRUE(g.Switch(0)->OpenFlg);
}

// Time scale 0 stops the waits of the waves and the barricade.
TEST(RoomSequenceTest, PausedWavesAndBarricadesStandStill) {
  GameScene g;
  g.Load(0);
  ClearRoom(g, 0);
  g.PlaceCat(45);
  Enter(g, 1);
  World::SetTimeScale(0);
  Object* entrance = g.Room(1)->Find("RoomSwitch/KeepoutL");
  const vec3 scale = entrance->transform().LocalScale();
  g.h->Step(60 * 12);
  EXPECT_EQ(entrance->transform().LocalScale(), scale);
  EXPECT_FALSE(g.Points(1)->EnemyStartA);
  EXPECT_EQ(g.Targets().size(), 0u);
  World::SetTimeScale(1);
  g.h->StepSeconds(5.1);
  EXPECT_EQ(entrance->transform().LocalScale(), vec3(1, 1, 1));
  EXPECT_EQ(g.Targets().size(), 3u);
}

// Only the cat opens a room: other bodies walking in change nothing, and the entry is
// handled once even if the cat walks out and in again.
TEST(RoomSequenceTest, OnlyTheCatEntersAndOnlyOnce) {
  GameScene g;
  g.Load(0);
  ClearRoom(g, 0);
  Object* ball = g.h->Build(Json::parse(R"({"name": "Ball", "position": [45, 0.6, 0],
      "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]})"));
  ASSERT_NE(ball, nullptr);
  g.h->Step(30);
  EXPECT_FALSE(g.Switch(1)->CloseFlg);
  g.PlaceCat(45);
  Enter(g, 1);
  g.PlaceCat(30);
  g.h->Step(10);
  g.PlaceCat(45);
  g.h->StepSeconds(6);
  EXPECT_EQ(g.Targets().size(), 3u) << "the waves came once";
  EXPECT_EQ(Played(g, "se_barricade_close"), 1);
}

// Clearing a stage for the first time moves the stage level on; every fourth opens the next
// four stages.
TEST(RoomSequenceTest, ClearingOpensTheNextStages) {
  GameScene g;
  Prefs::SetInt("StageLevelNo", 3);
  g.Load(7);
  ASSERT_EQ(Params::StageStatus[7], Params::StageStatusType::New);
  ASSERT_EQ(Params::StageStatus[8], Params::StageStatusType::Disable);
  ClearRoom(g, 0);
  ClearRoom(g, 1);
  EXPECT_TRUE(Params::isStageClear);
  EXPECT_EQ(Params::StageStatus[7], Params::StageStatusType::Cleared);
  EXPECT_EQ(Params::StageLevelNo, 4);
  for (int s = 8; s <= 11; ++s)
    EXPECT_EQ(Params::StageStatus[s], Params::StageStatusType::New) << s;
  EXPECT_EQ(Params::StageStatus[12], Params::StageStatusType::Disable);
  EXPECT_EQ(Prefs::GetInt("StageLevelNo"), 4) << "saved";
}

// The daily stage clears with the panel but opens nothing.
TEST(RoomSequenceTest, TheDailyStageChangesNoProgress) {
  GameScene g;
  g.Load(0, /*daily=*/true);
  const auto statuses = Params::StageStatus;
  for (int r = 0; r < static_cast<int>(g.game->Rooms.size()); ++r) ClearRoom(g, r);
  EXPECT_TRUE(Params::isStageClear);
  EXPECT_NE(g.h->Find("CanvasGame/StageClear(Clone)"), nullptr);
  EXPECT_EQ(Params::StageStatus, statuses);
  EXPECT_EQ(Params::StageLevelNo, 0);
}

// The largest stages play from the first room to the seventh.
TEST(RoomSequenceTest, SevenRoomsInARow) {
  GameScene g;
  g.Load(25);
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE("room " + std::to_string(r));
    EXPECT_FALSE(Params::isStageClear);
    ClearRoom(g, r);
  }
  EXPECT_TRUE(Params::isStageClear);
  EXPECT_EQ(CountNamed(g, "StageClear(Clone)"), 1);
  EXPECT_EQ(CountNamed(g, "GoText(Clone)"), 0) << "each go sign removed itself";
}

}  // namespace
}  // namespace ps
