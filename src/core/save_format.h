#pragma once
// What the save, the transfer text and the maker's data file have in common: day and hour
// stamps with their defaults, lines that end only at CR LF, and strict whole numbers. (A
// saved day stamp is checked by saved::IsDayStamp, saved_values.h.)
#include <string>
#include <string_view>
#include <vector>

namespace ps {

// A day or an hour that never was, for keys not saved yet.
inline constexpr const char* kDayDefault = "20000101";
inline constexpr const char* kHourDefault = "2000010100";
// Local time now as "yyyyMMdd" and "yyyyMMddHH".
std::string Today();
std::string ThisHour();

// Lines end only at CR LF; a lone CR or LF stays inside its line, empty lines are kept, and
// the text after the last CR LF is the last line.
std::vector<std::string_view> SplitCrLf(std::string_view text);
// Strictly decimal: an optional '-' and digits, nothing around them.
bool ParseDecimal(std::string_view text, int* out);

}  // namespace ps
