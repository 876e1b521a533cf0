#include "platform/io/prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <map>
#include <optional>

#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/assets.h"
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

struct Store {
  bool open = false;
  std::string folder;
  ValueMap values;
  bool dirty = false;
  int batch_depth = 0;
  std::uint64_t writes = 0;
  std::uint64_t failed_writes = 0;
  bool main_good = false;  // the main file holds a copy that loaded or that we wrote
  bool failing = false;    // the last write failed (logged once)
  double failed_at = 0;    // when, on the clock of RetryClock
  double retry_after = 0;  // seconds from then until the next try
};
Store& S() {
  static Store s;
  return s;
}

std::string MainFile() { return S().folder + "/prefs.json"; }
std::string BackupFile() { return S().folder + "/prefs.json.bak"; }

// The values of a store file; nullopt (with a reason) when it is missing or does not load.
std::optional<ValueMap> ReadStoreFile(const std::string& path, std::string* reason, bool* missing) {
  *missing = false;
  if (!Files::Exists(path)) {
    *missing = true;
    return std::nullopt;
  }
  auto bytes = Files::Read(path, reason, kMaxFileBytes);
  if (!bytes) return std::nullopt;
  Json doc = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.value("format", 0) != 1 ||
      !doc.contains("values") || !doc["values"].is_object()) {
    *reason = "not a preferences file (damaged or cut short)";
    return std::nullopt;
  }
  ValueMap out;
  for (auto& [key, v] : doc["values"].items()) {
    Value value;
    if (v.is_string()) {
      value.s = v.get<std::string>();
    } else if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
               v.get<long long>() <= std::numeric_limits<int>::max()) {
      value.is_int = true;
      value.i = static_cast<int>(v.get<long long>());
    } else {
      value.other = v;  // one odd value costs only its own key
    }
    out.emplace(key, std::move(value));
  }
  return out;
}

// What an odd value is, for the log (never the value itself: texts may be secrets).
std::string Describe(const Value& v) {
  if (v.is_int) return "holds a whole number, not a text";
  if (!v.other) return "holds a text, not a whole number";
  const Json& j = *v.other;
  if (j.is_number_integer() || j.is_number_unsigned()) return "holds a number outside the int range";
  if (j.is_number()) return "holds a fraction, not a whole number";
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
    if (::rename(link.c_str(), backup.c_str()) != 0) ::unlink(link.c_str());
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

}  // namespace

void Prefs::Open(const std::string& folder) {
  Store& s = S();
  s.values.clear();
  s.dirty = false;
  s.open = true;
  s.folder = folder.empty() ? Files::DataDir() : folder;
  Files::RemoveStaleTemporaries(s.folder);
  std::string reason;
  bool missing = false;
  if (auto v = ReadStoreFile(MainFile(), &reason, &missing)) {
    s.values = std::move(*v);
    s.main_good = true;
    return;
  }
  if (!missing) {
    LogError("preferences file '" + MainFile() + "': " + reason);
    SetAside(MainFile());
  }
  bool backup_missing = false;
  if (auto v = ReadStoreFile(BackupFile(), &reason, &backup_missing)) {
    s.values = std::move(*v);
    s.dirty = true;  // the next flush makes it the main file again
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

std::uint64_t Prefs::WriteCount() { return S().writes; }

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

void Prefs::Flush() {
  Store& s = S();
  if (!s.open || !s.dirty || s.batch_depth > 0) return;
  // A save that keeps failing is tried again after a growing pause, not every frame.
  const double now = RetryClock();
  if (s.failing && now >= s.failed_at && now < s.failed_at + s.retry_after) return;
  std::string text = Serialise(s.values);
  std::string main = MainFile(), backup = BackupFile();
  // The copy about to be replaced becomes the backup, if it is a good one; the write below
  // puts a new file in place rather than changing this one.
  struct stat st {};
  if (s.main_good && ::lstat(main.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    KeepAsBackup(main, backup);
  std::string error;
  if (!Files::WriteAtomic(main, text, &error, 0600)) {
    if (!s.failing) LogError("preferences not saved (tried again later): " + error);
    s.retry_after = s.failing ? std::min(s.retry_after * 2, kLongestRetrySeconds)
                              : kFirstRetrySeconds;
    s.failing = true;
    s.failed_at = now;
    ++s.failed_writes;
    return;
  }
  if (s.failing) LogInfo("preferences saved again");
  s.failing = false;
  s.main_good = true;
  s.dirty = false;
  ++s.writes;
}

std::uint64_t Prefs::FailedWriteCount() { return S().failed_writes; }

Prefs::Batch::Batch() { ++Loaded().batch_depth; }

Prefs::Batch::~Batch() {
  // A Close while the batch was open already dropped its count.
  if (S().batch_depth > 0 && --S().batch_depth == 0) Flush();
}

void Prefs::Close() { S() = Store{}; }

}  // namespace ps
