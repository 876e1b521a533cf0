#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace ps {

class Component;

// What a suspended routine waits for.
struct Wait {
  enum class Kind { None, Seconds, NextFrame, Until, EndOfFrame, Realtime };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> until;
};

// A routine: a coroutine owned by a component, resumed by the frame loop.
class Routine {
 public:
  struct promise_type {
    Wait wait;
    double wait_start = 0;        // game time when the wait began
    std::uint64_t wait_frame = 0;  // frame when the wait began
    bool done = false;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(h_); }

  // Awaiting another routine starts it on the same owner and waits until it ends.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  Handle h_;
};

struct RoutineId {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineId&) const = default;
};

// Awaitable waits. The frame loop checks them in its routine phase.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// N seconds of game time (ends at the first frame at which N seconds have passed).
WaitAwaiter WaitSeconds(double seconds);
// N seconds of real time, unaffected by the time scale.
WaitAwaiter WaitRealtime(double seconds);
// The next frame, also at time scale 0.
WaitAwaiter NextFrame();
// Checked each frame from the next one on, until it holds.
WaitAwaiter WaitUntil(std::function<bool()> condition);
WaitAwaiter WaitWhile(std::function<bool()> condition);
// After the late frame steps of this frame.
WaitAwaiter EndOfFrame();

struct Routine::Awaiter {
  Routine inner;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace ps
