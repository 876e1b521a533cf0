/*
 * Reads single values from the preferences store and puts a default in place of what cannot be
 * used. Numbers and flags go through ReadInt, and day stamps go through Text, so a read fault is
 * logged in one place per kind. Range and form are checked afterwards by the typed readers, which
 * log their own reason.
 */
#include "core/saved_values.h"

#include <algorithm>
#include <optional>

#include "platform/base/log.h"
#include "platform/io/prefs.h"

namespace ps::saved {
namespace {

std::optional<int> ReadInt(std::string_view key, std::string_view def) {
  std::string why;
  std::optional<int> v = Prefs::ReadInt(key, &why);
  if (!why.empty()) LogFallback(key, why, def);
  return v;
}

}  // namespace

void LogFallback(std::string_view key, std::string_view why, std::string_view def) {
  LogWarning("saved '" + std::string(key) + "' " + std::string(why) + ", using its default " +
             std::string(def));
}

int Int(std::string_view key, int def, int lo, int hi) {
  const std::string def_text = std::to_string(def);
  std::optional<int> v = ReadInt(key, def_text);
  if (!v) return def;
  // An out-of-range value is replaced, not clamped: with default 5 and range 0 to 10, a saved 12
  // gives 5. The default itself is not checked against the range.
  if (*v < lo || *v > hi) {
    LogFallback(key, "is out of range (" + std::to_string(*v) + ")", def_text);
    return def;
  }
  return *v;
}

bool Bool(std::string_view key, bool def) {
  std::optional<int> v = ReadInt(key, def ? "1" : "0");
  return v ? *v != 0 : def;
}

// Texts are not quoted in the log: the transfer password is one.
std::string Text(std::string_view key, std::string_view def) {
  std::string why;
  std::optional<std::string> v = Prefs::ReadString(key, &why);
  if (!why.empty()) LogFallback(key, why, def.empty() ? "(empty)" : def);
  return v ? *v : std::string(def);
}

bool IsDayStamp(std::string_view text) {
  // Only the form is tested, so "20001399" passes although it is no real day.
  return text.size() == 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Day(std::string_view key, std::string_view def) {
  // Text has already put in the default for a missing or unreadable key, so a well-formed default
  // passes the test below without a second log line.
  std::string day = Text(key, def);
  if (IsDayStamp(day)) return day;
  LogFallback(key, "is not yyyyMMdd", def);
  return std::string(def);
}

}  // namespace ps::saved
