#pragma once
// Recorded input: a run's frames written as plain text (--record FILE) and played back
// headless or in a window (--replay FILE). A replay gives the same game state as the run it
// was recorded from when both start from the same save data and settings: every frame gets
// the recorded time step and input, the shared random generator the recorded seed, and the
// local clock runs from the recorded start by the frames' real time.
//
// The file, one event a line ("#" starts a comment line, blank lines are skipped):
//
//   pawstrike-replay 1          first line: the format and its version
//   seed 1766762458             the shared random generator's seed
//   clock 2026-12-26 15:20:58   the local date and time the run started at
//   scene Game                  the scene the run started at
//   screen 1280 720             the screen size from now on
//   stick 0 -1                  the virtual stick from now on (horizontal, vertical)
//   attack 1                    the attack button held (1) or let go (0) from now on
//   back                        the back key goes down in this frame
//   pointer 640.5 360           the first touch (or mouse) moves to this pixel
//   press                       ... goes down in this frame
//   release                     ... goes up in this frame
//   touches 1                   the number of touches from now on
//   pause 1                     the app goes to the background (1) or comes back (0)
//   wheel -1                    the mouse wheel turns whole notches (positive away from the user)
//   text Neko 22                the rest of the line after one space is typed (UTF-8)
//   key backspace               an editing key goes down: backspace, delete, left, right,
//                               home, end, return or tab
//   step 0.016666666666666666   one frame with this many seconds of real time
//
// The header lines seed, clock and scene come before the first step, in any order. Every
// other line changes the frame that the next step runs; screen, stick, attack, pointer and
// touches hold until a later line changes them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/scene/world.h"

namespace ps {

struct ReplayStart {
  std::uint64_t seed = 0;
  LocalTime clock;
  std::string scene;
};

// Makes Clock::Now run from `start` by the world's real time while it lives (a world of
// nullptr: stands at `start`); puts the system clock back at the end.
class ReplayClock {
 public:
  ReplayClock(const LocalTime& start, const World* world);
  ~ReplayClock();
  ReplayClock(const ReplayClock&) = delete;
  ReplayClock& operator=(const ReplayClock&) = delete;
  void SetWorld(const World* world) { *world_ = world; }

 private:
  std::shared_ptr<const World*> world_;
};

// Writes a run's frames as they are stepped. Each line reaches the file at once, so that a
// run that crashes still leaves its input up to the frame before.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates the file and writes the header; false with `error` when it cannot be written.
  bool Open(const std::string& path, const ReplayStart& start, std::string* error);
  // Listens to the world's app pauses and resumes; they are written with the next frame.
  void Attach(World& world);
  // Writes what changed in the world's input since the last frame, then the step. Call it
  // right before World::Step(delta).
  void Frame(const World& world, double delta);

 private:
  void Line(const std::string& text);
  std::FILE* file_ = nullptr;
  // Pauses heard since the last frame; shared with the world's listener, so that either may
  // go first.
  std::shared_ptr<std::vector<bool>> pauses_ = std::make_shared<std::vector<bool>>();
  bool first_ = true;
  int screen_w_ = 0, screen_h_ = 0;
  InputState last_;
};

// A recorded run read back whole; a bad line is an error naming it.
class InputReplay {
 public:
  // The file's text is read at once; false with `error` ("FILE line N: ...") on a bad line.
  bool Load(const std::string& path, std::string* error);
  bool Parse(const std::string& text, const std::string& name, std::string* error);

  const ReplayStart& Start() const { return start_; }
  size_t FrameCount() const { return frames_.size(); }
  bool Done() const { return next_ >= frames_.size(); }
  // Puts the next frame's input into the world (also its pauses and screen size) and gives
  // its time step; false once every frame has been played.
  bool Next(World& world, double* delta);

 private:
  struct Event {
    enum Kind {
      Screen,
      Stick,
      Attack,
      Back,
      Pointer,
      Press,
      Release,
      Touches,
      Pause,
      Wheel,
      Type
    } kind;
    float a = 0, b = 0;
    Typing typed;  // of Type
  };
  // A "text", "key" or "wheel" line into an event; false with the reason when it does not fit.
  static bool ReadTyping(const std::string& line, const std::vector<std::string>& words, Event* e,
                         std::string* why);
  struct Frame {
    std::vector<Event> events;
    double delta = 0;
  };
  ReplayStart start_;
  std::vector<Frame> frames_;
  size_t next_ = 0;
  InputState state_;  // what the frames so far left held
};

// The stamp of the clock line: "2026-12-26 15:20:58".
std::string ReplayClockText(const LocalTime& t);

}  // namespace ps
