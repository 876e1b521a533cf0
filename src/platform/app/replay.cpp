#include "platform/app/replay.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/app/input.h"
#include "platform/base/format.h"
#include "platform/base/utf8.h"
#include "platform/scene/assets.h"

namespace ps {

namespace {

constexpr const char* kHeader = "pawstrike-replay 1";
// Hours of play; a file larger than this is not a replay (/dev/zero would fill the memory).
constexpr std::size_t kMaxFileBytes = 64u << 20;
// The largest screen there is (8K); a screenshot is made at the screen's size.
constexpr int kMaxScreenSide = 7680;
constexpr long long kMaxScreenPixels = 7680LL * 4320;

// Shortest text that reads back as the same value.
std::string Number(double v) {
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}
std::string Number(float v) {
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// Accepts a word only when the number uses all of it, so 1x fails. For floating point, inf and nan
// would parse and are refused afterwards.
template <typename T>
bool Read(const std::string& word, T& out) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  if (ec != std::errc() || p != word.data() + word.size()) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

constexpr std::pair<EditKey, const char*> kEditKeys[] = {
    {EditKey::Backspace, "backspace"}, {EditKey::Delete, "delete"}, {EditKey::Left, "left"},
    {EditKey::Right, "right"},         {EditKey::Home, "home"},     {EditKey::End, "end"},
    {EditKey::Return, "return"},       {EditKey::Tab, "tab"}};

// The line of one piece of typing; empty for none. A line holds no line break, and an entry
// takes none.
std::string TypingLine(const Typing& t) {
  for (const auto& [key, name] : kEditKeys)
    if (t.key == key) return std::string("key ") + name;
  if (t.key != EditKey::None) return "";
  std::string text;
  for (char c : t.text)
    if (c != '\n' && c != '\r') text.push_back(c);
  return text.empty() ? "" : "text " + text;
}

bool ReadClock(const std::string& date, const std::string& time, LocalTime* t) {
  int y, mo, d, h, mi, s;
  char dash1, dash2, colon1, colon2;
  std::istringstream a(date), b(time);
  // Reading the last number reaches the end of the text only if nothing follows it, so the eof
  // test refuses 2026-12-26x.
  if (!(a >> y >> dash1 >> mo >> dash2 >> d) || dash1 != '-' || dash2 != '-' || !a.eof())
    return false;
  if (!(b >> h >> colon1 >> mi >> colon2 >> s) || colon1 != ':' || colon2 != ':' || !b.eof())
    return false;
  if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
      mi > 59 || s < 0 || s > 59)
    return false;
  *t = Clock::Make(y, mo, d, h, mi, s);
  return t->day == d;  // no 31 February
}

}  // namespace

std::string ReplayClockText(const LocalTime& t) { return Clock::Format(t, "yyyy-MM-dd HH:mm:ss"); }

// ---- The clock ----

ReplayClock::ReplayClock(const LocalTime& start, const World* world)
    : world_(std::make_shared<const World*>(world)) {
  // The source shares a cell that holds the world pointer, so it can be installed before the world
  // exists and follow it later. The world's seconds lose their fraction: a start of 15:20:58 with
  // 3.9 seconds run gives 15:21:01.
  Clock::SetSource([start, w = world_] {
    const World* world = *w;
    return world ? Clock::AddSeconds(start, static_cast<long long>(world->RealTime())) : start;
  });
}

// The source is global, so it is taken out when this clock goes.
ReplayClock::~ReplayClock() { Clock::SetSource(nullptr); }

// ---- Recording ----

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path, const ReplayStart& start, std::string* error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    *error = "cannot write the replay file " + path + ": " + std::strerror(errno);
    return false;
  }
  // Parse wants the header first and these three lines before any frame.
  Line(kHeader);
  Line("seed " + std::to_string(start.seed));
  Line("clock " + ReplayClockText(start.clock));
  Line("scene " + start.scene);
  return true;
}

void InputRecorder::Attach(World& world) {
  // Pause changes happen while events are handled, between two calls of Frame. They are queued
  // here so that Frame can write each one in order, even a pause and resume within the same frame.
  world.SetAppPauseListener([pauses = pauses_](bool paused) { pauses->push_back(paused); });
}

void InputRecorder::Line(const std::string& text) {
  if (!file_) return;
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
}

