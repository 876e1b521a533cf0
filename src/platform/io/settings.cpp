#include "platform/io/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>

#include "platform/base/format.h"
#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/registry.h"

namespace ps {
namespace {

// Whether a value will do; `why` says what it should be (it may quote the start of the
// value, except for addresses, which may hold a user name and password).
using Check = std::function<bool(const std::string& value, std::string* why)>;

// The two slots stay apart so that Check can judge a file value even when Set hides it. The flags,
// not the text, say whether a value was given: `--set data_dir=` stores "" and still beats the
// environment.
struct Entry {
  SettingSpec spec;
  Check check;
  std::string value;  // from Set or the command line
  bool set = false;
  std::string file_value;
  bool in_file = false;
};

// Longer than any address, path or word a setting takes.
constexpr size_t kMaxValueLength = 4096;

// The last file that loaded to its end, kept only so that Check can name it in a message.
std::string& LoadedFile() {
  static std::string path;
  return path;
}

Check HttpAddress() {
  // Like the other checks, this fills `why` before it knows the verdict, so `why` means something
  // only after a false.
  return [](const std::string& v, std::string* why) {
    *why = "must be an http:// or https:// address with a host";
    return Settings::IsHttpAddress(v);
  };
}

Check OneOf(std::vector<std::string> words) {
  return [words = std::move(words)](const std::string& v, std::string* why) {
    std::string list;
    for (const auto& w : words) list += (list.empty() ? "" : ", ") + w;
    *why = "must be one of " + list + ", not '" + Excerpt(v) + "'";
    return std::find(words.begin(), words.end(), v) != words.end();
  };
}

// The same eight words that GetBool understands. A word added only here would pass Check and then
// read as GetBool's fallback.
Check Flag() { return OneOf({"true", "false", "yes", "no", "on", "off", "1", "0"}); }

Check WholeSeconds() {
  return [](const std::string& v, std::string* why) {
    *why = "must be a whole number of seconds, 0 or more, not '" + Excerpt(v) + "'";
    int n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return !v.empty() && ec == std::errc() && p == v.data() + v.size() && n >= 0;
  };
}

// Two or three letters, subtags of 1 to 8 letters and digits after '-' or '_', then
// perhaps a codeset after '.' and a modifier after '@': "zh-Hant", "pt_BR.UTF-8".
bool IsLanguageTag(std::string_view v) {
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto alnum = [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); };
  size_t i = 0;
  auto run = [&](auto&& in) {
    const size_t from = i;
    while (i < v.size() && in(v[i])) ++i;
    return i - from;
  };
  if (const size_t n = run(alpha); n < 2 || n > 3) return false;
  while (i < v.size() && (v[i] == '-' || v[i] == '_')) {
    ++i;
    if (const size_t n = run(alnum); n < 1 || n > 8) return false;
  }
  if (i < v.size() && v[i] == '.') {
    ++i;
    if (run([&](char c) { return alnum(c) || c == '_' || c == '-'; }) == 0) return false;
  }
  if (i < v.size() && v[i] == '@') {
    ++i;
    if (run(alnum) == 0) return false;
  }
  return i == v.size();
}

// "ja", "zh-Hant", "zh_TW", "pt_BR.UTF-8"; empty for the system's.
Check LanguageTag() {
  return [](const std::string& v, std::string* why) {
    *why = "must be a language tag such as ja, en, zh-Hans, zh_TW or es (empty: the system's), "
           "not '" + Excerpt(v) + "'";
    return v.empty() || IsLanguageTag(v);
  };
}

// Store package names go into store links as they are.
Check PackageName(bool may_be_empty) {
  return [may_be_empty](const std::string& v, std::string* why) {
    *why = "must be a package name of letters, digits, '_' and '.', not '" + Excerpt(v) + "'";
    if (v.empty()) return may_be_empty;
    return std::all_of(v.begin(), v.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '_' || c == '.';
    });
  };
}

