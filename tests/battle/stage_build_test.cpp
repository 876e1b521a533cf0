// Building a stage when the scene "Game" loads: the rooms placed from the tables, the kept
// spawn layouts and their wave templates, the per-stage resets, the music, the analytics
// event and the opening transition; the daily stage drawn from the date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battle/cat.h"
#include "core/sound_controller.h"
#include "core/transition_scale_mask.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/io/prefs.h"
#include "platform/render/cubemap.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/scene/json.h"
#include "support/scripted_services.h"

namespace ps {
namespace {

using test::GameScene;

std::string Path(const TemplateRef& t) { return t.path; }

// The spawn layout k of a room template as the file has it.
const Json& TemplateLayout(test::Harness& h, const std::string& room, int k) {
  const Json& tree = ExpandedAsset(h.world(), room);
  for (const Json& child : tree["children"])
    if (child["name"] == "EnemyPoint" + std::to_string(k)) return child;
  static const Json none;
  return none;
}

// The kept layout is the one the table names: same delays and spawn points as the
// template's "EnemyPoint<k>".
void ExpectKeptLayout(GameScene& g, int room, const std::string& path, int k) {
  SCOPED_TRACE("room " + std::to_string(room) + " layout " + std::to_string(k));
  Object* r = g.Room(room);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r->Find("EnemyPoint" + std::to_string(i)), nullptr) << i;
  EnemyPoint* kept = g.Points(room);
  ASSERT_NE(kept, nullptr);
  const Json& want = TemplateLayout(*g.h, path, k);
  ASSERT_TRUE(want.is_object());
  const Json& comp = want["components"][0];
  EXPECT_FLOAT_EQ(kept->EnemyStartTimeA, comp["EnemyStartTimeA"].get<float>());
  EXPECT_FLOAT_EQ(kept->EnemyStartTimeB, comp["EnemyStartTimeB"].get<float>());
  EXPECT_FLOAT_EQ(kept->EnemyStartTimeC, comp["EnemyStartTimeC"].get<float>());
  for (int w = 0; w < 3; ++w) {
    const Json& points = want["children"][w];
    Object* got = kept->object().Find(points["name"].get<std::string>());
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->ChildCount(), static_cast<int>(points["children"].size()));
    for (int i = 0; i < got->ChildCount(); ++i) {
      const Json& p = points["children"][i]["position"];
      EXPECT_EQ(got->Child(i)->transform().LocalPosition(),
                vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()));
    }
  }
}

