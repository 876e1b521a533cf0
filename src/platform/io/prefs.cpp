#include "platform/io/prefs.h"

#include <unistd.h>

#include <cerrno>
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
  bool failing = false;  // the last write failed (logged once)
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
      *reason = "key '" + key + "' holds neither an int nor a string";
      return std::nullopt;
    }
    out.emplace(key, std::move(value));
  }
  return out;
}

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
    if (v.is_int)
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
  std::string reason;
  bool missing = false;
  if (auto v = ReadStoreFile(MainFile(), &reason, &missing)) {
    s.values = std::move(*v);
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
  return it != values.end() && it->second.is_int ? it->second.i : def;
}

void Prefs::SetInt(std::string_view key, int value) {
  Value v{true, value, {}};
  auto& values = Loaded().values;
  auto it = values.find(key);
  if (it != values.end() && it->second == v) return;
  values.insert_or_assign(std::string(key), std::move(v));
  Change();
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
  auto& values = Loaded().values;
  auto it = values.find(key);
  return it != values.end() && !it->second.is_int ? it->second.s : std::string(def);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  Value v{false, 0, std::string(value)};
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
  std::string text = Serialise(s.values);
  std::string main = MainFile(), backup = BackupFile();
  // The file about to be replaced becomes the backup; a link keeps the old contents, since
  // the write below puts a new file in place rather than changing this one.
  if (Files::Exists(main)) {
    ::unlink(backup.c_str());
    ::link(main.c_str(), backup.c_str());
  }
  std::string error;
  if (!Files::WriteAtomic(main, text, &error, 0600)) {
    if (!s.failing) LogError("preferences not saved: " + error);
    s.failing = true;
    return;
  }
  if (s.failing) LogInfo("preferences saved again");
  s.failing = false;
  s.dirty = false;
  ++s.writes;
}

Prefs::Batch::Batch() { ++Loaded().batch_depth; }

Prefs::Batch::~Batch() {
  // A Close while the batch was open already dropped its count.
  if (S().batch_depth > 0 && --S().batch_depth == 0) Flush();
}

void Prefs::Close() { S() = Store{}; }

}  // namespace ps