void DefineBuiltIns(std::map<std::string, Entry, std::less<>>& t) {
  // A setting defined without a check takes any text, since Check skips it. Defining a name twice
  // would keep the later definition.
  auto def = [&t](const char* name, const char* value, const char* help, Check check = {}) {
    t[name].spec = SettingSpec{name, value, help};
    t[name].check = std::move(check);
  };
  def("server_base", "https://www.velquin.example",
      "the maker's server (data file, pictures, transfer)", HttpAddress());
  def("data_dir", "", "folder of the saved preferences and pictures (empty: XDG data folder)");
  def("language", "", "language override such as ja, en, zh-Hans, zh-Hant, es (empty: locale)",
      LanguageTag());
  def("store_app_id", "com.velquin.pawstrike",
      "this app's store identifier (its store page: market://details?id=ID)", PackageName(false));
  def("store_publisher", "Velquin Inc.",
      "the maker's publisher name in the store (its apps: market://search?q=pub:NAME)");
  def("package_prefix", "com.velquin.", "package-name prefix of the maker's promoted apps",
      PackageName(true));
  def("store_web_base", "https://store.velquin.example/apps/",
      "web store that market: links open (details?id=..., search?q=...)", HttpAddress());
  def("social_page_url", "https://social.velquin.example/velquin_games",
      "the maker's page on the social network (settings dialog)", HttpAddress());
  def("admob_app_id", "velquin-pawstrike-app-0001", "first video network: app id");
  def("admob_unit_id", "velquin-pawstrike-rewarded-0001", "first video network: rewarded unit id");
  def("applovin_sdk_key", "pawstrike-0f3a9c2e7b1d4856", "second video network: sdk key");
  def("vidmo_game_id", "3104417", "third video network: game id");
  def("admob_video_ready", "true", "first video network has a video ready (desktop)", Flag());
  def("applovin_video_ready", "true", "second video network has a video ready (desktop)", Flag());
  def("vidmo_video_ready", "true", "third video network has a video ready (desktop)", Flag());
  def("network", "auto", "network reachability: auto (an interface is up), on or off",
      OneOf({"auto", "on", "off"}));
  def("open_url", "spawn", "spawn: hand links to xdg-open; record: only remember them (tests)",
      OneOf({"spawn", "record"}));
  def("video_seconds", "5", "length of a rewarded video on the desktop, in seconds",
      WholeSeconds());
}

// Built on first use, so it is ready whatever order static objects are initialised in. The set of
// names stays fixed afterwards; Set, LoadFile and Reset change only the slots. std::less<> lets
// find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> t = [] {
    std::map<std::string, Entry, std::less<>> m;
    DefineBuiltIns(m);
    return m;
  }();
  return t;
}

// The path given with --settings. Empty counts as not given, and Reset leaves it alone.
std::string& SettingsFileOption() {
  static std::string path;
  return path;
}

// Strips '\r' as well, because getline removes only the '\n' of a CRLF line. For "  a b \r", b is
// 2 and e is 4, which gives "a b"; the inner space stays.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

bool SetFromArgument(const std::string& arg, std::string* error) {
  size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) {
    *error = "--set takes NAME=VALUE";
    return false;
  }
  std::string name = arg.substr(0, eq);
  // Asked before Set, which only logs an unknown name and has no way to report it; here it becomes
  // an error of the command line.
  if (!Table().count(name)) {
    *error = "unknown setting '" + name + "' (see --help)";
    return false;
  }
  Settings::Set(name, arg.substr(eq + 1));
  return true;
}

}  // namespace

void AddSettingsOptions(Registry& r) {
  r.AddOption({"--set", "NAME=VALUE", "change a setting (see Settings below)",
               [](const std::string& v, std::string* e) { return SetFromArgument(v, e); }});
  r.AddOption({"--settings", "FILE", "read settings from FILE (lines NAME = VALUE)",
               [](const std::string& v, std::string*) {
                 // Only remembered here and read later by LoadConfiguredFile. File values have
                 // their own slot, so --set wins wherever it stands on the command line.
                 SettingsFileOption() = v;
                 return true;
               }});
  r.AddOption({"--data-dir", "DIR", "keep preferences and pictures in DIR",
               [](const std::string& v, std::string*) {
                 Settings::Set("data_dir", v);
                 return true;
               }});
}

std::string Settings::EnvironmentName(std::string_view name) {
  std::string s = "PAWSTRIKE_";
  for (char c : name) s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return s;
}

std::string Settings::Get(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    // The caller gets the same empty string as for a setting whose value is empty; only the log
    // tells them apart.
    LogError("unknown setting '" + std::string(name) + "'");
    return {};
  }
  const Entry& e = it->second;
  if (e.set) return e.value;
  // getenv gives null only for an unset variable, so one that is set but empty still overrides the
  // file and the default.
  if (const char* env = std::getenv(EnvironmentName(name).c_str())) return env;
  if (e.in_file) return e.file_value;
  return e.spec.default_value;
}

int Settings::GetInt(std::string_view name, int fallback) {
  std::string v = Get(name);
  int out = fallback;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // `out` may already hold a partial number ("12x" leaves 12), so it counts only when the whole
  // text was used. Empty and out-of-range values give the fallback too.
  return (ec == std::errc() && p == v.data() + v.size()) ? out : fallback;
}

