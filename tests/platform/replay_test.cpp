// Recorded input: what the desktop's input makes of real events is written frame by frame and
// read back into the same input state, pauses and screen size; a bad file names its bad line;
// the clock of a recorded run follows the frames.
#include "platform/app/replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/app/input.h"
#include "platform/scene/json.h"
#include "platform/ui/ui.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "support/sdl_events.h"
#include "support/temp_dir.h"

namespace ps {
namespace {

using test::Key;
using test::Mouse;
using test::Window;

SDL_Event StickX(Sint16 value) { return test::Axis(SDL_CONTROLLER_AXIS_LEFTX, value); }

// Keeps the pause calls in the order they arrive, so the recorded run and the replayed run can be
// compared as lists.
class Pauses : public Component {
 public:
  std::vector<bool> seen;
  void OnAppPause(bool paused) override { seen.push_back(paused); }
};

// Registers Pauses with the harness; the recording world and the replaying world both need it.
test::HarnessOptions WithPauses() {
  return {.test_types = [](Registry& r) { r.AddComponent<Pauses>("Pauses"); }};
}

// Compares floats exactly on purpose: the text in the file has to bring back the same values, not
// near ones. The trace adds the frame number to a failure.
void ExpectSameInput(const InputState& want, const InputState& got, size_t frame) {
  SCOPED_TRACE("frame " + std::to_string(frame));
  EXPECT_EQ(got.horizontal, want.horizontal);
  EXPECT_EQ(got.vertical, want.vertical);
  EXPECT_EQ(got.attack_held, want.attack_held);
  EXPECT_EQ(got.back_down, want.back_down);
  const PointerState &a = want.pointer, &b = got.pointer;
  EXPECT_EQ(b.down, a.down);
  EXPECT_EQ(b.pressed, a.pressed);
  EXPECT_EQ(b.released, a.released);
  EXPECT_EQ(b.position, a.position);
  EXPECT_EQ(b.delta, a.delta);
  EXPECT_EQ(b.touch_count, a.touch_count);
}

TEST(ReplayTest, PlaysBackWhatTheDesktopInputMadeOfEachFrame) {
  // Each frame's events, as the window would deliver them.
  const std::vector<std::vector<SDL_Event>> frames = {
      {},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT)},
      {Mouse(SDL_MOUSEMOTION, 100, 200), Mouse(SDL_MOUSEBUTTONDOWN, 110, 210)},
      {Mouse(SDL_MOUSEMOTION, 300, 200), StickX(-12345)},  // a drag; the pad's stick adds in
      {Mouse(SDL_MOUSEBUTTONUP, 320, 220), Mouse(SDL_MOUSEBUTTONDOWN, 320, 220)},
      {Mouse(SDL_MOUSEBUTTONUP, 320, 221)},
      {Mouse(SDL_MOUSEBUTTONDOWN, 5, 6), Mouse(SDL_MOUSEBUTTONUP, 7, 8)},  // a click in a frame
      {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)},
      {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {Window(SDL_WINDOWEVENT_MINIMIZED)},
      {Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)},
      {Key(SDL_KEYUP, SDL_SCANCODE_SPACE), Key(SDL_KEYUP, SDL_SCANCODE_RIGHT), StickX(0)},
      {},
  };
  const double deltas[] = {1.0 / 60, 0.0173, 1.0 / 30, 0.25};  // a hitch too

  test::TempDir dir;
  const std::string file = dir.File("run.replay");
  const ReplayStart start{987654321987654321ULL, Clock::Make(2026, 12, 26, 15, 20, 58), "Here"};
  std::vector<InputState> recorded;
  std::vector<bool> recorded_pauses;
  {
    test::Harness h(WithPauses());
    Pauses* pauses = h.world().CreateObject("Listener")->Add<Pauses>();
    InputTranslator input;
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, start, &error)) << error;
    recorder.Attach(h.world());
    for (size_t i = 0; i < frames.size(); ++i) {
      for (const SDL_Event& e : frames[i]) input.Handle(h.world(), e);
      input.Update(h.world());
      recorded.push_back(h.world().Input());
      recorder.Frame(h.world(), deltas[i % 4]);
      h.world().Step(deltas[i % 4]);
    }
    recorded_pauses = pauses->seen;
  }
  ASSERT_EQ(recorded_pauses, (std::vector<bool>{true, false, true, false}));

  InputReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Load(file, &error)) << error;
  EXPECT_EQ(replay.Start().seed, start.seed);
  EXPECT_EQ(ReplayClockText(replay.Start().clock), "2026-12-26 15:20:58");
  EXPECT_EQ(replay.Start().scene, "Here");
  ASSERT_EQ(replay.FrameCount(), frames.size());

  test::Harness h(WithPauses());
  Pauses* pauses = h.world().CreateObject("Listener")->Add<Pauses>();
  h.world().SetScreenSize(64, 64);  // the file's first frame sets it
  for (size_t i = 0; i < frames.size(); ++i) {
    double delta = -1;
    ASSERT_TRUE(replay.Next(h.world(), &delta));
    EXPECT_EQ(delta, deltas[i % 4]) << "frame " << i;
    ExpectSameInput(recorded[i], h.world().Input(), i);
    if (i == 0) {
      EXPECT_EQ(h.world().ScreenWidth(), 1280);
      EXPECT_EQ(h.world().ScreenHeight(), 720);
    }
    h.world().Step(delta);
  }
  double delta = 0;
  EXPECT_FALSE(replay.Next(h.world(), &delta)) << "no frames past the recorded ones";
  EXPECT_EQ(pauses->seen, recorded_pauses);
  EXPECT_EQ(h.world().ScreenWidth(), 800);
  EXPECT_EQ(h.world().ScreenHeight(), 600);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* error;  // what the message says after "run.replay"
};
// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ReplayFileTest : public ::testing::TestWithParam<BadFile> {};

