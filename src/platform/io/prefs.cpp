#include "platform/io/prefs.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/assets.h"
#include "platform/scene/json.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

namespace ps {
namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;

struct Value {
  bool is_int = false;
  int i = 0;
  std::string s;
  // A value neither an int nor a text (damage, or an edit by hand): kept as it is, so that
  // the file loses nothing, and read as missing by the typed getters.
  std::optional<Json> other;
  bool operator==(const Value&) const = default;
};
using ValueMap = std::map<std::string, Value, std::less<>>;

// Saved values are numbers and texts; an odd one may be a list or an object, but none is
// ever nested deeper than this.
constexpr int kMaxValueDepth = 32;

struct Store {
  bool open = false;
  std::string folder;
  ValueMap values;
  bool dirty = false;
  int batch_depth = 0;
  bool main_good = false;    // the main file holds a copy that loaded or that we wrote
  bool failing = false;      // the last write failed (logged once)
  double failed_at = 0;      // when, on the clock of RetryClock
  double retry_after = 0;    // seconds from then until the next try
  std::uint64_t heard = 0;   // the last write whose outcome this store has taken in
};
Store& S() {
  static Store s;
  return s;
}

std::string MainFile() { return S().folder + "/prefs.json"; }
std::string BackupFile() { return S().folder + "/prefs.json.bak"; }

// Whether a number token is beyond the range of a double (rather than too small, which
// reads as 0): its first non-zero digit stands at 10^0 or higher.
bool Overflows(std::string_view token) {
  double d = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
  if (ec != std::errc::result_out_of_range) return false;
  std::string_view digits = token.substr(token[0] == '-' ? 1 : 0);
  const size_t e = digits.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view ex = digits.substr(e + 1);
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    if (std::from_chars(ex.data(), ex.data() + ex.size(), exponent).ec != std::errc())
      return ex.empty() || ex[0] != '-';  // an exponent beyond long long
    digits = digits.substr(0, e);
  }
  const size_t dot = digits.find('.');
  std::string_view whole = digits.substr(0, dot);
  const size_t first = whole.find_first_not_of('0');
  if (first != std::string_view::npos)
    return static_cast<long long>(whole.size() - first) - 1 + exponent >= 0;
  std::string_view fraction = dot == std::string_view::npos ? "" : digits.substr(dot + 1);
  return -static_cast<long long>(fraction.find_first_not_of('0')) - 1 + exponent >= 0;
}

// Numbers beyond the range of a double do not parse at all; each becomes the largest one,
// so that it costs only its own key (as an odd value) and not the whole file.
void ClampHugeNumbers(std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = text.find_first_not_of("0123456789+-.eE", i);
      if (end == std::string::npos) end = text.size();
      if (Overflows(std::string_view(text).substr(i, end - i))) {
        const std::string largest = c == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308";
        text.replace(i, end - i, largest);
        end = i + largest.size();
      }
      i = end;
    } else {
      ++i;
    }
  }
}

