#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/log.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/scene/world.h"

namespace ps {

// Holds the first value before the first key and the last one after the last; a curve without keys
// gives zero. Two keys at the same time make a step: with x of 0, 10, 20, 30 at times 0, 1, 1, 2,
// time 1 gives 10 and time 1.5 gives 25.
vec3 AnimationClip::Curve::Sample(float time) const {
  if (keys.empty()) return vec3(0);
  if (time <= keys.front().x) return vec3(keys.front().y, keys.front().z, keys.front().w);
  for (size_t i = 1; i < keys.size(); ++i) {
    const vec4& b = keys[i];
    if (time <= b.x) {
      const vec4& a = keys[i - 1];
      float f = b.x > a.x ? (time - a.x) / (b.x - a.x) : 1;
      return glm::mix(vec3(a.y, a.z, a.w), vec3(b.y, b.z, b.w), f);
    }
  }
  return vec3(keys.back().y, keys.back().z, keys.back().w);
}

// Parses a clip description; false and a message on a bad one.
static bool ParseClip(const Json& j, std::string name, AnimationClip& out, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  if (!j.is_object()) return fail("expected an object");
  out = AnimationClip{};
  out.name =
      j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::move(name);
  if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() < 0)
    return fail("expected a length of zero or more seconds");
  out.length = j["length"].get<float>();
  std::string loop = j.value("loop", std::string("once"));
  static const std::map<std::string, AnimationClip::Loop> loops{
      {"once", AnimationClip::Loop::Once},
      {"loop", AnimationClip::Loop::Loop},
      {"pingpong", AnimationClip::Loop::PingPong},
      {"clamp", AnimationClip::Loop::Clamp}};
  auto l = loops.find(loop);
  if (l == loops.end()) return fail("unknown loop mode '" + loop + "'");
  out.loop = l->second;
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return fail("expected an array of curves");
    for (const auto& c : j["curves"]) {
      AnimationClip::Curve curve;
      if (!c.is_object()) return fail("expected a curve object");
      curve.path = c.value("path", std::string());
      std::string prop = c.value("property", std::string());
      if (prop == "position")
        curve.property = AnimationClip::Property::Position;
      else if (prop == "rotation")
        curve.property = AnimationClip::Property::Rotation;
      else if (prop == "scale")
        curve.property = AnimationClip::Property::Scale;
      else
        return fail("unknown property '" + prop + "'");
      if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        return fail("a curve needs keys");
      for (const auto& k : c["keys"]) {
        if (!k.is_array() || k.size() != 4) return fail("a key is [time, x, y, z]");
        vec4 v;
        for (int i = 0; i < 4; ++i) {
          if (!k[i].is_number()) return fail("a key is [time, x, y, z]");
          v[i] = k[i].get<float>();
        }
        if (!curve.keys.empty() && v.x < curve.keys.back().x) return fail("keys out of time order");
        curve.keys.push_back(v);
      }
      out.curves.push_back(std::move(curve));
    }
  }
  return true;
}

