#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ps {

using FormatArg = std::variant<std::int64_t, double, std::string>;

// Fills "{0}", "{1:D3}" and the like. D<n> pads an integer with zeros to n digits.
// Anything it does not understand (a stray brace, a missing argument) is copied as it stands.
std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

// A word from outside (a file, the command line) as a message quotes it: at most its first
// `max` bytes, not cutting a UTF-8 character, and "..." when there was more.
std::string Excerpt(std::string_view word, size_t max = 80);

namespace detail {
inline FormatArg ToArg(const std::string& s) { return s; }
inline FormatArg ToArg(std::string_view s) { return std::string(s); }
inline FormatArg ToArg(const char* s) { return std::string(s); }
inline FormatArg ToArg(double d) { return d; }
inline FormatArg ToArg(float f) { return static_cast<double>(f); }
template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
FormatArg ToArg(T v) {
  return static_cast<std::int64_t>(v);
}
}  // namespace detail

template <typename... A>
std::string Format(std::string_view pattern, const A&... args) {
  return FormatArgs(pattern, std::vector<FormatArg>{detail::ToArg(args)...});
}

}  // namespace ps
