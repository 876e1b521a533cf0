/*
 * Moves values, colours and transforms over time along named easing curves. The free functions put
 * a tween into the world's TweenSystem and hand back its id; from then on Animate drives it,
 * waiting out the delay, reading the start pose, applying a value each frame and calling back at
 * the end. A tween is stopped by setting its id to 0, and its record is erased only at the end of
 * Animate, so callbacks can start and stop tweens during the walk.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/log.h"
#include "platform/scene/object.h"
#include "platform/scene/reflect.h"

namespace ps::tween {
namespace {

using EaseFn = float (*)(float);

// Four parabolas, each reaching 1 where it meets the next: 7.5625 is 2.75 squared, so at t = 1 /
// 2.75 the first gives 1. The later ones dip to 0.75, 0.9375 and 0.984375 in between.
float Bounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Sets the overshoot of the Back curves: easeOutBack peaks near 1.1 at t of about 0.58.
constexpr float kBack = 1.70158f;

float Elastic(float t) {  // ease-out form
  if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
  // s is a quarter period, so the sine starts at -1 and the sum at 0. At t = 1 the wave still has
  // a small remainder, which is why the ends are returned separately.
  const float p = 0.3f, s = p / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
}

struct EaseEntry {
  const char* name;
  EaseFn fn;
};

// Names match exactly, case included. Linear must stay first, as Add falls back to entry 0.
// Callers pass t from 0 to 1; the Back, Elastic and spring curves can return values outside that
// range.
const EaseEntry kEases[] = {
    {"linear", [](float t) { return t; }},
    {"spring",
     [](float t) {
       return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
              (1 + 1.2f * (1 - t));
     }},
    {"easeInQuad", [](float t) { return t * t; }},
    {"easeOutQuad", [](float t) { return -t * (t - 2); }},
    {"easeInOutQuad", [](float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
    {"easeInCubic", [](float t) { return t * t * t; }},
    {"easeOutCubic",
     [](float t) {
       t -= 1;
       return t * t * t + 1;
     }},
    {"easeInOutCubic",
     [](float t) { return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
    {"easeInQuart", [](float t) { return t * t * t * t; }},
    {"easeOutQuart",
     [](float t) {
       t -= 1;
       return 1 - t * t * t * t;
     }},
    {"easeInOutQuart",
     [](float t) {
       if (t < 0.5f) return 8 * t * t * t * t;
       t -= 1;
       return 1 - 8 * t * t * t * t;
     }},
    {"easeInQuint", [](float t) { return t * t * t * t * t; }},
    {"easeOutQuint",
     [](float t) {
       t -= 1;
       return t * t * t * t * t + 1;
     }},
    {"easeInOutQuint",
     [](float t) {
       if (t < 0.5f) return 16 * t * t * t * t * t;
       t -= 1;
       return 1 + 16 * t * t * t * t * t;
     }},
    {"easeInSine", [](float t) { return 1 - std::cos(t * kPi / 2); }},
    {"easeOutSine", [](float t) { return std::sin(t * kPi / 2); }},
    {"easeInOutSine", [](float t) { return -0.5f * (std::cos(kPi * t) - 1); }},
    {"easeInExpo", [](float t) { return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1)); }},
    {"easeOutExpo", [](float t) { return t >= 1 ? 1.0f : 1 - std::pow(2.0f, -10 * t); }},
    {"easeInOutExpo",
     [](float t) {
       // The powers of two never reach 0, so both ends are set by hand.
       if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
       return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                       : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
     }},
    {"easeInCirc", [](float t) { return 1 - std::sqrt(std::max(0.0f, 1 - t * t)); }},
    {"easeOutCirc",
     [](float t) {
       t -= 1;
       return std::sqrt(std::max(0.0f, 1 - t * t));
     }},
    {"easeInOutCirc",
     [](float t) {
       if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t)));
       t = 2 * t - 2;
       return 0.5f * (std::sqrt(std::max(0.0f, 1 - t * t)) + 1);
     }},
    {"easeInBounce", [](float t) { return 1 - Bounce(1 - t); }},
    {"easeOutBounce", Bounce},
    {"easeInOutBounce",
     [](float t) {
       // Two half-size curves end to end: the first runs the ease-out form backwards, the second
       // forwards, and they meet at 0.5.
       return t < 0.5f ? (1 - Bounce(1 - 2 * t)) * 0.5f : Bounce(2 * t - 1) * 0.5f + 0.5f;
     }},
    {"easeInBack", [](float t) { return t * t * ((kBack + 1) * t - kBack); }},
    {"easeOutBack",
     [](float t) {
       t -= 1;
       return t * t * ((kBack + 1) * t + kBack) + 1;
     }},
    {"easeInOutBack",
     [](float t) {
       const float s = kBack * 1.525f;
       t *= 2;
       if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
       t -= 2;
       return 0.5f * (t * t * ((s + 1) * t + s) + 2);
     }},
    {"easeInElastic", [](float t) { return 1 - Elastic(1 - t); }},
    {"easeOutElastic", Elastic},
    {"easeInOutElastic",
     [](float t) {
       return t < 0.5f ? (1 - Elastic(1 - 2 * t)) * 0.5f : Elastic(2 * t - 1) * 0.5f + 0.5f;
     }},
};

EaseFn FindEase(std::string_view name) {
  for (const auto& e : kEases)
    if (name == e.name) return e.fn;
  return nullptr;
}

enum class Kind { Value, Color, Move, Scale, ScaleXY, Rotate, RotateBy };

struct Tween {
  TweenId id = 0;
  Kind kind = Kind::Value;
  Handle<Object> object;
  Args args;
  EaseFn ease = nullptr;
  vec4 from{0}, to{0};  // value in x; colour; position, scale or Euler angles in xyz
  bool started = false;
  bool reverse = false;  // the way back of a ping-pong
  float elapsed = 0;     // of the delay, then of the current leg
  std::function<void(const Color&)> color_update;
};

vec3 Xyz(const vec4& v) { return vec3(v); }

}  // namespace

class TweenSystem::Runner {
 public:
  // Ids count up from 1, which leaves 0 for dead tweens. An unknown ease is logged once per name
  // and runs as linear; a negative time counts as 0, so the leg is over at its first step.
  TweenId Add(Tween t) {
    t.id = next_id_++;
    t.ease = FindEase(t.args.ease);
    if (!t.ease) {
      if (logged_.insert(t.args.ease).second) LogError("tween: unknown ease '" + t.args.ease + "'");
      t.ease = kEases[0].fn;
    }
    t.args.time = std::max(t.args.time, 0.0f);
    tweens_.push_back(std::make_unique<Tween>(std::move(t)));
    return tweens_.back()->id;
  }

  void Animate(float dt) {
    // Callbacks may start or stop tweens: walk by index over what stood at the start.
    size_t n = tweens_.size();
    // Tweens added by callbacks lie beyond n and get their first step next frame.
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
      Tween* t = tweens_[i].get();
      if (!t || t->id == 0) continue;
      Object* o = t->object.Get();
      if (!o) {
        t->id = 0;
        continue;
      }
      // Tweens of an inactive object keep their place, delay included, and go on once it is active
      // again.
      if (!o->ActiveInHierarchy()) continue;
      Advance(*t, *o, dt);
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->id == 0; });
  }

  void ObjectDestroying(Object& o) {
    for (auto& t : tweens_)
      if (t->object.Get() == &o || !t->object) t->id = 0;
  }

  // Values stay where they are and no completion callback runs.
  void StopAll(Object& o) {
    for (auto& t : tweens_)
      if (t->object.Get() == &o) t->id = 0;
  }
  Tween* Find(TweenId id) {
    for (auto& t : tweens_)
      if (t->id == id) return t.get();
    return nullptr;
  }
  int CountOn(const Object& o) const {
    int n = 0;
    for (auto& t : tweens_)
      if (t->id != 0 && t->object.Get() == &o) ++n;
    return n;
  }

 private:
  // Runs once, when the delay is over, so the start is the pose at that moment and not at the
  // call. RotateBy turns its offset into a target here: a rest of 350 reads as -10, and 90 more
  // gives 80.
  void Begin(Tween& t, Object& o) {
    t.started = true;
    Transform& tr = o.transform();
    switch (t.kind) {
      case Kind::Value:
      case Kind::Color:
        break;
      case Kind::Move:
        t.from = vec4(t.args.local ? tr.LocalPosition() : tr.Position(), 0);
        break;
      case Kind::Scale:
      case Kind::ScaleXY:
        t.from = vec4(tr.LocalScale(), 0);
        break;
      case Kind::Rotate:
      case Kind::RotateBy: {
        // The angles read back in [0, 360); as signed angles a target of 0 or 360 from
        // a rest near 0 is no turn or one whole turn, as written.
        vec3 f = tr.LocalEulerAngles();
        for (int k = 0; k < 3; ++k)
          if (f[k] > 180) f[k] -= 360;
        t.from = vec4(f, 0);
        if (t.kind == Kind::RotateBy) t.to = t.from + vec4(Xyz(t.to), 0);
        break;
      }
    }
    if (t.kind == Kind::ScaleXY) t.to.z = t.from.z;
  }

  // exact_end ignores fraction and uses the stored end, or the start on the way back, so a leg
  // finishes without rounding error.
  void Apply(Tween& t, Object& o, float fraction, bool exact_end) {
    vec4 v = exact_end ? (t.reverse ? t.from : t.to) : t.from + (t.to - t.from) * fraction;
    Transform& tr = o.transform();
    switch (t.kind) {
      case Kind::Value: {
        // Without a live target the tween's own object gets the message.
        Object* target = t.args.on_update_target ? t.args.on_update_target.Get() : &o;
        if (!t.args.on_update.empty() && target) target->SendMessage(t.args.on_update, v.x);
        if (t.args.update) t.args.update(v.x);
        break;
      }
      case Kind::Color:
        if (t.color_update) t.color_update(v);
        break;
      case Kind::Move:
        if (t.args.local)
          tr.SetLocalPosition(Xyz(v));
        else
          tr.SetPosition(Xyz(v));
        break;
      case Kind::Scale:
      case Kind::ScaleXY:
        tr.SetLocalScale(Xyz(v));
        break;
      case Kind::Rotate:
      case Kind::RotateBy: {
        // Wrapped before it becomes a rotation, so that thousands of turns lose no precision.
        vec3 e;
        for (int k = 0; k < 3; ++k) {
          double a = exact_end ? v[k]
                               : static_cast<double>(t.from[k]) +
                                     (static_cast<double>(t.to[k]) - t.from[k]) * fraction;
          // fmod keeps the sign: 450 becomes 90 and -450 becomes -90.
          e[k] = static_cast<float>(std::fmod(a, 360.0));
        }
        tr.SetLocalEulerAngles(e);
        break;
      }
    }
  }

  // Can run several legs in one call: with a time of 1 and 2.3 elapsed, a looping tween lands on
  // two exact ends and then applies 0.3 of the third leg.
  void Advance(Tween& t, Object& o, float dt) {
    // A callback may destroy the object or zero t.id, so a handle and a copy of the id are kept to
    // check against. t itself stays valid, since records are erased only after the walk.
    Handle<Object> keep(&o);
    TweenId id = t.id;
    if (!t.started) {
      t.elapsed += dt;
      if (t.elapsed < t.args.delay) return;
      // Time left over from the delay goes into the first leg: a delay of 0.5 passed at 0.53
      // starts it at 0.03.
      dt = t.elapsed - t.args.delay;
      t.elapsed = 0;
      Begin(t, o);
    }
    t.elapsed += dt;
    while (true) {
      float p = t.args.time > 0 ? t.elapsed / t.args.time : 1;
      if (p < 1) {
        Apply(t, o, t.ease(t.reverse ? 1 - p : p), false);
        return;
      }
      // The leg ends on its exact end value.
      Apply(t, o, 0, true);
      if (!keep || Find(id) != &t) return;
      if (t.args.loop == LoopType::None) {
        // Marked dead before the callbacks, so inside them IsRunning is false and CountOn leaves
        // it out.
        t.id = 0;
        Object* target = t.args.on_complete_target ? t.args.on_complete_target.Get() : &o;
        if (!t.args.on_complete.empty() && target) target->SendMessage(t.args.on_complete);
        if (t.args.complete) t.args.complete();
        return;
      }
      t.elapsed -= t.args.time;
      if (t.args.loop == LoopType::PingPong) t.reverse = !t.reverse;
      if (t.args.time <= 0) return;  // a zero-length loop makes one step a frame
    }
  }

  // Held by pointer so that a Tween keeps its address when a callback adds another and the vector
  // grows.
  std::vector<std::unique_ptr<Tween>> tweens_;
  TweenId next_id_ = 1;
  std::set<std::string> logged_;
};

TweenSystem::TweenSystem(World&) : runner_(std::make_unique<Runner>()) {}
// Defaulted here because unique_ptr can only delete Runner where it is a complete type.
TweenSystem::~TweenSystem() = default;
void TweenSystem::Animate(World&, float dt) { runner_->Animate(dt); }
void TweenSystem::ObjectDestroying(Object& o) { runner_->ObjectDestroying(o); }

namespace {

TweenSystem::Runner& Sys(const Object& o) { return o.world().GetSystem<TweenSystem>()->runner(); }

// For moves, scales and turns, from is a placeholder that Begin overwrites.
TweenId Start(Object& o, Kind kind, const vec4& from, const vec4& to, Args args) {
  Tween t;
  t.kind = kind;
  t.object = Handle<Object>(&o);
  t.from = from;
  t.to = to;
  t.args = std::move(args);
  return Sys(o).Add(std::move(t));
}

}  // namespace

LoopType LoopTypeByName(std::string_view name) {
  if (name == "loop") return LoopType::Loop;
  if (name == "pingPong") return LoopType::PingPong;
  if (name != "none" && !name.empty())
    LogError("tween: unknown loop type '" + std::string(name) + "'");
  return LoopType::None;
}

// Both ends are exact and return before an unknown name is logged; between them such a name counts
// as linear.
float Ease(std::string_view name, float t) {
  EaseFn f = FindEase(name);
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (!f) {
    static std::set<std::string, std::less<>> logged;
    if (logged.insert(std::string(name)).second)
      LogError("tween: unknown ease '" + std::string(name) + "'");
    return t;
  }
  return f(t);
}

bool IsEaseName(std::string_view name) { return FindEase(name) != nullptr; }

TweenId ValueTo(Object& o, float from, float to, Args args) {
  return Start(o, Kind::Value, vec4(from, 0, 0, 0), vec4(to, 0, 0, 0), std::move(args));
}

// The callback is attached after Start, which is in time because nothing is applied before a later
// Animate step; Find can't fail for an id just added.
TweenId ColorTo(Object& o, const Color& from, const Color& to, Args args,
                std::function<void(const Color&)> update) {
  TweenId id = Start(o, Kind::Color, from, to, std::move(args));
  Sys(o).Find(id)->color_update = std::move(update);
  return id;
}

TweenId MoveTo(Object& o, const vec3& target, Args args) {
  return Start(o, Kind::Move, vec4(0), vec4(target, 0), std::move(args));
}
TweenId ScaleTo(Object& o, const vec3& target, Args args) {
  return Start(o, Kind::Scale, vec4(0), vec4(target, 0), std::move(args));
}
TweenId ScaleTo(Object& o, const vec2& xy, Args args) {
  return Start(o, Kind::ScaleXY, vec4(0), vec4(xy, 0, 0), std::move(args));
}
TweenId RotateTo(Object& o, const vec3& euler, Args args) {
  return Start(o, Kind::Rotate, vec4(0), vec4(euler, 0), std::move(args));
}
TweenId RotateBy(Object& o, const vec3& euler, Args args) {
  return Start(o, Kind::RotateBy, vec4(0), vec4(euler, 0), std::move(args));
}

void StopAll(Object& o) { Sys(o).StopAll(o); }

// Ids are counted per TweenSystem, so one is only good in the world that gave it out, which must
// be the current one.
void Stop(TweenId id) {
  if (World* w = World::Current())
    if (auto* s = w->GetSystem<TweenSystem>())
      if (Tween* t = s->runner().Find(id)) t->id = 0;
}

bool IsRunning(TweenId id) {
  World* w = World::Current();
  auto* s = w ? w->GetSystem<TweenSystem>() : nullptr;
  // The test for 0 is needed because Find(0) can return a stopped tween that awaits removal.
  return s && id != 0 && s->runner().Find(id) != nullptr;
}

int CountOn(const Object& o) { return Sys(o).CountOn(o); }

}  // namespace ps::tween