TEST(StageBuildTest, Stage0BuildsTwoSmallRoomsOfTheme0) {
  GameScene g;
  g.Load(0);
  g.h->Step();
  ASSERT_EQ(g.game->Rooms.size(), 2u);
  const char* names[] = {"room_000(Clone)", "room_002(Clone)"};
  for (int i = 0; i < 2; ++i) {
    Object* r = g.Room(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name(), names[i]);
    EXPECT_EQ(r->Parent(), nullptr) << "rooms stand at the top of the scene";
    EXPECT_EQ(r->transform().Position(), vec3(50.0f * i, 0, 0));
    const vec3 e = r->transform().LocalEulerAngles();
    EXPECT_NEAR(e.x, 270, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
  }
  EXPECT_EQ(g.game->RoomObject.Get(), g.Room(1));
  ExpectKeptLayout(g, 0, "Prefabs/Room/room_000", 0);
  ExpectKeptLayout(g, 1, "Prefabs/Room/room_002", 4);
  for (int i = 0; i < 2; ++i) {
    EnemyPoint* p = g.Points(i);
    EXPECT_EQ(Path(p->EnemyStartPrefabA), "") << "wave A of room " << i << " is empty";
    EXPECT_EQ(Path(p->EnemyStartPrefabB), "Prefabs/Enemy/MousePunchingS");
    EXPECT_EQ(Path(p->EnemyStartPrefabC), "Prefabs/Enemy/MouseZacoS");
  }
  EXPECT_EQ(g.Switch(0)->Type, RoomSwitch::RoomType::Left);
  EXPECT_EQ(g.Switch(1)->Type, RoomSwitch::RoomType::Right);
}

TEST(StageBuildTest, Stage25BuildsSevenRoomsWithALargeLastRoom) {
  GameScene g;
  g.Load(25);
  ASSERT_EQ(g.game->Rooms.size(), 7u);
  EXPECT_EQ(g.Room(0)->Name(), "room_100(Clone)");
  for (int i = 1; i < 6; ++i) EXPECT_EQ(g.Room(i)->Name(), "room_101(Clone)") << i;
  EXPECT_EQ(g.Room(6)->Name(), "room_111(Clone)");
  EXPECT_EQ(g.Room(6)->transform().Position(), vec3(300, 0, 0));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(g.Switch(i)->Type, RoomSwitch::RoomType::Center) << i;
  // Stage 25 room 6: layout 0, waves 2, 8, 11.
  EXPECT_EQ(Path(g.Points(6)->EnemyStartPrefabA), "Prefabs/Enemy/MouseBallZacoS");
  EXPECT_EQ(Path(g.Points(6)->EnemyStartPrefabB), "Prefabs/Enemy/MouseDarumaS");
  EXPECT_EQ(Path(g.Points(6)->EnemyStartPrefabC), "Prefabs/Enemy/MouseSlimS");
}

TEST(StageBuildTest, ResetsTheStageCountersPlaysTheMusicAndOpensTheScreen) {
  GameScene g;
  auto& analytics = test::ScriptedAnalytics::Install();
  Params::SetTargetCount(5);
  Params::ComboCheckCount = 3;
  Params::isStageClear = true;
  Params::isBoss = true;
  Params::isCatSpecial = true;
  g.Load(11);
  EXPECT_EQ(Params::TargetCount, 0) << "targets of the last game are gone";
  EXPECT_EQ(Params::ComboCheckCount, 0);
  EXPECT_FALSE(Params::isStageClear);
  EXPECT_FALSE(Params::isBoss) << "no boss music carried over";
  EXPECT_FALSE(Params::isCatSpecial);
  auto* sound = g.h->Get<SoundController>("SoundController");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->BgmPlay, SoundController::BgmPlayType::Main);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].content_type, "Gamge");
  EXPECT_EQ(analytics.events[0].item_name, "Android");
  EXPECT_EQ(analytics.events[0].value, 0);

  EXPECT_TRUE(g.h->Find("ButtonPause")->ActiveSelf());
  EXPECT_FALSE(g.h->Find("CanvasGame/ButtonPlay")->ActiveSelf());
  EXPECT_FALSE(g.h->Find("CanvasGame/ButtonCancel")->ActiveSelf());
  EXPECT_EQ(g.game->CanvasGame.Get(), g.h->Find("CanvasGame"));
  EXPECT_EQ(g.game->Combo.Get(), g.h->Find("CanvasGame/Combo"));
  EXPECT_EQ(g.game->IconTarget.Get(), g.h->Find("CanvasGame/IconTarget"));
  EXPECT_EQ(g.game->Cat.Get(), g.h->Get<Cat>("Cat"));

  // Theme 3 (stage 11): its back paper.
  auto* paper = g.h->Get<MeshRenderer>("BackPaper");
  ASSERT_NE(paper, nullptr);
  ASSERT_NE(paper->SharedMaterial(), nullptr);
  EXPECT_EQ(paper->SharedMaterial(), g.game->MaterialBackPaper[3]);
  EXPECT_EQ(paper->SharedMaterial()->name, "snow_backpaper");

  // The buttons wait for the opening transition.
  auto* mask = g.h->Get<TransitionScaleMask>("CanvasGame/UiTransition");
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(Params::isMaskNow);
  EXPECT_EQ(mask->MaskStatus, TransitionScaleMask::MaskStatusType::Out);
  EXPECT_TRUE(g.h->StepUntil([] { return !Params::isMaskNow; }, 200)) << "MaskOutCallback ran";
  EXPECT_EQ(mask->MaskStatus, TransitionScaleMask::MaskStatusType::Disable);
}

TEST(StageBuildTest, StagesEightApartShareTheThemeOfRoomsAndBackPaper) {
  for (int stage : {3, 11, 19, 91}) {
    GameScene g;
    g.Load(stage);
    EXPECT_EQ(g.Room(0)->Name(), "room_300(Clone)") << stage;
    EXPECT_EQ(g.h->Get<MeshRenderer>("BackPaper")->SharedMaterial()->name, "snow_backpaper");
  }
}

// What shines in a stage reflects its theme's room, also after a stage of another theme.
TEST(StageBuildTest, TheSceneReflectsTheRoomThemeOfEachStage) {
  GameScene g;
  for (int stage : {0, 9, 11, 95, 3}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    g.Load(stage);
    ASSERT_NE(SceneReflection(), nullptr);
    EXPECT_EQ(SceneReflection(), LoadCubemap("Textures/Cubemaps/room_" + std::to_string(stage % 8) + ".png"));
  }
}

// A code whose template does not exist yet brings nobody: logged once per code, the wave
// slot stays empty.
TEST(StageBuildTest, AMissingEnemyTemplateIsLoggedAndSkipped) {
  GameScene g(/*with_enemies=*/false);
  std::vector<std::string> warnings;
  LogSink old = SetLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  g.Load(0);
  SetLogSink(old);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(g.Points(i)->EnemyStartPrefabB);
    EXPECT_FALSE(g.Points(i)->EnemyStartPrefabC);
  }
  int punching = 0, zaco = 0;
  for (const std::string& w : warnings) {
    punching += w.find("Prefabs/Enemy/MousePunchingS") != std::string::npos;
    zaco += w.find("Prefabs/Enemy/MouseZacoS") != std::string::npos;
  }
  EXPECT_EQ(punching, 1);
  EXPECT_EQ(zaco, 1);
}

