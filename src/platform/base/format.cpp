#include "platform/base/format.h"

#include <cstdio>

namespace ps {
namespace {
std::string ArgText(const FormatArg& a) {
  if (auto* i = std::get_if<std::int64_t>(&a)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&a)) {
    char buf[64];
    // Seven significant digits hide the noise of a widened float: 0.1f prints as 0.1.
    std::snprintf(buf, sizeof buf, "%.7g", *d);
    return buf;
  }
  return std::get<std::string>(a);
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    size_t close = pattern.find('}', i);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view inside = pattern.substr(i + 1, close - i - 1);
    std::string_view index = inside, spec;
    if (auto colon = inside.find(':'); colon != std::string_view::npos) {
      index = inside.substr(0, colon);
      spec = inside.substr(colon + 1);
    }
    // At most three digits are accepted, so stoul cannot overflow.
    bool ok = AllDigits(index) && index.size() < 4;
    size_t n = ok ? std::stoul(std::string(index)) : 0;
    ok = ok && n < args.size();
    std::string text;
    if (ok && spec.empty()) {
      text = ArgText(args[n]);
    } else if (ok && (spec[0] == 'D' || spec[0] == 'd') && (spec.size() == 1 || AllDigits(spec.substr(1))) &&
               spec.size() < 4 && std::holds_alternative<std::int64_t>(args[n])) {
      std::int64_t v = std::get<std::int64_t>(args[n]);
      size_t width = spec.size() > 1 ? std::stoul(std::string(spec.substr(1))) : 0;
      unsigned long long mag = static_cast<unsigned long long>(v);
      // Negating as unsigned also works for the smallest int64, whose magnitude has no signed
      // form. The sign is not counted in the width: -5 with D3 gives -005.
      if (v < 0) mag = 0ULL - mag;
      std::string digits = std::to_string(mag);
      while (digits.size() < width) digits.insert(digits.begin(), '0');
      text = (v < 0 ? "-" : "") + digits;
    } else {
      ok = false;
    }
    if (!ok) {
      out.append(pattern.substr(i, close - i + 1));
    } else {
      // Inserted text is not scanned again, so braces inside an argument stay as they are.
      out += text;
    }
    i = close + 1;
  }
  return out;
}

std::string Excerpt(std::string_view word, size_t max) {
  if (word.size() <= max) return std::string(word);
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) --end;
  return std::string(word.substr(0, end)) + "...";
}

}  // namespace ps
