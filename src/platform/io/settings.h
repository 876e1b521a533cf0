#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ps {

class Registry;

// One place for the values the original built in (server address, store identifiers,
// network ids, ...), each with its default in settings.cpp. A value comes from, highest first:
// the command line (`--set name=value`) or Set, the environment (PAWSTRIKE_<NAME>), the
// settings file, the default.
struct SettingSpec {
  std::string name;  // "server_base"
  std::string default_value;
  std::string help;
};

class Settings {
 public:
  static std::string Get(std::string_view name);
  static int GetInt(std::string_view name, int fallback = 0);
  static bool GetBool(std::string_view name, bool fallback = false);
  static void Set(std::string_view name, std::string_view value);
  // Back to every default (tests). Environment values still apply.
  static void Reset();
  static std::vector<SettingSpec> All();

  // "PAWSTRIKE_SERVER_BASE" for "server_base".
  static std::string EnvironmentName(std::string_view name);
  // Reads a settings file: lines "name = value", blank lines and "#" comments. Unknown
  // names are skipped (the first few logged by name, then their count); a line without "=" fails the file (nothing applied).
  static bool LoadFile(const std::string& path, std::string* error);
  // The file given by --settings, else "settings.conf" in the config folder when it exists.
  // RunApp calls it after the command line is read.
  static bool LoadConfiguredFile(std::string* error);
  // Whether every value given for a setting (command line, environment, settings file, even
  // one that a higher place overrides) is one it takes: at most 4096 characters, an address
  // where an address belongs, one of its words, ...; otherwise false, and `error` names the setting, where the value
  // came from and what it should be. RunApp refuses to start on a bad value.
  static bool Check(std::string* error);
  // "http://" or "https://" (any case) and a host; no spaces or control characters.
  static bool IsHttpAddress(std::string_view url);
  // $XDG_CONFIG_HOME/pawstrike (or ~/.config/pawstrike).
  static std::string ConfigDir();
  // The settings section of `pawstrike --help`.
  static std::string HelpText();
};

// --set, --settings and --data-dir.
void AddSettingsOptions(Registry& registry);

}  // namespace ps
