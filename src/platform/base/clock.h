#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ps {

// A local date and time, as the game stamps days and hours.
struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 6;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  // The current local time: the system's, or the one a test injected.
  static LocalTime Now();
  // Injects a fixed or moving time; an empty function restores the system clock.
  static void SetSource(std::function<LocalTime()> source);
  static void SetFixed(const LocalTime& t);

  // Fixed patterns only: yyyy MM dd HH mm ss, with anything else copied as is
  // ("yyyyMMdd", "yyyyMMddHH", "yyyyMMddHHmmss", "yyyy/MM/dd", "MM-dd").
  static std::string Format(const LocalTime& t, std::string_view pattern);
  static std::string NowText(std::string_view pattern) { return Format(Now(), pattern); }

  // Builds a normalised local time (day overflow rolls into the next month and so on).
  static LocalTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // The same time moved by a number of seconds (local calendar arithmetic).
  static LocalTime AddSeconds(const LocalTime& t, long long seconds);
};

}  // namespace ps
