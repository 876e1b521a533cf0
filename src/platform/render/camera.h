#pragma once
// A camera: projection settings and conversions between the world and the screen. The
// renderer draws through it; the UI converts through it. Screen points are pixels with the
// origin at the top left, like the pointer.
#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/reflect.h"

namespace ps {

struct Ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  Color clear_color{0.19f, 0.3f, 0.47f, 1};
  bool orthographic = false;
  float orthographic_size = 5;  // half the view height in world units
  int depth = 0;  // draw order: lowest first; the first one clears with its colour

  // Left-handed: looks along the object's +z.
  mat4 ViewMatrix() const;
  mat4 ProjectionMatrix(float aspect) const;
  mat4 ProjectionMatrix() const;  // for the world's screen size
  // x, y in screen pixels (origin top left); z the distance in front of the camera.
  vec3 WorldToScreenPoint(const vec3& world) const;
  // The ray from the camera through a screen point.
  Ray ScreenPointToRay(const vec2& screen) const;
  // The world point under screen pixel (x, y) at distance z in front of the camera (the
  // inverse of WorldToScreenPoint); at z = 0 a perspective camera gives its own position.
  vec3 ScreenToWorldPoint(const vec3& screen) const;

  // The camera on the active object of that name, or nullptr.
  static Camera* Find(World& world, std::string_view object_name);
  // The camera on "Main Camera", else the first active one.
  static Camera* Main(World& world);

  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace ps