// The header lines of a good file.
#define HEAD "pawstrike-replay 1\nseed 1\nclock 2026-01-02 03:04:05\nscene G\n"

TEST_P(ReplayFileTest, BadFileIsAnErrorNamingItsLine) {
  InputReplay replay;
  std::string error;
  EXPECT_FALSE(replay.Parse(GetParam().text, "run.replay", &error));
  // Searching backwards from position 0 can only match at the start, so this tests a prefix and
  // the message may go on after it.
  EXPECT_EQ(error.rfind(std::string("run.replay") + GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplayFileTest,
    ::testing::Values(
        BadFile{"Empty", "", ": empty"},
        BadFile{"OtherFormat", "# made by hand\nreplay 2\nstep 1\n", " line 2: the file does not"},
        BadFile{"UnknownEvent", HEAD "step 0.1\njump\nstep 0.1\n",
                " line 6: unknown event \"jump\""},
        BadFile{"StickOutOfRange", HEAD "stick 1.5 0\nstep 0.1\n", " line 5: \"stick\" takes"},
        BadFile{"StickNotANumber", HEAD "stick nan 0\n", " line 5: \"stick\" takes"},
        BadFile{"NegativeStep", HEAD "step -0.1\n", " line 5: \"step\" takes"},
        BadFile{"AttackTwo", HEAD "attack 2\n", " line 5: \"attack\" takes 0 or 1"},
        BadFile{"BackWithAValue", HEAD "back 1\n", " line 5: \"back\" takes nothing"},
        BadFile{"TrailingWord", HEAD "pointer 1 2 3\n", " line 5: \"pointer\" takes"},
        BadFile{"SeedNotANumber", "pawstrike-replay 1\nseed -4\n", " line 2: \"seed\" takes"},
        BadFile{"NoSuchDay", "pawstrike-replay 1\nclock 2026-02-31 10:00:00\n",
                " line 2: \"clock\" takes"},
        BadFile{"FramesBeforeTheHeader", "pawstrike-replay 1\nseed 1\nstep 0.1\n",
                " line 3: the seed, clock and scene lines come before"},
        BadFile{"SeedAfterAFrame", HEAD "step 0.1\nseed 2\n", " line 6: \"seed\" belongs before"},
        BadFile{"SecondScene", "pawstrike-replay 1\nscene A\nscene B\n",
                " line 3: a second \"scene\""},
        BadFile{"LastFrameWithoutStep", HEAD "step 0.1\nback\n",
                ": the last frame has no \"step\""},
        BadFile{"TextWithNothing", HEAD "text\n", " line 5: \"text\" takes the typed text"},
        BadFile{"TextAfterATab", HEAD "text\tneko\n", " line 5: \"text\" takes the typed text"},
        BadFile{"TextNotUtf8", HEAD "text ne\xffko\n", " line 5: \"text\" takes UTF-8"},
        BadFile{"KeyOfAnotherName", HEAD "key enter\n", " line 5: \"key\" takes one of"},
        BadFile{"KeyWithoutAName", HEAD "key\n", " line 5: \"key\" takes one of"},
        BadFile{"WheelByHalves", HEAD "wheel 1.5\n", " line 5: \"wheel\" takes whole notches"},
        BadFile{"SceneAPath", "pawstrike-replay 1\nscene ../../../etc/settings\n",
                " line 2: \"scene\" takes the name of a scene, not \"../../../etc/settings\""},
        BadFile{"ScreenBeyondTheLargest", HEAD "screen 7681 4320\nstep 0.1\n",
                " line 5: \"screen\" takes a width and a height in pixels, at most 7680 x 4320"},
        BadFile{"ScreenOfGigabytes", HEAD "screen 7680 7680\nstep 0.1\n",
                " line 5: \"screen\" takes"}),
    [](const auto& info) { return std::string(info.param.name); });

// An entry to type into, on a canvas of its own.
Object* BuildEntry(test::Harness& h) {
  Object* canvas = h.Build(Json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Entry", "components": [{"type": "Rect", "size_delta": [400, 60]},
      {"type": "Image"}, {"type": "InputField", "text_component": "Entry/Text"}],
      "children": [{"name": "Text", "components": [{"type": "Rect"}, {"type": "Text"}]}]}]})"));
  h.Step();
  return canvas->Find("Entry");
}