namespace {
std::string LastPart(const std::string& path) {
  auto p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::map<std::string, ClipPtr>& ClipCache() {
  static std::map<std::string, ClipPtr> cache;
  return cache;
}
}  // namespace

void ClearClipCache() { ClipCache().clear(); }

// Keyed by the resolved file path. Only a good clip is stored, so a bad or missing file is tried
// and logged again at each call.
ClipPtr LoadClip(World& world, const std::string& asset_path) {
  std::string file = Assets::FilePath(world, asset_path + ".anim");
  auto it = ClipCache().find(file);
  if (it != ClipCache().end()) return it->second;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogError("clip '" + asset_path + "': no such asset");
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // Parsed without exceptions and with comments allowed; bad text gives a discarded value, and the
  // message preset below is logged for it.
  Json j = Json::parse(ss.str(), nullptr, false, true);
  auto clip = std::make_shared<AnimationClip>();
  std::string error = "not valid JSON";
  if (j.is_discarded() || !ParseClip(j, LastPart(asset_path), *clip, &error)) {
    LogError("clip '" + asset_path + "': " + error);
    return nullptr;
  }
  ClipCache()[file] = clip;
  return clip;
}

void FieldCodec<ClipPtr>::Read(const JsonValue& v, FieldContext& c, ClipPtr& out) {
  const Json& j = AsJson(v);
  if (j.is_string()) {
    std::string path = j.get<std::string>();
    out = LoadClip(c.self->world(), path);
    if (!out) c.Fail("no usable clip '" + path + "'");
    return;
  }
  auto clip = std::make_shared<AnimationClip>();
  std::string error;
  if (!ParseClip(j, "", *clip, &error)) c.Fail(error);
  if (clip->name.empty()) c.Fail("an inline clip needs a name");
  out = clip;
}

// ---- The component ----

void AnimationSystem::Animate(World&, float dt) {
  std::erase_if(list_, [](const Handle<Animation>& h) { return !h; });
  // Walks a copy, because creating an Animation appends to list_, which would break a loop over
  // it.
  auto copy = list_;
  for (auto& h : copy)
    if (Animation* a = h.Get(); a && a->IsActiveAndEnabled()) a->Advance(dt);
}

// A clip whose name is already known replaces the old one but keeps that state's time, speed and
// weight; null is ignored.
void Animation::AddClip(ClipPtr clip) {
  if (!clip) return;
  for (auto& [n, s] : states_)
    if (n == clip->name) {
      s.clip = clip;
      return;
    }
  State s;
  s.clip = clip;
  states_.emplace_back(clip->name, s);
}

void Animation::TakeClips() {
  if (clips_taken_) return;
  clips_taken_ = true;
  for (auto& c : clips) AddClip(c);
}

void Animation::OnCreate() {
  TakeClips();
  world().GetSystem<AnimationSystem>()->list_.emplace_back(this);
}

void Animation::OnStart() {
  if (play_automatically && !default_clip.empty() && !IsPlaying()) Play(default_clip);
}

void Animation::OnDestroyed() { states_.clear(); }

// The pointer leads into the states_ vector, so adding a clip under a new name can invalidate it.
Animation::State* Animation::GetState(std::string_view name) {
  TakeClips();
  for (auto& [n, s] : states_)
    if (n == name) return &s;
  return nullptr;
}

Animation::State* Animation::Require(std::string_view name) {
  State* s = GetState(name);
  if (!s)
    LogError("animation on '" + object().Path() + "' has no clip '" + std::string(name) + "'");
  return s;
}

// Being const, this can't call TakeClips, so until that has run it also searches the clips field.
const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (auto& [n, s] : states_)
    if (n == name) return s.clip.get();
  if (!clips_taken_)
    for (auto& c : clips)
      if (c && c->name == name) return c.get();
  return nullptr;
}

float Animation::ClipLength(std::string_view name) const {
  const AnimationClip* c = GetClip(name);
  return c ? c->length : 0;
}

// Keeps the speed set before. Sampling at the end shows the pose at once instead of at the next
// Advance.
bool Animation::Play(std::string_view name) {
  State* s = Require(name);
  if (!s) return false;
  for (auto& [n, o] : states_) o.playing = false;
  queue_.clear();
  s->playing = true;
  s->time = 0;
  s->weight = s->fade_target = 1;
  s->fade_rate = 0;
  Sample();
  return true;
}

// Weights move at 1 / fade per second: a fade of 0.25 s gives a rate of 4, so a step of 0.05 s
// moves them by 0.2. With nothing else playing the clip starts at full weight, as there is nothing
// to blend from. With a fade above zero, a clip caught fading out keeps its time and weight and
// turns back towards 1.
bool Animation::CrossFade(std::string_view name, float fade) {
  State* s = Require(name);
  if (!s) return false;
  queue_.clear();
  bool others = false;
  for (auto& [n, o] : states_)
    if (&o != s && o.playing) {
      others = true;
      o.fade_target = 0;
      o.fade_rate = fade > 0 ? 1 / fade : 0;
      if (fade <= 0) o.playing = false;
    }
  if (!s->playing) {
    s->playing = true;
    s->time = 0;
    s->weight = others && fade > 0 ? 0 : 1;
  }
  s->fade_target = 1;
  s->fade_rate = fade > 0 ? 1 / fade : 0;
  if (fade <= 0) s->weight = 1;
  return true;
}

bool Animation::PlayQueued(std::string_view name) {
  if (!Require(name)) return false;
  if (!IsPlaying()) return Play(name);
  queue_.emplace_back(name);
  return true;
}

void Animation::Stop() {
  for (auto& [n, s] : states_) s.playing = false;
  queue_.clear();
}

// Leaves the queue alone, so a waiting clip starts at the next Advance if nothing else plays.
void Animation::Stop(std::string_view name) {
  if (State* s = GetState(name)) s->playing = false;
}

bool Animation::IsPlaying(std::string_view name) const {
  for (auto& [n, s] : states_)
    if (n == name) return s.playing;
  return false;
}

bool Animation::IsPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& p) { return p.second.playing; });
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (State* s = Require(name)) s->speed = speed;
}

float Animation::Speed(std::string_view name) const {
  for (auto& [n, s] : states_)
    if (n == name) return s.speed;
  return 1;
}