void InputRecorder::Frame(const World& world, double delta) {
  const InputState& in = world.Input();
  if (first_ || world.ScreenWidth() != screen_w_ || world.ScreenHeight() != screen_h_) {
    screen_w_ = world.ScreenWidth();
    screen_h_ = world.ScreenHeight();
    Line("screen " + std::to_string(screen_w_) + " " + std::to_string(screen_h_));
  }
  first_ = false;
  for (bool paused : *pauses_) Line(paused ? "pause 1" : "pause 0");
  pauses_->clear();
  if (in.horizontal != last_.horizontal || in.vertical != last_.vertical)
    Line("stick " + Number(in.horizontal) + " " + Number(in.vertical));
  if (in.attack_held != last_.attack_held) Line(in.attack_held ? "attack 1" : "attack 0");
  if (in.back_down) Line("back");
  if (in.wheel != 0) Line("wheel " + std::to_string(in.wheel));
  for (const Typing& t : in.typing)
    if (std::string line = TypingLine(t); !line.empty()) Line(line);
  const PointerState& p = in.pointer;
  if (p.position != last_.pointer.position)
    Line("pointer " + Number(p.position.x) + " " + Number(p.position.y));
  // Both edges in one frame: the order that leaves the pointer as it is now.
  if (p.pressed && p.released) {
    Line(p.down ? "release" : "press");
    Line(p.down ? "press" : "release");
  } else if (p.pressed) {
    Line("press");
  } else if (p.released) {
    Line("release");
  }
  if (p.touch_count != last_.pointer.touch_count) Line("touches " + std::to_string(p.touch_count));
  last_ = in;
  Line("step " + Number(delta));
  if (file_) std::fflush(file_);
}

// ---- Playing back ----

bool InputReplay::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the replay file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
      *error = "the replay file " + path + " is larger than " +
               std::to_string(kMaxFileBytes >> 20) + " MiB, not a replay";
      return false;
    }
  }
  return Parse(text, path, error);
}

bool InputReplay::Parse(const std::string& text, const std::string& name, std::string* error) {
  start_ = ReplayStart{};
  frames_.clear();
  next_ = 0;
  state_ = {};
  bool header = false, seed = false, clock = false, scene = false;
  Frame frame;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const std::string& why) {
      *error = name + " line " + std::to_string(n) + ": " + why;
      return false;
    };
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (!header) {
      if (line != kHeader)
        return fail(std::string("the file does not start with \"") + kHeader + "\"");
      header = true;
      continue;
    }
    const std::string& key = w[0];
    const size_t args = w.size() - 1;
    auto arity = [&](size_t count) { return args == count; };
    if (key == "seed" || key == "clock" || key == "scene") {
      if (!frames_.empty() || !frame.events.empty())
        return fail("\"" + key + "\" belongs before the first frame");
      bool& seen = key == "seed" ? seed : key == "clock" ? clock : scene;
      if (seen) return fail("a second \"" + key + "\" line");
      seen = true;
      if (key == "seed" && !(arity(1) && Read(w[1], start_.seed)))
        return fail("\"seed\" takes a whole number");
      if (key == "clock" && !(arity(2) && ReadClock(w[1], w[2], &start_.clock)))
        return fail("\"clock\" takes a date and time like 2026-12-26 15:20:58");
      if (key == "scene") {
        if (!arity(1)) return fail("\"scene\" takes one scene name");
        if (!Assets::IsSceneName(w[1]))
          return fail("\"scene\" takes the name of a scene, not \"" + Excerpt(w[1]) + "\"");
        start_.scene = w[1];
      }
      continue;
    }
    if (!seed || !clock || !scene)
      return fail("the seed, clock and scene lines come before the frames");
    Event e{};
    if (key == "step") {
      double delta = 0;
      if (!arity(1) || !Read(w[1], delta) || delta < 0)
        return fail("\"step\" takes the frame's seconds, 0 or more");
      frame.delta = delta;
      frames_.push_back(std::move(frame));
      frame = {};
      continue;
    } else if (key == "screen") {
      int width = 0, height = 0;
      if (!arity(2) || !Read(w[1], width) || !Read(w[2], height) || width < 1 || height < 1 ||
          width > kMaxScreenSide || height > kMaxScreenSide ||
          static_cast<long long>(width) * height > kMaxScreenPixels)
        return fail("\"screen\" takes a width and a height in pixels, at most 7680 x 4320");
      e = {Event::Screen, static_cast<float>(width), static_cast<float>(height)};
    } else if (key == "stick") {
      if (!arity(2) || !Read(w[1], e.a) || !Read(w[2], e.b) || std::abs(e.a) > 1 ||
          std::abs(e.b) > 1)
        return fail("\"stick\" takes two numbers from -1 to 1");
      e.kind = Event::Stick;
    } else if (key == "attack" || key == "pause") {
      if (!arity(1) || (w[1] != "0" && w[1] != "1")) return fail("\"" + key + "\" takes 0 or 1");
      e = {key == "attack" ? Event::Attack : Event::Pause, w[1] == "1" ? 1.0f : 0.0f};
    } else if (key == "back" || key == "press" || key == "release") {
      if (!arity(0)) return fail("\"" + key + "\" takes nothing");
      e.kind = key == "back" ? Event::Back : key == "press" ? Event::Press : Event::Release;
    } else if (key == "pointer") {
      if (!arity(2) || !Read(w[1], e.a) || !Read(w[2], e.b))
        return fail("\"pointer\" takes a pixel position x y");
      e.kind = Event::Pointer;
    } else if (key == "touches") {
      int count = 0;
      if (!arity(1) || !Read(w[1], count) || count < 0 || count > 64)
        return fail("\"touches\" takes a count from 0");
      e = {Event::Touches, static_cast<float>(count)};
    } else if (key == "text" || key == "key" || key == "wheel") {
      if (std::string why; !ReadTyping(line, w, &e, &why)) return fail(why);
    } else {
      return fail("unknown event \"" + Excerpt(key) + "\"");
    }
    frame.events.push_back(e);
  }
  if (!header) {
    *error = name + ": empty, not a replay file";
    return false;
  }
  if (!seed || !clock || !scene) {
    *error = name + ": the seed, clock or scene line is missing";
    return false;
  }
  if (!frame.events.empty()) {
    *error = name + ": the last frame has no \"step\" line";
    return false;
  }
  return true;
}