TEST(ReplayTest, TypingAndTheWheelPlayBackIntoTheSameEntry) {
  const vec2 centre(640, 360);  // the entry's
  const auto x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
  const std::vector<std::vector<SDL_Event>> frames = {
      {Mouse(SDL_MOUSEBUTTONDOWN, x, y)},
      {Mouse(SDL_MOUSEBUTTONUP, x, y)},
      {test::TextInput(" neko #1 "), Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), test::TextInput("猫")},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_HOME), Key(SDL_KEYDOWN, SDL_SCANCODE_DELETE),
       test::MouseWheel(-2), test::MouseWheel(1)},
      {},  // a paste with a line break goes in here
      {Key(SDL_KEYDOWN, SDL_SCANCODE_END), Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE),
       Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN)},
      {test::TextInput("after")},  // no entry has the focus
  };
  test::TempDir dir;
  const std::string file = dir.File("typed.replay");
  std::vector<InputState> recorded;
  std::string typed;
  {
    test::Harness h;
    auto* entry = BuildEntry(h)->Get<InputField>();
    InputTranslator input;
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, {1, Clock::Make(2026, 1, 2, 3, 4, 5), "Here"}, &error));
    for (size_t i = 0; i < frames.size(); ++i) {
      for (const SDL_Event& e : frames[i]) input.Handle(h.world(), e);
      input.Update(h.world());
      if (i == 4) h.world().Input().typing.push_back({EditKey::None, "ab\r\ncd"});
      recorded.push_back(h.world().Input());
      recorder.Frame(h.world(), 1.0 / 60);
      h.Step();
    }
    typed = entry->Value();
  }
  EXPECT_EQ(typed, "abcdneko #1猫") << "the run itself";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* line : {"\ntext  neko #1 \n", "\nkey left\n", "\ntext 猫\n", "\nwheel -1\n",
                           "\ntext abcd\n", "\nkey return\n"})
    EXPECT_NE(text.str().find(line), std::string::npos) << line << " in\n" << text.str();

  InputReplay replay;
  std::string error;
  ASSERT_TRUE(replay.Load(file, &error)) << error;
  test::Harness h;
  auto* entry = BuildEntry(h)->Get<InputField>();
  for (size_t i = 0; i < frames.size(); ++i) {
    double delta = 0;
    ASSERT_TRUE(replay.Next(h.world(), &delta));
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(h.world().Input().wheel, recorded[i].wheel);
    if (i == 4) {
      EXPECT_EQ(h.world().Input().typing, (std::vector<Typing>{{EditKey::None, "abcd"}}));
    } else {
      EXPECT_EQ(h.world().Input().typing, recorded[i].typing);
    }
    h.world().Step(delta);
  }
  EXPECT_EQ(entry->Value(), typed);
  EXPECT_EQ(h.world().GetSystem<UiSystem>()->Focused(), nullptr);
}

