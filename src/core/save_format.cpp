/*
 * Formats the clock's time as stamps and takes saved text apart into lines and whole numbers.
 */
#include "core/save_format.h"

#include <charconv>

#include "platform/base/clock.h"

namespace ps {

std::string Today() { return Clock::NowText("yyyyMMdd"); }
std::string ThisHour() { return Clock::NowText("yyyyMMddHH"); }

std::vector<std::string_view> SplitCrLf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t end = text.find("\r\n");
    // The views point into the caller's text, which must outlive them. "a\r\n" gives "a" and an
    // empty last line.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 2);
  }
}

bool ParseDecimal(std::string_view text, int* out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // Both tests are needed: overflow sets ec, while "12a" parses as 12 and stops early. In that
  // second case *out already holds 12 although the result is false.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace ps
