// The battle as the all-stages test plays it: the heaviest room of all the stages, fought by
// the scripted player, headless and drawn at 1280 x 720; the cold start of the program to its
// first title frame; and the peak memory of playing a whole stage.
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/cat.h"
#include "battle/room_switch.h"
#include "battle/ui_game.h"
#include "core/params.h"
#include "platform/app/desktop.h"
#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "support/harness.h"
#include "support/offscreen.h"
#include "support/scripted_player.h"
#include "support/stage_run.h"

extern char** environ;

namespace ps {
namespace {

struct RoomChoice {
  int stage = 0, room = 0;
  int enemies = 0;  // spawned by its three waves
  int objects = 0;  // alive once they are all in (see HeaviestRoom)
};

int CountObjects(const Object* o) {
  int n = 1;
  for (const Object* child : o->Children()) n += CountObjects(child);
  return n;
}

// Of all the stages, the room with the most objects alive once its three waves are in: the
// stage as built (every room, the cat, the canvases) and the room's enemies, each counted
// with every part of its template; then the most enemies; the later one on a tie.
RoomChoice HeaviestRoom() {
  struct Room {
    RoomChoice choice;
    std::vector<std::pair<std::string, int>> waves;  // enemy template, spots
  };
  std::vector<Room> rooms;
  {
    test::MakeFreshSave();
    test::Harness h;
    for (int s = 0; s < UiGame::kStageCount; ++s) {
      Params::StageNo = s;
      Params::isStageRnd = false;
      h.world().LoadSceneNow("Game");
      h.world().Step();
      const int built = static_cast<int>(h.world().ObjectCount());
      auto* game = h.world().FindByName("UiGame")->Get<UiGame>();
      for (size_t r = 0; r < game->Rooms.size(); ++r) {
        Object* layout = game->Rooms[r] ? game->Rooms[r]->Find("EnemyPoint") : nullptr;
        auto* points = layout ? layout->Get<EnemyPoint>() : nullptr;
        if (!points) continue;
        Room room{{s, static_cast<int>(r), 0, built}, {}};
        for (auto [name, prefab] : {std::pair{"PointA", &points->EnemyStartPrefabA},
                                    std::pair{"PointB", &points->EnemyStartPrefabB},
                                    std::pair{"PointC", &points->EnemyStartPrefabC}}) {
          Object* spots = layout->Find(name);
          if (spots && *prefab) room.waves.emplace_back(prefab->path, spots->ChildCount());
        }
        rooms.push_back(std::move(room));
      }
    }
  }
  // The enemies are counted in a world of their own, after the stages' is gone: the game
  // code builds into the current world.
  test::Harness h;
  std::map<std::string, int> template_objects;
  RoomChoice best{0, 0, -1, -1};
  for (Room& room : rooms) {
    RoomChoice& c = room.choice;
    for (const auto& [path, spots] : room.waves) {
      auto [it, added] = template_objects.try_emplace(path, 0);
      if (added)
        if (Object* o = h.Instantiate(path)) it->second = CountObjects(o);
      c.enemies += spots;
      c.objects += spots * it->second;
    }
    if (std::tie(c.objects, c.enemies) >= std::tie(best.objects, best.enemies)) best = c;
  }
  return best;
}

const RoomChoice& Heaviest() {
  static const RoomChoice choice = [] {
    const LogSink old = SetLogSink([](LogLevel, std::string_view) {});
    RoomChoice c = HeaviestRoom();
    SetLogSink(old);
    return c;
  }();
  return choice;
}

// The fight in one room: the stage built from a fresh save, the cat put down just inside
// the room's entrance, the scripted player fighting its waves until the room is emptied or
// the cat is down.
class RoomFight {
 public:
  RoomFight(World& world, const RoomChoice& choice) : w_(world), choice_(choice) {}

  void Enter() {
    Params::StageNo = choice_.stage;
    Params::isStageRnd = false;
    w_.LoadSceneNow("Game");
    w_.Step();
    auto* game = w_.FindByName("UiGame")->Get<UiGame>();
    room_ = game->Rooms[choice_.room];
    const float x = room_->transform().Position().x;
    Object* cat = w_.FindByName("Cat");
    cat->transform().SetPosition(vec3(x - 8, 0, 0));
    player_ = std::make_unique<test::ScriptedPlayer>(w_);
  }
  bool Over() const {
    Object* p = room_ ? room_->Find("EnemyPoint") : nullptr;
    auto* waves = p ? p->Get<EnemyPoint>() : nullptr;
    return !waves || Params::isStageClear || player_->KnockedOut() ||
           (waves->AllStarted() && Params::TargetCount == 0);
  }
  void Think() { player_->Think(); }

