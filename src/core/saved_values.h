#pragma once
// Saved values read one key at a time. A value that does not do (the wrong kind, out of
// range, no such name) falls back to that key's default with a line in the log naming the
// key and why, and costs nothing else; a missing key gives its default without a word.
#include <limits>
#include <string>
#include <string_view>

namespace ps::saved {

int Int(std::string_view key, int def, int lo = std::numeric_limits<int>::min(),
        int hi = std::numeric_limits<int>::max());
// Any number but 0 reads as true.
bool Bool(std::string_view key, bool def);
std::string Text(std::string_view key, std::string_view def);
// A day stamp "yyyyMMdd".
std::string Day(std::string_view key, std::string_view def);
bool IsDayStamp(std::string_view text);
// The log line of a fallback that the caller found itself (a status name that is none).
void LogFallback(std::string_view key, std::string_view why, std::string_view def);

}  // namespace ps::saved