// The values of a store file; nullopt (with a reason) when it is missing or does not load.
// Nothing in the file can throw past it.
std::optional<ValueMap> ReadStoreFile(const std::string& path, std::string* reason, bool* missing,
                                      std::set<std::string>* dropped) {
  *missing = false;
  if (!Files::Exists(path)) {
    *missing = true;
    return std::nullopt;
  }
  auto bytes = Files::Read(path, reason, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  ClampHugeNumbers(text);
  try {
    // A value nested too deep is left out while it is read (the parser itself does not
    // recurse, but copying and writing a value does); the whole key goes below.
    std::string top_key, key;
    Json doc = Json::parse(
        text,
        [&](int depth, Json::parse_event_t event, Json& parsed) {
          if (event == Json::parse_event_t::key && depth <= 2)
            (depth == 1 ? top_key : key) = parsed.get<std::string>();
          if ((event == Json::parse_event_t::array_start ||
               event == Json::parse_event_t::object_start) &&
              depth > 2 + kMaxValueDepth) {
            if (top_key == "values") dropped->insert(key);
            return false;
          }
          return true;
        },
        false);
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    // The whole number 1: neither 1.0 nor true.
    const bool format_1 = format != doc.end() && format->is_number_integer() &&
                          format->get<std::int64_t>() == 1;
    if (doc.is_discarded() || !format_1 || !doc.contains("values") ||
        !doc["values"].is_object()) {
      *reason = "not a preferences file (damaged or cut short)";
      return std::nullopt;
    }
    ValueMap out;
    for (auto& [key, v] : doc["values"].items()) {
      if (dropped->count(key)) continue;
      Value value;
      const bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                            : v.is_number_integer() &&
                                  v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (v.is_string()) {
        value.s = v.get<std::string>();
      } else if (fits) {
        value.is_int = true;
        value.i = static_cast<int>(v.get<std::int64_t>());
      } else {
        value.other = v;  // one odd value costs only its own key
      }
      out.emplace(key, std::move(value));
    }
    return out;
  } catch (const std::exception& e) {
    *reason = "not a preferences file (" + std::string(e.what()) + ")";
    return std::nullopt;
  }
}

// What an odd value is, for the log (never the value itself: texts may be secrets).
std::string Describe(const Value& v) {
  if (v.is_int) return "holds a whole number, not a text";
  if (!v.other) return "holds a text, not a whole number";
  const Json& j = *v.other;
  if (j.is_number_integer() || j.is_number_unsigned()) return "holds a number outside the int range";
  if (j.is_number())
    return std::abs(j.get<double>()) > std::numeric_limits<int>::max()
               ? "holds a number outside the int range"
               : "holds a fraction, not a whole number";
  if (j.is_boolean()) return "holds true or false, neither a number nor a text";
  if (j.is_null()) return "holds null, neither a number nor a text";
  if (j.is_array()) return "holds a list, neither a number nor a text";
  return "holds an object, neither a number nor a text";
}

// Process-unique names next to `path` for a hard link made there.
std::string UniqueName(const std::string& path) {
  static std::uint64_t counter = 0;
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The main file becomes the backup in one step: a link to it under a new name, renamed over
// the old backup. Until then the old backup stays; when that fails, it stays for good.
void KeepAsBackup(const std::string& main, const std::string& backup) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::string link = UniqueName(backup);
    if (::link(main.c_str(), link.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return;
    }
    // A rename onto another link of the same file (the backup already is this copy, after
    // a write that failed) does nothing and leaves the new name: it goes either way.
    ::rename(link.c_str(), backup.c_str());
    ::unlink(link.c_str());
    return;
  }
}

// Seconds for the retry back-off: the frame loop's real time, or the steady clock outside
// one.
double RetryClock() {
  if (World* w = World::Current()) return w->RealTime();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 60;

// Renames a damaged file to a name not yet taken, so no earlier copy is overwritten.
void SetAside(const std::string& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 1; n < 1000; ++n) {
    std::string name = path + ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    if (::link(path.c_str(), name.c_str()) == 0) {
      ::unlink(path.c_str());
      LogError("preferences file '" + path + "' set aside as '" + name + "'");
      return;
    }
    if (errno != EEXIST) break;
  }
  LogError("preferences file '" + path + "' could not be set aside");
}

Store& Loaded() {
  if (!S().open) Prefs::Open();
  return S();
}

void Change() { Loaded().dirty = true; }

std::string Serialise(const ValueMap& values) {
  Json doc = Json::object();
  doc["format"] = 1;
  Json& out = doc["values"] = Json::object();
  for (auto& [k, v] : values) {
    if (v.other)
      out[k] = *v.other;
    else if (v.is_int)
      out[k] = v.i;
    else
      out[k] = v.s;
  }
  // Bytes that are not UTF-8 cannot go into the file as they are.
  return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- The writer thread ----

// One whole state of the store, to be put on disk.
struct Job {
  std::string folder;
  ValueMap values;
  bool main_good = false;  // the main file held a good copy when the state was taken
};

// Puts the latest whole state on disk, one write at a time, off the frame. It asks no
// setting and writes no log: the frame thread hears how each write went (Outcome).
class Writer {
 public:
  struct Outcome {
    std::uint64_t posted = 0, done = 0;  // states handed over, and the last one written
    bool ok = true;                      // how the last write went
    std::string error;
    std::uint64_t writes = 0, failures = 0;
  };

  // The writer of this process (a forked child gets one of its own).
  static Writer& Get();

  // Takes over a state; one handed over earlier and not yet begun is dropped for it.
  void Post(Job job) {
    std::lock_guard lock(m_);
    pending_ = std::move(job);
    ++posted_;
    StartThread();
    wake_.notify_one();
  }
  // Returns when every state handed over is written (or failed).
  void Wait() {
    std::unique_lock lock(m_);
    if (pending_) StartThread();  // one a forked child took over
    idle_.wait(lock, [this] { return done_ == posted_; });
  }
  Outcome Now() {
    std::lock_guard lock(m_);
    return {posted_, done_, ok_, error_, writes_, failures_};
  }
  // After Wait: a new store begins (counts from 0, no main file known to be good).
  void Restart() {
    std::lock_guard lock(m_);
    writes_ = failures_ = 0;
    good_folder_.clear();
  }

 private:
  Writer() = default;
  // Under the lock.
  void StartThread() {
    if (!thread_) thread_ = std::make_unique<std::thread>([this] { Run(); });
  }
  void Run();
  bool Write(const Job& job, std::string* error);
  static void BeforeFork() { current_->m_.lock(); }
  static void AfterForkInParent() { current_->m_.unlock(); }
  static void AfterForkInChild();

  static Writer* current_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::optional<Job> pending_;
  std::uint64_t posted_ = 0, done_ = 0;
  bool ok_ = true, stopping_ = false;
  std::string error_;
  std::uint64_t writes_ = 0, failures_ = 0;
  std::string good_folder_;  // its main file is one this writer wrote
  std::unique_ptr<std::thread> thread_;
};

Writer* Writer::current_ = nullptr;

Writer& Writer::Get() {
  static std::once_flag once;
  std::call_once(once, [] {
    current_ = new Writer;
    // A forked child has no writer thread; its copy of this one's state is taken over
    // by a fresh writer while the lock is held (no write is half-handed then).
    ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
    // What was handed over reaches the disk before the process ends.
    std::atexit([] {
      Writer& w = *current_;
      {
        std::lock_guard lock(w.m_);
        w.stopping_ = true;
      }
      w.wake_.notify_one();
      if (w.thread_) w.thread_->join();
    });
  });
  return *current_;
}

void Writer::AfterForkInChild() {
  Writer* parent = current_;
  auto* w = new Writer;
  // The write under way stays the parent's; one not yet begun is this child's too.
  w->pending_ = std::move(parent->pending_);
  w->posted_ = parent->posted_;
  w->done_ = w->pending_ ? w->posted_ - 1 : w->posted_;
  w->writes_ = parent->writes_;
  w->failures_ = parent->failures_;
  w->good_folder_ = parent->good_folder_;
  // Its thread starts with its next use, outside the fork.
  // The parent's copy, with the lock held and its thread gone, is left alone for good.
  parent->thread_.release();
  current_ = w;
}

void Writer::Run() {
  std::unique_lock lock(m_);
  while (true) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    Job job = std::move(*pending_);
    pending_.reset();
    const std::uint64_t number = posted_;
    if (good_folder_ == job.folder) job.main_good = true;
    lock.unlock();
    std::string error;
    const bool ok = Write(job, &error);
    lock.lock();
    ok_ = ok;
    error_ = std::move(error);
    ++(ok ? writes_ : failures_);
    if (ok) good_folder_ = job.folder;
    done_ = number;
    if (done_ == posted_) idle_.notify_all();
  }
}

bool Writer::Write(const Job& job, std::string* error) {
  std::string text;
  try {
    text = Serialise(job.values);
  } catch (const std::exception& e) {
    *error = std::string("the values cannot be written: ") + e.what();
    return false;
  }
  const std::string main = job.folder + "/prefs.json", backup = job.folder + "/prefs.json.bak";
  // The copy about to be replaced becomes the backup, if it is a good one; the write below
  // puts a new file in place rather than changing this one.
  struct stat st {};
  if (job.main_good && ::lstat(main.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    KeepAsBackup(main, backup);
  return Files::WriteAtomic(main, text, error, 0600);
}

// Takes in how the writer's last write went, once it has written everything handed over;
// false while it is still at work.
bool HearFromWriter(Store& s) {
  const Writer::Outcome o = Writer::Get().Now();
  if (o.done != o.posted) return false;
  if (o.done == s.heard) return true;
  s.heard = o.done;
  if (o.ok) {
    if (s.failing) LogInfo("preferences saved again");
    s.failing = false;
    s.main_good = true;
    return true;
  }
  if (!s.failing) LogError("preferences not saved (tried again later): " + o.error);
  s.retry_after = s.failing ? std::min(s.retry_after * 2, kLongestRetrySeconds) : kFirstRetrySeconds;
  s.failing = true;
  s.failed_at = RetryClock();
  s.dirty = true;  // what did not reach the disk goes with the next try
  return true;
}

}  // namespace

void Prefs::Open(const std::string& folder) {
  Writer::Get().Wait();  // the files hold everything written so far
  Writer::Get().Restart();
  Store& s = S();
  const int batch_depth = s.batch_depth;
  s = Store{};
  s.batch_depth = batch_depth;
  s.open = true;
  s.heard = Writer::Get().Now().done;
  std::string dir = folder.empty() ? Files::DataDir() : folder;
  std::error_code ec;
  if (auto absolute = std::filesystem::absolute(dir, ec); !ec) dir = absolute.string();
  s.folder = dir;
  Files::RemoveStaleTemporaries(s.folder);
  std::string reason;
  bool missing = false;
  std::set<std::string> dropped;
  auto log_dropped = [&dropped](const std::string& file) {
    for (const auto& key : dropped)
      LogError("preferences file '" + file + "': key '" + key +
               "' dropped: its value is nested deeper than any saved value");
  };
  if (auto v = ReadStoreFile(MainFile(), &reason, &missing, &dropped)) {
    log_dropped(MainFile());
    s.values = std::move(*v);
    s.main_good = true;
    s.dirty = !dropped.empty();
    return;
  }
  if (!missing) {
    LogError("preferences file '" + MainFile() + "': " + reason);
    SetAside(MainFile());
  }
  bool backup_missing = false;
  dropped.clear();
  if (auto v = ReadStoreFile(BackupFile(), &reason, &backup_missing, &dropped)) {
    log_dropped(BackupFile());
    s.values = std::move(*v);
    s.dirty = true;  // the next save makes it the main file again
    if (!missing) LogWarning("preferences: loaded the last good copy '" + BackupFile() + "'");
    return;
  }
  if (!backup_missing) {
    LogError("preferences file '" + BackupFile() + "': " + reason);
    SetAside(BackupFile());
  }
  if (!missing) LogWarning("preferences: starting from the defaults");
}

std::string Prefs::FilePath() { return Loaded().folder + "/prefs.json"; }

int Prefs::GetInt(std::string_view key, int def) {
  auto& values = Loaded().values;
  auto it = values.find(key);
  return it != values.end() && it->second.is_int && !it->second.other ? it->second.i : def;
}

std::optional<int> Prefs::ReadInt(std::string_view key, std::string* why) {
  why->clear();
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (it->second.is_int && !it->second.other) return it->second.i;
  *why = Describe(it->second);
  return std::nullopt;
}

std::optional<std::string> Prefs::ReadString(std::string_view key, std::string* why) {
  why->clear();
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (!it->second.is_int && !it->second.other) return it->second.s;
  *why = Describe(it->second);
  return std::nullopt;
}

void Prefs::SetInt(std::string_view key, int value) {
  Value v{true, value, {}, {}};
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it != values.end() && it->second == v) return;
  values.insert_or_assign(std::string(key), std::move(v));
  Change();
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  auto& values = Loaded().values;
  auto it = values.find(key);
  return it != values.end() && !it->second.is_int && !it->second.other ? it->second.s
                                                                       : std::string(def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Value v{false, 0, std::string(value), {}};
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it != values.end() && it->second == v) return;
  values.insert_or_assign(std::string(key), std::move(v));
  Change();
}

bool Prefs::HasKey(std::string_view key) { return Loaded().values.count(key) > 0; }

void Prefs::DeleteKey(std::string_view key) {
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return;
  values.erase(it);
  Change();
}

void Prefs::DeleteAll() {
  Loaded().values.clear();
  Change();
}

void Prefs::Save() {
  Store& s = S();
  if (!s.open) return;
  const bool idle = HearFromWriter(s);
  if (!s.dirty || s.batch_depth > 0) return;
  // A save that keeps failing is tried again after a growing pause (counted from when the
  // try was heard to fail), not every frame.
  const double now = RetryClock();
  if (s.failing && (!idle || (now >= s.failed_at && now < s.failed_at + s.retry_after))) return;
  s.dirty = false;
  Writer::Get().Post(Job{s.folder, s.values, s.main_good});
}

void Prefs::Flush() {
  Save();
  Writer::Get().Wait();
  if (S().open) HearFromWriter(S());
}

std::uint64_t Prefs::WriteCount() {
  Writer::Get().Wait();
  return Writer::Get().Now().writes;
}

std::uint64_t Prefs::FailedWriteCount() {
  Writer::Get().Wait();
  return Writer::Get().Now().failures;
}

Prefs::Batch::Batch() { ++Loaded().batch_depth; }

Prefs::Batch::~Batch() {
  // A Close while the batch was open already dropped its count.
  if (S().batch_depth > 0 && --S().batch_depth == 0) Save();
}

void Prefs::Close() {
  Writer::Get().Wait();
  Writer::Get().Restart();
  S() = Store{};
}

void PrefsSystem::EndFrame(World&) {
  if (flush_) {
    flush_ = false;
    Prefs::Flush();
  } else {
    Prefs::Save();
  }
}

}  // namespace ps
