#pragma once
// Minimal stand-in: only the language and the data-file values the title checks read.
// The full Localize (text tables, data file, day counters) replaces this.
#include <array>

namespace ps {

class Localize {
 public:
  enum LanguageType { Jp = 0, En = 1, Cn = 2, Tw = 3, Sp = 4 };
  static constexpr int LanguageCount = 5;

  static inline int Language = En;

  // Per-language digits of the maker's data file.
  static inline std::array<int, LanguageCount> VelquinDatReviewBonus{};
  static inline std::array<int, LanguageCount> VelquinDatTwitterBonus{};
  static inline std::array<int, LanguageCount> VelquinDatAdBonus{};
  static inline std::array<int, LanguageCount> VelquinDatDialogOpen{};
  static inline std::array<int, LanguageCount> VelquinDatReviewRequest{};
  static inline std::array<int, LanguageCount> VelquinDatVelquinAd{};
  // Number of promoted apps in the data file.
  static inline int VelquinAdMax = 0;
};

}  // namespace ps
