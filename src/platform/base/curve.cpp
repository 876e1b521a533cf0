/*
 * Keeps keys in time order and blends between the two around a given time with the cubic Hermite
 * basis; Evaluate's binary search relies on the order AddKey keeps.
 */
#include "platform/base/curve.h"

#include <algorithm>

namespace ps {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const auto& k : keys) AddKey(k);
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // A key goes after those with the same time, so between the ends Evaluate starts from the one
  // added last.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float s = (time - a.time) / dt, s2 = s * s, s3 = s2 * s;
  // Keys (0, 0) and (2, 10) with flat tangents give s = 0.5, h01 = 0.5 and so 5 at time 1.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

}  // namespace ps
