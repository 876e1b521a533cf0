#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace ps {

struct ScreenRay {
  vec3 origin{0};
  vec3 direction{0, 0, 1};
};

// A perspective view along the object's +z. Cameras draw by `depth`, lowest first; the first
// one clears the screen with its colour, later ones clear only depth.
class Camera : public Component {
 public:
  float fov = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  Color clear_color{0.19f, 0.3f, 0.47f, 1};
  int depth = 0;

  // Screen pixels, origin at the top left; z is the distance in front of the camera.
  vec3 WorldToScreenPoint(const vec3& world_point) const;
  // A ray from the near plane through a screen point (pixels, origin at the top left).
  ScreenRay ScreenPointToRay(const vec3& screen_point) const;
  mat4 ViewMatrix() const;
  mat4 ProjectionMatrix() const;  // for the world's screen size

  static void Describe(TypeBuilder<Camera>& b);
};

}  // namespace ps
