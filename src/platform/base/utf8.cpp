#include "platform/base/utf8.h"

namespace ps {
namespace {
bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

bool NextUtf8(std::string_view s, size_t& i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  const size_t len = c < 0x80                   ? 1
                     : (c >= 0xC2 && c <= 0xDF) ? 2
                     : (c & 0xF0) == 0xE0       ? 3
                     : (c >= 0xF0 && c <= 0xF4) ? 4
                                                : 0;
  char32_t v = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  bool ok = len != 0 && i + len <= s.size();
  for (size_t k = 1; ok && k < len; ++k) {
    ok = (b(i + k) & 0xC0) == 0x80;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // The shortest form only, and no surrogates.
  ok = ok && !(len == 3 && v < 0x800) && !(len == 4 && (v < 0x10000 || v > 0x10FFFF)) &&
       !(v >= 0xD800 && v <= 0xDFFF);
  if (!ok) {
    ++i;
    return false;
  }
  cp = v;
  i += len;
  return true;
}

bool IsUtf8(std::string_view s) {
  char32_t cp = 0;
  for (size_t i = 0; i < s.size();)
    if (!NextUtf8(s, i, cp)) return false;
  return true;
}

size_t Utf8Count(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += IsLead(c);
  return n;
}

size_t Utf8Offset(std::string_view s, size_t n) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (IsLead(s[i]) && seen++ == n) return i;
  return s.size();
}

}  // namespace ps
