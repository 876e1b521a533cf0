/*
 * Converts between world space and screen pixels for a camera placed by its object's transform.
 * The view matrix comes from position and rotation, the projection from the lens fields and the
 * world's screen size. Both are rebuilt on every call, so nothing here can go stale.
 */
#include "platform/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/world.h"

namespace ps {

PS_COMPONENT(Camera)

void Camera::Describe(TypeBuilder<Camera>& b) {
  b.Field("fov", &Camera::fov)
      .Field("near_clip", &Camera::near_clip)
      .Field("far_clip", &Camera::far_clip)
      .Field("clear_color", &Camera::clear_color)
      .Field("depth", &Camera::depth);
}

mat4 Camera::ViewMatrix() const {
  vec3 eye = transform().Position();
  quat r = transform().Rotation();
  return glm::lookAtLH(eye, eye + r * vec3(0, 0, 1), r * vec3(0, 1, 0));
}

mat4 Camera::ProjectionMatrix() const {
  float w = static_cast<float>(std::max(1, world().ScreenWidth()));
  // At least one pixel, so a zero-sized screen does not divide by zero.
  float h = static_cast<float>(std::max(1, world().ScreenHeight()));
  return glm::perspectiveLH_NO(glm::radians(fov), w / h, near_clip, far_clip);
}

vec3 Camera::WorldToScreenPoint(const vec3& p) const {
  vec4 view = ViewMatrix() * vec4(p, 1);
  vec4 clip = ProjectionMatrix() * view;
  // A point level with the eye has w near 0. Points behind have a negative w, which mirrors x and
  // y, so callers should look at the sign of the returned z.
  float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  vec2 ndc(clip.x / w, clip.y / w);
  return vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(world().ScreenWidth()),
              (0.5f - ndc.y * 0.5f) * static_cast<float>(world().ScreenHeight()), view.z);
}

ScreenRay Camera::ScreenPointToRay(const vec3& s) const {
  float ndc_x = s.x / static_cast<float>(std::max(1, world().ScreenWidth())) * 2 - 1;
  float ndc_y = 1 - s.y / static_cast<float>(std::max(1, world().ScreenHeight())) * 2;
  mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  // Depths -1 and 1 are the near and far planes in the clip range of perspectiveLH_NO; s.z plays
  // no part.
  vec4 a = inv * vec4(ndc_x, ndc_y, -1, 1);
  vec4 b = inv * vec4(ndc_x, ndc_y, 1, 1);
  vec3 near_point = vec3(a) / a.w, far_point = vec3(b) / b.w;
  return {near_point, SafeNormalize(far_point - near_point)};
}

}  // namespace ps