bool Settings::GetBool(std::string_view name, bool fallback) {
  std::string v = Get(name);
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  return fallback;
}

void Settings::Set(std::string_view name, std::string_view value) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    LogError("unknown setting '" + std::string(name) + "'");
    return;
  }
  it->second.value = std::string(value);
  it->second.set = true;
}

// Clears both slots but keeps the --settings path, so a later LoadConfiguredFile reads that file
// again.
void Settings::Reset() {
  for (auto& [n, e] : Table()) {
    e.set = e.in_file = false;
    e.value.clear();
    e.file_value.clear();
  }
}

std::vector<SettingSpec> Settings::All() {
  std::vector<SettingSpec> out;
  for (auto& [n, e] : Table()) out.push_back(e.spec);
  return out;
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
  // A folder opens as a stream that reads as empty.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *error = "settings file '" + path + "' is not a file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    *error = "settings file '" + path + "' cannot be read";
    return false;
  }
  std::vector<std::pair<std::string, std::string>> values;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos || Trim(t.substr(0, eq)).empty()) {
      *error =
          "settings file '" + path + "' line " + std::to_string(number) + ": expected NAME = VALUE";
      return false;
    }
    values.emplace_back(Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
  }
  // A few unknown names are told one by one, the rest only counted.
  constexpr int kToldByName = 5;
  int unknown = 0;
  for (auto& [name, value] : values) {
    auto it = Table().find(name);
    if (it == Table().end()) {
      if (++unknown <= kToldByName)
        LogWarning("settings file '" + path + "': unknown setting '" + Excerpt(name) +
                   "' skipped");
      continue;
    }
    it->second.file_value = value;
    it->second.in_file = true;
  }
  if (unknown > kToldByName)
    LogWarning("settings file '" + path + "': " + std::to_string(unknown - kToldByName) +
               " more unknown settings skipped");
  LoadedFile() = path;
  return true;
}

bool Settings::Check(std::string* error) {
  for (auto& [name, e] : Table()) {
    // Every value given is checked, also one that a higher place overrides; its length
    // first, so that no check ever looks at a huge one.
    std::vector<std::pair<std::string, std::string>> given;
    if (e.set) given.emplace_back("the command line", e.value);
    if (const char* env = std::getenv(EnvironmentName(name).c_str()))
      given.emplace_back("the environment (" + EnvironmentName(name) + ")", env);
    if (e.in_file) given.emplace_back("the settings file '" + LoadedFile() + "'", e.file_value);
    for (const auto& [from, value] : given) {
      if (value.size() > kMaxValueLength) {
        *error = "setting " + name + " (from " + from + ") is " + std::to_string(value.size()) +
                 " characters long, more than the " + std::to_string(kMaxValueLength) +
                 " a setting may have";
        return false;
      }
      std::string why;
      if (!e.check || e.check(value, &why)) continue;
      *error = "setting " + name + " (from " + from + ") " + why;
      return false;
    }
  }
  return true;
}

bool Settings::IsHttpAddress(std::string_view url) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string scheme;
  size_t sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  for (char c : url.substr(0, sep)) scheme += lower(c);
  if (scheme != "http" && scheme != "https") return false;
  // Covers the whole address, not just the host. With a signed char, bytes from 0x80 up would be
  // negative and refused as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  return !authority.empty() && authority.front() != ':';
}

bool Settings::LoadConfiguredFile(std::string* error) {
  // A file named by the user must load, so a missing one is an error; the default file may be
  // absent.
  if (!SettingsFileOption().empty()) return LoadFile(SettingsFileOption(), error);
  std::string path = ConfigDir() + "/settings.conf";
  if (!Files::Exists(path)) return true;
  return LoadFile(path, error);
}

std::string Settings::ConfigDir() {
  return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/pawstrike";
}

// Lists the defaults, not the values in force. An empty default is shown as "" so that it can be
// seen.
std::string Settings::HelpText() {
  std::string s =
      "\nSettings (--set NAME=VALUE, environment PAWSTRIKE_NAME, or NAME = VALUE lines in\n" +
      ConfigDir() + "/settings.conf):\n";
  for (auto& [n, e] : Table()) {
    std::string value = e.spec.default_value.empty() ? "\"\"" : e.spec.default_value;
    s += "  " + n + " = " + value + "\n      " + e.spec.help + "\n";
  }
  return s;
}

}  // namespace ps