bool InputReplay::ReadTyping(const std::string& line, const std::vector<std::string>& w, Event* e,
                             std::string* why) {
  const std::string& key = w[0];
  if (key == "wheel") {
    int notches = 0;
    if (w.size() != 2 || !Read(w[1], notches) || notches < -1000 || notches > 1000) {
      *why = "\"wheel\" takes whole notches from -1000 to 1000";
      return false;
    }
    *e = {Event::Wheel, static_cast<float>(notches)};
    return true;
  }
  if (key == "key") {
    for (const auto& [k, name] : kEditKeys)
      if (w.size() == 2 && w[1] == name) {
        *e = {Event::Type, 0, 0, Typing{k, ""}};
        return true;
      }
    *why = "\"key\" takes one of backspace, delete, left, right, home, end, return, tab";
    return false;
  }
  // The text is all of the line after "text" and one space, spaces included.
  const size_t at = line.find("text") + 4;
  if (at >= line.size() || line[at] != ' ' || at + 1 >= line.size()) {
    *why = "\"text\" takes the typed text after one space";
    return false;
  }
  std::string text = line.substr(at + 1);
  if (!IsUtf8(text)) {
    *why = "\"text\" takes UTF-8 text";
    return false;
  }
  *e = {Event::Type, 0, 0, Typing{EditKey::None, std::move(text)}};
  return true;
}

bool InputReplay::Next(World& world, double* delta) {
  if (Done()) return false;
  const Frame& f = frames_[next_++];
  PointerState& p = state_.pointer;
  state_.back_down = false;
  state_.typing.clear();
  state_.wheel = 0;
  p.pressed = p.released = false;
  p.delta = vec2(0);
  for (const Event& e : f.events) {
    switch (e.kind) {
      case Event::Screen:
        world.SetScreenSize(static_cast<int>(e.a), static_cast<int>(e.b));
        break;
      case Event::Stick:
        state_.horizontal = e.a;
        state_.vertical = e.b;
        break;
      case Event::Attack:
        state_.attack_held = e.a != 0;
        break;
      case Event::Back:
        state_.back_down = true;
        break;
      case Event::Pointer:
        MovePointer(p, vec2(e.a, e.b));
        break;
      case Event::Press:
        PressPointer(p, p.position, p.touch_count);
        break;
      case Event::Release:
        ReleasePointer(p, p.position, p.touch_count);
        break;
      case Event::Touches:
        p.touch_count = static_cast<int>(e.a);
        break;
      case Event::Pause:
        world.SetAppPaused(e.a != 0);
        break;
      case Event::Wheel:
        state_.wheel += static_cast<int>(e.a);
        break;
      case Event::Type:
        state_.typing.push_back(e.typed);
        break;
    }
  }
  world.Input() = state_;
  *delta = f.delta;
  return true;
}

}  // namespace ps
