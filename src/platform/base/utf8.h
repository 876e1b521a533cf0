#pragma once
// UTF-8 text by characters (code points).
#include <cstddef>
#include <string_view>

namespace ps {

// Reads the character at byte i and moves i past it. A malformed sequence (a stray or missing
// continuation byte, an overlong form, a surrogate, past U+10FFFF) gives false and moves i one
// byte on.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp);
// Well-formed UTF-8 throughout.
bool IsUtf8(std::string_view s);
// Characters counted by their lead bytes.
size_t Utf8Count(std::string_view s);
// The byte offset of character n; the end when the text has fewer.
size_t Utf8Offset(std::string_view s, size_t n);

}  // namespace ps
