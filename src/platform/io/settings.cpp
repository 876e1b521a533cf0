#include "platform/io/settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "platform/base/log.h"
#include "platform/io/files.h"
#include "platform/scene/registry.h"

namespace ps {
namespace {
struct Entry {
  SettingSpec spec;
  std::string value;  // from Set or the command line
  bool set = false;
  std::string file_value;
  bool in_file = false;
};

void DefineBuiltIns(std::map<std::string, Entry, std::less<>>& t) {
  auto def = [&t](const char* name, const char* value, const char* help) {
    t[name].spec = SettingSpec{name, value, help};
  };
  def("server_base", "https://www.velquin.example",
      "the maker's server (data file, pictures, transfer)");
  def("data_dir", "", "folder of the saved preferences and pictures (empty: XDG data folder)");
  def("language", "", "language override such as ja, en, zh-Hans, zh-Hant, es (empty: locale)");
  def("store_app_id", "com.velquin.pawstrike", "this app's store identifier");
  def("store_publisher", "Velquin Inc.", "the maker's publisher name in the store");
  def("package_prefix", "com.velquin.", "package-name prefix of the maker's promoted apps");
  def("store_web_base", "https://store.velquin.example/apps/",
      "web store that market: links open (details?id=..., search?q=...)");
  def("store_app_url", "market://details?id=com.velquin.pawstrike", "store page of this app");
  def("store_velquin_url", "market://search?q=pub:Velquin", "store search for the maker's apps");
  def("social_page_url", "https://social.velquin.example/velquin_games",
      "the maker's page on the social network (settings dialog)");
  def("admob_app_id", "velquin-pawstrike-app-0001", "first video network: app id");
  def("admob_unit_id", "velquin-pawstrike-rewarded-0001", "first video network: rewarded unit id");
  def("applovin_sdk_key", "pawstrike-0f3a9c2e7b1d4856", "second video network: sdk key");
  def("vidmo_game_id", "3104417", "third video network: game id");
  def("admob_video_ready", "true", "first video network has a video ready (desktop)");
  def("applovin_video_ready", "true", "second video network has a video ready (desktop)");
  def("vidmo_video_ready", "true", "third video network has a video ready (desktop)");
  def("network", "auto", "network reachability: auto (an interface is up), on or off");
  def("open_url", "spawn", "spawn: hand links to xdg-open; record: only remember them (tests)");
  def("video_seconds", "5", "length of a rewarded video on the desktop, in seconds");
}

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> t = [] {
    std::map<std::string, Entry, std::less<>> m;
    DefineBuiltIns(m);
    return m;
  }();
  return t;
}

std::string& SettingsFileOption() {
  static std::string path;
  return path;
}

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
    LogError("unknown setting '" + std::string(name) + "'");
    return {};
  }
  const Entry& e = it->second;
  if (e.set) return e.value;
  if (const char* env = std::getenv(EnvironmentName(name).c_str())) return env;
  if (e.in_file) return e.file_value;
  return e.spec.default_value;
}

int Settings::GetInt(std::string_view name, int fallback) {
  std::string v = Get(name);
  int out = fallback;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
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
  for (auto& [name, value] : values) {
    auto it = Table().find(name);
    if (it == Table().end()) {
      LogWarning("settings file '" + path + "': unknown setting '" + name + "' skipped");
      continue;
    }
    it->second.file_value = value;
    it->second.in_file = true;
  }
  return true;
}

bool Settings::LoadConfiguredFile(std::string* error) {
  if (!SettingsFileOption().empty()) return LoadFile(SettingsFileOption(), error);
  std::string path = ConfigDir() + "/settings.conf";
  if (!Files::Exists(path)) return true;
  return LoadFile(path, error);
}

std::string Settings::ConfigDir() {
  return XdgBaseDir("XDG_CONFIG_HOME", ".config") + "/pawstrike";
}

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