// A file from anywhere: never read past its cap (a device that never ends included), and a
// message that quotes only the start of a bad word; the largest screens still play.
TEST(ReplayTest, HostileFilesAreRefusedAndTheLargestScreensPlay) {
  InputReplay replay;
  std::string error;
  EXPECT_FALSE(replay.Load("/dev/zero", &error));
  EXPECT_EQ(error, "the replay file /dev/zero is larger than 64 MiB, not a replay");
  EXPECT_FALSE(replay.Parse(HEAD + std::string(5000, 'x') + "\n", "run.replay", &error));
  EXPECT_EQ(error, "run.replay line 5: unknown event \"" + std::string(80, 'x') + "...\"");
  ASSERT_TRUE(replay.Parse(HEAD "screen 7680 4320\nstep 0\nscreen 4320 7680\nstep 0\n",
                           "run.replay", &error))
      << error;
}

TEST(ReplayTest, ReadsCommentsBlankLinesAndWindowsLineEnds) {
  InputReplay replay;
  std::string error;
  // Holds two frames. Carriage returns, indentation, blank lines and the comment have to be
  // skipped without ending a frame, because only a step line does that.
  ASSERT_TRUE(replay.Parse(HEAD "\r\n# the cat walks\r\n  stick 0.5 -1\r\nstep 0.02\r\n\nstep 0\n",
                           "run.replay", &error))
      << error;
  test::Harness h;
  double delta = -1;
  ASSERT_TRUE(replay.Next(h.world(), &delta));
  EXPECT_EQ(delta, 0.02);
  EXPECT_EQ(h.world().Input().horizontal, 0.5f);
  EXPECT_EQ(h.world().Input().vertical, -1.0f);
  ASSERT_TRUE(replay.Next(h.world(), &delta));
  EXPECT_EQ(delta, 0);
  // The second frame has no stick line, so the value from the first one carries over.
  EXPECT_EQ(h.world().Input().horizontal, 0.5f) << "the stick holds";
  EXPECT_TRUE(replay.Done());
}

TEST(ReplayTest, TheClockRunsFromTheRecordedStartByTheFramesRealTime) {
  test::Harness h;
  const LocalTime start = Clock::Make(2026, 12, 31, 23, 59, 59);
  {
    ReplayClock clock(start, nullptr);
    EXPECT_EQ(ReplayClockText(Clock::Now()), "2026-12-31 23:59:59");
    clock.SetWorld(&h.world());
    // 1/16 s is exact in binary, so sixteen steps add up to exactly one second with no rounding
    // error at the boundary.
    h.world().SetFixedDelta(0.0625);
    h.Step(12);
    // Twelve steps make 0.75 s, which is not yet a full second; the four below complete it and
    // carry over into the new year.
    EXPECT_EQ(ReplayClockText(Clock::Now()), "2026-12-31 23:59:59");
    World::SetTimeScale(0);  // paused game time: the clock still runs
    h.Step(4);
    // The time scale belongs to World as a whole and not to this harness, so it is put back for
    // the tests that follow.
    World::SetTimeScale(1);
    EXPECT_EQ(ReplayClockText(Clock::Now()), "2027-01-01 00:00:00");
  }
}

TEST(ProgramTest, AMalformedTypingLineStopsTheStartWithStatusTwo) {
  test::TempDir dir;
  dir.Write("bad.replay", HEAD "step 0.1\nkey enter\nstep 0.1\n");
  std::string out;
  EXPECT_EQ(test::RunProgram("--headless --data-dir '" + dir.File("data") + "' --replay '" +
                                 dir.File("bad.replay") + "'",
                             &out),
            2);
  EXPECT_NE(out.find("bad.replay line 6: \"key\" takes one of"), std::string::npos) << out;
}

}  // namespace
}  // namespace ps