 private:
  World& w_;
  RoomChoice choice_;
  Handle<Object> room_;
  std::unique_ptr<test::ScriptedPlayer> player_;
};

void Label(benchmark::State& state, const RoomChoice& c) {
  state.SetLabel("stage " + std::to_string(c.stage) + " room " + std::to_string(c.room) + ", " +
                 std::to_string(c.enemies) + " enemies, " + std::to_string(c.objects) +
                 " objects with them all in");
}

// One headless battle frame of that room (physics, every enemy, the cat, coins, effects);
// the player's thinking and the rebuilds between fights are not timed.
void BM_HeaviestRoomFramePhysicsLoop(benchmark::State& state) {
  const RoomChoice c = Heaviest();
  test::MakeFreshSave();
  test::Harness h;
  const LogSink old = SetLogSink([](LogLevel, std::string_view) {});
  RoomFight fight(h.world(), c);
  fight.Enter();
  double objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (fight.Over()) fight.Enter();
    fight.Think();
    objects += static_cast<double>(h.world().ObjectCount());
    state.ResumeTiming();
    h.world().Step();
  }
  SetLogSink(old);
  Label(state, c);
  state.counters["objects"] = objects / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeaviestRoomFramePhysicsLoop)->Unit(benchmark::kMicrosecond);

// The same fight drawn offscreen at 1280 x 720, to the end of the frame.
void BM_HeaviestRoomFrameRender(benchmark::State& state) {
  const RoomChoice c = Heaviest();
  test::MakeFreshSave();
  std::unique_ptr<World> world;
  std::unique_ptr<DesktopFrontend> frontend;
  if (std::string error; !test::OpenOffscreen(1280, 720, world, frontend, &error)) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  const LogSink old = SetLogSink([](LogLevel, std::string_view) {});
  {
    RoomFight fight(*world, c);
    fight.Enter();
    for (auto _ : state) {
      state.PauseTiming();
      if (fight.Over()) fight.Enter();
      fight.Think();
      state.ResumeTiming();
      world->Step(1.0 / 60);
      glFinish();
    }
  }
  SetLogSink(old);
  Label(state, c);
  world.reset();  // its renderer frees GL objects while the context lives
  frontend.reset();
}
BENCHMARK(BM_HeaviestRoomFrameRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program started cold in a window (offscreen) to its first title frame drawn, and out.
void BM_ColdStartToTitleFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const char* argv[] = {PS_BINARY, "--scene", "Title", "--frames", "1",
                        "--set", "server_base=http://127.0.0.1:9", nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, PS_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start " PS_BINARY);
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end well");
      return;
    }
  }
}
BENCHMARK(BM_ColdStartToTitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A whole stage (the heaviest room's) played from its start: the peak resident memory of
// the process during the play, after a reset of the peak before it.
void BM_FullStagePeakMemory(benchmark::State& state) {
  const RoomChoice c = Heaviest();
  const LogSink old = SetLogSink([](LogLevel, std::string_view) {});
  long peak = 0, before = 0;
  test::StageReport report;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";
    before = PeakKiB();
    report = test::PlayStage(test::StageRun{.stage = c.stage});
    peak = std::max(peak, PeakKiB());
  }
  SetLogSink(old);
  state.SetLabel(test::Summary(report));
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  state.counters["start_MiB"] = static_cast<double>(before) / 1024;
  state.counters["frames"] = static_cast<double>(report.frames);
}
BENCHMARK(BM_FullStagePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// An hour of headless play (216000 frames): the playground's cat walking to and fro and
// throwing its paw every 12 frames, each throw a sound. The peak resident memory and the
// heap in use (mallinfo2, mapped blocks included) after the first minute and after the
// sixtieth: what a long run keeps growing.
void BM_HourOfPlayMemory(benchmark::State& state) {
  const LogSink old = SetLogSink([](LogLevel, std::string_view) {});
  double peak_1 = 0, peak_60 = 0, heap_1 = 0, heap_60 = 0;
  constexpr int kMinute = 3600;
  for (auto _ : state) {
    test::Harness h{test::FreshSave()};
    h.LoadScene("Playground");
    std::ofstream("/proc/self/clear_refs") << "5";
    for (int frame = 1; frame <= 60 * kMinute; ++frame) {
      h.SetAttackHeld(frame % 12 < 3);
      h.SetStick(frame % 240 < 120 ? 1.0f : -1.0f, 0);
      h.Step();
      if (frame == kMinute || frame == 60 * kMinute) {
        const double peak = static_cast<double>(PeakKiB()) / 1024;
        const struct mallinfo2 m = mallinfo2();
        const double heap = static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
        (frame == kMinute ? peak_1 : peak_60) = peak;
        (frame == kMinute ? heap_1 : heap_60) = heap;
      }
    }

  }
  SetLogSink(old);
  state.counters["peak_MiB"] = peak_60;
  state.counters["peak_1min_MiB"] = peak_1;
  state.counters["heap_1min_MiB"] = heap_1;
  state.counters["heap_60min_MiB"] = heap_60;
}
BENCHMARK(BM_HourOfPlayMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ps
