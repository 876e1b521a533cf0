#pragma once
#include <cstdint>

namespace ps {

// PCG32 (O'Neill, "PCG: A Family of Simple Fast Space-Efficient Statistically Good
// Algorithms for Random Number Generation", XSH RR 64/32, stream 54), so that a seed gives
// the same sequence on every machine and every standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // A whole number in [min, max); min when max <= min. Multiply-shift mapping of one draw.
  int Range(int min, int max);
  // A float in [min, max).
  float Range(float min, float max);
  // A float in [0, 1).
  float Value();

  // The game's shared generator (seeded from the clock at start; tests seed it).
  static Random& Shared();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace ps