// The daily stage: the stage and the waves come from the date; the same date gives the same
// game, the next day another draw. Rooms and layouts are those of the drawn stage.
TEST(StageBuildTest, DailyStageFollowsTheDate) {
  struct Day {
    int y, m, d;
  };
  auto play = [](Day day, int level) {
    Clock::SetFixed(Clock::Make(day.y, day.m, day.d, 23, 59, 0));
    GameScene g;
    Prefs::SetInt("StageLevelNo", level);  // a saved value: read when the scene starts
    g.Load(0, /*daily=*/true);
    EXPECT_EQ(Params::StageLevelNo, level);
    std::vector<std::string> got{std::to_string(Params::StageNo)};
    for (size_t r = 0; r < g.game->Rooms.size(); ++r) {
      EnemyPoint* p = g.Points(static_cast<int>(r));
      for (const TemplateRef* t :
           {&p->EnemyStartPrefabA, &p->EnemyStartPrefabB, &p->EnemyStartPrefabC})
        got.push_back(t->path);
    }
    EXPECT_EQ(g.game->Rooms.size(), static_cast<size_t>(UiGame::RoomCount(Params::StageNo)));
    EXPECT_EQ(g.Room(0)->Name(),
              UiGame::RoomTemplatePath(Params::StageNo, 0).substr(13) + "(Clone)");
    Clock::SetSource({});
    return got;
  };
  for (Day day : {Day{2024, 5, 17}, Day{2025, 1, 1}}) {
    SCOPED_TRACE(std::to_string(day.y * 10000 + day.m * 100 + day.d));
    const std::vector<std::string> first = play(day, 40);
    const std::vector<std::string> second = play(day, 40);
    EXPECT_EQ(first, second) << "same date, same stage and waves";
    const UiGame::DailyStage want = UiGame::DrawDailyStage(day.y * 10000 + day.m * 100 + day.d, 40);
    EXPECT_EQ(first[0], std::to_string(want.stage));
    for (size_t i = 1; i < first.size(); ++i) {
      const int code = want.waves[(i - 1) / 3][(i - 1) % 3];
      EXPECT_EQ(first[i], UiGame::EnemyTemplatePath(code)) << "wave " << i;
      EXPECT_EQ(code / 100, 1) << "stage level 40 brings size M";
    }
    std::string line;
    for (const std::string& s : first) line += s.substr(s.rfind('/') + 1) + " ";
    std::printf("daily %04d-%02d-%02d: stage %s\n", day.y, day.m, day.d, line.c_str());
  }
  EXPECT_NE(play({2024, 5, 17}, 40), play({2024, 5, 18}, 40)) << "after midnight a new draw";
}

// A scene that lacks the objects the controller looks for: each missing one is logged, the
// stage is built all the same and nothing breaks when it runs.
TEST(StageBuildTest, WithoutTheSceneObjectsLogsAndStillBuilds) {
  test::Harness h;
  std::vector<std::string> errors;
  LogSink old = SetLogSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  Params::StageNo = 0;
  Object* o = h.Build(Json::parse(R"({"name": "UiGame", "components": [{"type": "UiGame"}]})"));
  ASSERT_NE(o, nullptr);
  h.Step(60 * 12);
  SetLogSink(old);
  UiGame* game = o->Get<UiGame>();
  EXPECT_EQ(game->Rooms.size(), 2u);
  EXPECT_FALSE(game->CanvasGame);
  for (const char* name : {"CanvasGame", "SoundController", "Cat", "ButtonPause", "BackPaper"}) {
    bool logged = false;
    for (const std::string& e : errors) logged |= e.find(name) != std::string::npos;
    EXPECT_TRUE(logged) << name;
  }
  EXPECT_TRUE(Params::isMaskNow) << "no transition to open the screen";
}

TEST(StageBuildTest, StartedInTheGameSceneItPlaysTheFirstStageNotYetCleared) {
  test::Harness h({.start_scene = "Game"});  // as `pawstrike --scene Game`
  Params::StartUp();                         // a save of a player who has played before
  for (int s = 0; s < 3; ++s) Params::SetStageStatus(s, Params::StageStatusType::Cleared);
  Params::SetStageStatus(3, Params::StageStatusType::New);
  Params::StageNo = 40;  // whatever was left from before
  Params::isStageRnd = true;
  h.LoadScene("Game");
  EXPECT_EQ(Params::StageNo, 3);
  EXPECT_FALSE(Params::isStageRnd);
  UiGame* game = h.Get<UiGame>("UiGame");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(static_cast<int>(game->Rooms.size()), UiGame::RoomCount(3));

  // Reached again through the title, it plays the stage handed over.
  h.LoadScene("Title");
  Params::StageNo = 5;
  Params::isStageRnd = false;
  h.LoadScene("Game");
  EXPECT_EQ(Params::StageNo, 5);
}

}  // namespace
}  // namespace ps
