#pragma once
// base/: what every other part of the engine stands on: math in the game world's
// conventions (this file), seeded random numbers (random.h), the injectable clock and date
// stamps (clock.h), the safe text formatter (format.h), the debug log (log.h) and animation
// curves (curve.h). Uses nothing else of the engine.
//
// The game world's conventions: left-handed, +y up, +z forward, +x right; Euler angles in
// degrees applied z, then x, then y; yaw 0 faces +z and yaw 90 faces +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ps {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

using Color = glm::vec4;  // r, g, b, a in [0, 1]

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees (z first, then x, then y).
quat Euler(const vec3& degrees);
inline quat Euler(float x, float y, float z) { return Euler(vec3(x, y, z)); }
// Euler angles in degrees of a rotation, each in [0, 360).
vec3 EulerAngles(const quat& q);
// Wraps an angle in degrees into [0, 360).
float WrapAngle(float degrees);

// Rotation that looks along forward with the given up. A zero direction, or one along up,
// keeps `current` (no NaN ever reaches a transform).
quat LookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0), const quat& current = kIdentity);
// Spherical interpolation with the fraction clamped to [0, 1].
quat Slerp(const quat& a, const quat& b, float t);
quat AngleAxis(float degrees, const vec3& axis);
float Angle(const quat& a, const quat& b);  // degrees

float Lerp(float a, float b, float t);  // t clamped to [0, 1]
vec3 Lerp(const vec3& a, const vec3& b, float t);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(const vec3& current, const vec3& target, float maxDelta);
float Distance(const vec3& a, const vec3& b);
// Length-safe normalisation: a zero vector stays zero.
vec3 SafeNormalize(const vec3& v);

// Rounds halves to the even integer.
int RoundToInt(float v);

}  // namespace ps
