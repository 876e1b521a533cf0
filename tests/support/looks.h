#pragma once
// The languages and windows that picture tests draw a screen in: every language at the
// 1280 x 720 the screens are laid out for, and a 4:3 window in the language with the longest
// texts.
#include <glm/vec2.hpp>
#include <ostream>
#include <string>

#include "core/localize.h"

namespace ps::test {

struct Look {
  const char* tag;  // the language setting
  int language;     // Localize::LanguageType
  int width, height;
};

inline const Look kLooks[] = {
    {"en", Localize::En, 1280, 720},      {"ja", Localize::Jp, 1280, 720},
    {"zh-Hans", Localize::Cn, 1280, 720}, {"zh-Hant", Localize::Tw, 1280, 720},
    {"es", Localize::Sp, 1280, 720},      {"es", Localize::Sp, 1024, 768},
};

// Every language in each of the windows the screens must fit: the 1280 x 720 they are laid
// out for, a 4:3 one and a tall one.
inline const Look kEveryLook[] = {
    {"en", Localize::En, 1280, 720},      {"ja", Localize::Jp, 1280, 720},
    {"zh-Hans", Localize::Cn, 1280, 720}, {"zh-Hant", Localize::Tw, 1280, 720},
    {"es", Localize::Sp, 1280, 720},      {"en", Localize::En, 800, 600},
    {"ja", Localize::Jp, 800, 600},       {"zh-Hans", Localize::Cn, 800, 600},
    {"zh-Hant", Localize::Tw, 800, 600},  {"es", Localize::Sp, 800, 600},
    {"en", Localize::En, 600, 800},       {"ja", Localize::Jp, 600, 800},
    {"zh-Hans", Localize::Cn, 600, 800},  {"zh-Hant", Localize::Tw, 600, 800},
    {"es", Localize::Sp, 600, 800},
};

// "en_1280x720": a case name, and the end of a picture's file name.
inline std::string LookName(const Look& l) {
  return std::string(Localize::kLanguageSuffix[static_cast<size_t>(l.language)]) + "_" +
         std::to_string(l.width) + "x" + std::to_string(l.height);
}
inline void PrintTo(const Look& l, std::ostream* os) { *os << l.tag << " " << l.width << "x" << l.height; }

// Where a point placed at 1280 x 720 lands in the look's window, on an element anchored at
// `anchor` (0 to 1 across the window, y down) of a canvas drawn at `factor`.
inline glm::ivec2 Place(const Look& l, float factor, glm::vec2 at, glm::vec2 anchor = {0.5f, 0.5f}) {
  const glm::vec2 ref(1280, 720), window(l.width, l.height);
  const glm::vec2 p = anchor * window + (at - anchor * ref) * factor;
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

}  // namespace ps::test
