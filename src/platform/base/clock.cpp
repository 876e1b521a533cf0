/*
 * Gives the local time from the system or from a replaceable source, and does calendar arithmetic
 * on it. Make and AddSeconds turn a date into seconds since 1970 with ToSerial and back with
 * FromSerial, which brings fields into range and works out the weekday. The source is shared by
 * the whole process and stays until it is set again.
 */
#include "platform/base/clock.h"

#include <ctime>

namespace ps {
namespace {
std::function<LocalTime()>& Source() {
  static std::function<LocalTime()> source;
  return source;
}

LocalTime FromTm(const std::tm& tm) {
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                   tm.tm_wday};
}

// Calendar arithmetic in UTC so that a day change never depends on the zone's rules.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years run from March here, so the leap day comes last; January and February belong to the year
  // before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 shifts day 0 to 1970-01-01: that date has era 4 and doe 135080, and 4 * 146097 + 135080
  // - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

LocalTime FromSerial(long long secs) {
  // Rounds down for times before 1970 as well: -1 gives day -1 and 86399 seconds, which is
  // 23:59:59.
  long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  long long rem = secs - days * 86400;
  long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  LocalTime t;
  t.year = static_cast<int>(y);
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  long long wd = (days + 4) % 7;  // 1970-01-01 was a Thursday
  t.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
  return t;
}

long long ToSerial(const LocalTime& t) {
  // Month may be out of range before normalisation.
  long long y = t.year + (t.month - 1 >= 0 ? (t.month - 1) / 12 : -((12 - t.month) / 12));
  // Month 14 becomes 2 with a year carried above; month 0 becomes 12 of the year before.
  int m = ((t.month - 1) % 12 + 12) % 12 + 1;
  return DaysFromCivil(y, static_cast<unsigned>(m), 1) * 86400 + (t.day - 1) * 86400LL +
         t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Pads with zeros but never cuts, and drops a minus sign.
void Digits(std::string& out, int value, int width) {
  std::string s = std::to_string(value < 0 ? -value : value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  out += s;
}
}  // namespace

LocalTime Clock::Now() {
  if (Source()) return Source()();
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return FromTm(tm);
}

void Clock::SetSource(std::function<LocalTime()> source) { Source() = std::move(source); }

void Clock::SetFixed(const LocalTime& t) {
  SetSource([t] { return t; });
}

std::string Clock::Format(const LocalTime& t, std::string_view p) {
  std::string out;
  size_t i = 0;
  auto starts = [&](std::string_view tok) { return p.substr(i, tok.size()) == tok; };
  while (i < p.size()) {
    if (starts("yyyy")) { Digits(out, t.year, 4); i += 4; }
    else if (starts("MM")) { Digits(out, t.month, 2); i += 2; }
    else if (starts("dd")) { Digits(out, t.day, 2); i += 2; }
    else if (starts("HH")) { Digits(out, t.hour, 2); i += 2; }
    else if (starts("mm")) { Digits(out, t.minute, 2); i += 2; }
    else if (starts("ss")) { Digits(out, t.second, 2); i += 2; }
    else { out += p[i]; ++i; }
  }
  return out;
}

LocalTime Clock::Make(int year, int month, int day, int hour, int minute, int second) {
  // The weekday is a filler that ToSerial ignores. Overflowing fields carry over: 2026-02-30
  // becomes 2026-03-02.
  LocalTime t{year, month, day, hour, minute, second, 0};
  return FromSerial(ToSerial(t));
}

LocalTime Clock::AddSeconds(const LocalTime& t, long long seconds) {
  return FromSerial(ToSerial(t) + seconds);
}

}  // namespace ps
