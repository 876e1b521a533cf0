/*
 * Steps a 64-bit state and scrambles the old value into 32 bits; the ranged draws are all built on
 * NextU32 and use one draw each, unless the int range is empty.
 */
#include "platform/base/random.h"

namespace ps {

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (54ULL << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // For Range(0, 10), a draw of 2^31 picks 5.
  std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float Random::Value() {
  // 24 random bits: every result is exactly representable and below 1.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace ps
