/*
 * Builds, takes apart and blends rotations, and offers small scalar and vector helpers, in the
 * conventions of math.h. Euler and EulerAngles must keep the same axis order, since one undoes the
 * other. Degenerate directions are caught by length checks before a division.
 */
#include "platform/base/math.h"

#include <cmath>

namespace ps {

quat AngleAxis(float degrees, const vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

quat Euler(const vec3& d) {
  // An axis at zero (most turns are a yaw alone) costs no trigonometry.
  quat q = kIdentity;
  // The product is y * x * z, so a vector is turned by z first and by y last.
  if (d.y != 0) q = glm::angleAxis(d.y * kDeg2Rad, vec3(0, 1, 0));
  if (d.x != 0) q = q * glm::angleAxis(d.x * kDeg2Rad, vec3(1, 0, 0));
  if (d.z != 0) q = q * glm::angleAxis(d.z * kDeg2Rad, vec3(0, 0, 1));
  return q;
}

float WrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative remainder plus 360 rounds to exactly 360 in a float, which has to become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

vec3 EulerAngles(const quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // GLM is column-major: m[col][row]. R = Ry * Rx * Rz.
  float r12 = m[2][1];
  float sx = glm::clamp(-r12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With the pitch at about 90 degrees up or down, yaw and roll turn about the same axis, so
    // roll is set to 0 and yaw takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return vec3(WrapAngle(x * kRad2Deg), WrapAngle(y * kRad2Deg), WrapAngle(z * kRad2Deg));
}

quat LookRotation(const vec3& forward, const vec3& up, const quat& current) {
  float len = glm::length(forward);
  // Written as a negated comparison so that a NaN length is caught too.
  if (!(len > 1e-6f) || !std::isfinite(len)) return current;
  vec3 f = forward / len;
  vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : vec3(0, 1, 0);
  vec3 r = glm::cross(u, f);  // left-handed: right = up x forward
  float rl = glm::length(r);
  if (rl < 1e-6f) return current;
  r /= rl;
  // Up is rebuilt at right angles to the other two axes, as the given one may lean towards
  // forward.
  vec3 u2 = glm::cross(f, r);
  glm::mat3 m(r, u2, f);  // columns: x, y, z axes
  return glm::normalize(glm::quat_cast(m));
}

quat Slerp(const quat& a, const quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const quat& a, const quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos out of its domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
vec3 Lerp(const vec3& a, const vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float c, float t, float d) {
  if (std::abs(t - c) <= d) return t;
  return c + (t > c ? d : -d);
}

vec3 MoveTowards(const vec3& c, const vec3& t, float d) {
  vec3 delta = t - c;
  float len = glm::length(delta);
  if (len <= d || len == 0) return t;
  return c + delta / len * d;
}

float Distance(const vec3& a, const vec3& b) { return glm::length(a - b); }

vec3 SafeNormalize(const vec3& v) {
  float l = glm::length(v);
  return l > 1e-6f ? v / l : vec3(0);
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace ps
