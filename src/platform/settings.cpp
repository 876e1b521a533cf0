/*
 * Keeps named text settings in one process-wide table, where Define puts in a default, Set lays an
 * override over it and the typed getters parse what Get returns.
 */
#include "platform/settings.h"

#include <charconv>
#include <map>

#include "platform/log.h"

namespace ps {
namespace {
struct Entry {
  SettingSpec spec;
  std::string value;
  // Separate from value, so that an override with an empty string still hides the default.
  bool set = false;
};
std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> t;
  return t;
}
}  // namespace

const std::string& Settings::Define(std::string name, std::string default_value, std::string help) {
  // A repeated Define replaces the default and help but keeps an override made by Set. The
  // returned reference points into the map node, which nothing here erases.
  auto& e = Table()[name];
  e.spec = SettingSpec{name, std::move(default_value), std::move(help)};
  return e.spec.name;
}

std::string Settings::Get(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) {
    LogError("unknown setting '" + std::string(name) + "'");
    return {};
  }
  return it->second.set ? it->second.value : it->second.spec.default_value;
}

int Settings::GetInt(std::string_view name, int fallback) {
  std::string v = Get(name);
  int out = fallback;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole text must be a number in int range: "12" gives 12, while "12px", "" and
  // "99999999999" give the fallback.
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
    e.set = false;
    e.value.clear();
  }
}

std::vector<SettingSpec> Settings::All() {
  std::vector<SettingSpec> out;
  for (auto& [n, e] : Table()) out.push_back(e.spec);
  return out;
}

}  // namespace ps