namespace {
// Maps running time into the clip; time below zero counts as 0. Ping-pong repeats every two
// lengths: with length 2, time 3 lies on the way back and gives 4 - 3 = 1.
float Fold(const AnimationClip& c, float t) {
  float len = c.length;
  if (len <= 0) return 0;
  switch (c.loop) {
    case AnimationClip::Loop::Loop:
      return std::fmod(std::max(t, 0.0f), len);
    case AnimationClip::Loop::PingPong: {
      float f = std::fmod(std::max(t, 0.0f), 2 * len);
      return f > len ? 2 * len - f : f;
    }
    default:
      return std::clamp(t, 0.0f, len);
  }
}
}  // namespace

void Animation::Advance(float dt) {
  // A small tolerance so that a clip of n frames ends on its n-th frame.
  constexpr float kEps = 1e-5f;
  for (auto& [n, s] : states_) {
    if (!s.playing) continue;
    s.time += dt * s.speed;
    if (s.fade_rate > 0 && s.weight != s.fade_target) {
      s.weight = MoveTowards(s.weight, s.fade_target, s.fade_rate * dt);
      if (s.weight <= 0 && s.fade_target <= 0) s.playing = false;
    }
    const AnimationClip& c = *s.clip;
    bool ends = c.loop == AnimationClip::Loop::Once;
    // Only Once clips end by themselves; the other modes play, and hold back the queue, until
    // stopped or faded out.
    if (ends && (s.speed >= 0 ? s.time >= c.length - kEps : s.time <= kEps)) {
      s.time = s.speed >= 0 ? c.length : 0;
      // Sampled while still marked as playing, or Sample would skip this state and the exact end
      // pose would be lost.
      Sample();
      s.playing = false;
    }
  }
  if (!queue_.empty() && !IsPlaying()) {
    std::string next = queue_.front();
    queue_.erase(queue_.begin());
    // Play clears queue_, so the names still waiting are set aside and put back after it.
    std::vector<std::string> rest = std::move(queue_);
    Play(next);
    queue_ = std::move(rest);
  }
  Sample();
}

// Sums weight times value for each pair of target and property over the playing clips, then
// divides by the summed weight. Weights of 0.5 and 0.25 with positions 0 and 3 give 0.75 / 0.75 =
// 1. Weights need not add up to 1, and a lone clip shows in full even while fading.
void Animation::Sample() {
  struct Acc {
    Object* target;
    AnimationClip::Property prop;
    vec3 sum{0};
    quat rot{0, 0, 0, 0};
    float weight = 0;
  };
  std::vector<Acc> acc;
  for (auto& [n, s] : states_) {
    if (!s.playing || s.weight <= 0) continue;
    float t = Fold(*s.clip, s.time);
    for (const auto& curve : s.clip->curves) {
      Object* target = nullptr;
      // Searched by path only at first use or after the object found before is gone; a path that
      // finds nothing is tried again each time.
      for (auto& [c, h] : targets_)
        if (c == &curve) target = h.Get();
      if (!target) {
        target = object().Find(curve.path);
        if (!target) continue;
        std::erase_if(targets_, [&](auto& p) { return p.first == &curve; });
        targets_.emplace_back(&curve, Handle<Object>(target));
      }
      auto it = std::find_if(acc.begin(), acc.end(), [&](const Acc& a) {
        return a.target == target && a.prop == curve.property;
      });
      if (it == acc.end()) it = acc.insert(acc.end(), Acc{target, curve.property});
      vec3 v = curve.Sample(t);
      if (curve.property == AnimationClip::Property::Rotation) {
        quat q = Euler(v);
        // q and -q are the same rotation; taking the one on the sum's side keeps the two from
        // cancelling out.
        if (glm::dot(it->rot, q) < 0) q = -q;
        it->rot += q * s.weight;
      } else {
        it->sum += v * s.weight;
      }
      it->weight += s.weight;
    }
  }
  for (auto& a : acc) {
    Transform& tr = a.target->transform();
    switch (a.prop) {
      case AnimationClip::Property::Position:
        tr.SetLocalPosition(a.sum / a.weight);
        break;
      case AnimationClip::Property::Scale:
        tr.SetLocalScale(a.sum / a.weight);
        break;
      case AnimationClip::Property::Rotation:
        tr.SetLocalRotation(glm::normalize(a.rot));
        break;
    }
  }
}

void Animation::Describe(TypeBuilder<Animation>& t) {
  t.Field("clips", &Animation::clips)
      .Field("default_clip", &Animation::default_clip)
      .Field("play_automatically", &Animation::play_automatically);
}

}  // namespace ps
