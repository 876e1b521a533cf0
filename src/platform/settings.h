#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ps {

// One place for the values the original built in (server address, store identifiers,
// network ids, ...). Each has a default in code.
struct SettingSpec {
  std::string name;           // "server_base"
  std::string default_value;
  std::string help;
};

class Settings {
 public:
  // Registers a setting (idempotent); returns its name.
  static const std::string& Define(std::string name, std::string default_value, std::string help);
  static std::string Get(std::string_view name);
  static int GetInt(std::string_view name, int fallback = 0);
  static bool GetBool(std::string_view name, bool fallback = false);
  static void Set(std::string_view name, std::string_view value);
  // Back to every default (tests).
  static void Reset();
  static std::vector<SettingSpec> All();
};

}  // namespace ps
