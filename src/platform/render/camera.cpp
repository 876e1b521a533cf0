/*
 * Turns a camera's settings and its object's transform into matrices, and uses them to convert
 * between world points and screen pixels. World to screen runs view, projection, divide by w, then
 * pixels; the ray conversion undoes that chain, and the depth conversion walks along the ray.
 * Matrices are computed afresh on each call, so a moved object shows at once.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/world.h"

namespace ps {

mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  mat4 m = glm::translate(mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(m);
}

mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    float h = orthographic_size, w = h * aspect;
    return glm::orthoLH(-w, w, -h, h, near_clip, far_clip);
  }
  return glm::perspectiveLH(field_of_view * kDeg2Rad, aspect, near_clip, far_clip);
}

namespace {
float Aspect(const World& w) {
  return w.ScreenHeight() > 0
             ? static_cast<float>(w.ScreenWidth()) / static_cast<float>(w.ScreenHeight())
             : 1;
}
}  // namespace

mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect(world())); }

vec3 Camera::WorldToScreenPoint(const vec3& p) const {
  const World& w = world();
  vec4 view = ViewMatrix() * vec4(p, 1);
  vec4 clip = ProjectionMatrix(Aspect(w)) * view;
  // With a perspective projection w is the depth in front of the camera, so it is zero for a point
  // level with the camera and the divide has to be skipped.
  vec3 ndc = clip.w != 0 ? vec3(clip) / clip.w : vec3(clip);
  float x = (ndc.x + 1) * 0.5f * static_cast<float>(w.ScreenWidth());
  float y = (1 - ndc.y) * 0.5f * static_cast<float>(w.ScreenHeight());
  return vec3(x, y, view.z);
}

Ray Camera::ScreenPointToRay(const vec2& s) const {
  const World& w = world();
  vec2 ndc(s.x / static_cast<float>(w.ScreenWidth()) * 2 - 1,
           1 - s.y / static_cast<float>(w.ScreenHeight()) * 2);
  mat4 inv = glm::inverse(ProjectionMatrix(Aspect(w)) * ViewMatrix());
  // Clip depths -1 and 1 are the near and far planes; each unprojected point needs its own divide
  // by w.
  vec4 a = inv * vec4(ndc, -1, 1), b = inv * vec4(ndc, 1, 1);
  vec3 pa = vec3(a) / a.w, pb = vec3(b) / b.w;
  Ray r;
  r.origin = pa;
  r.direction = SafeNormalize(pb - pa);
  return r;
}

vec3 Camera::ScreenToWorldPoint(const vec3& s) const {
  const Ray r = ScreenPointToRay(vec2(s));
  const vec3 forward = transform().Forward();
  // The ray starts on the near plane; walk it to the asked depth.
  const float start = glm::dot(r.origin - transform().Position(), forward);
  const float along = glm::dot(r.direction, forward);
  // Dividing by along turns a depth into a distance on a slanted ray. With the near plane at 0.3
  // and z = 5, the centre ray is walked 4.7 units; z = 0 walks it backwards.
  return r.origin + r.direction * ((s.z - start) / along);
}

Camera* Camera::Find(World& world, std::string_view name) {
  Object* o = world.FindByName(name);
  return o ? o->Get<Camera>() : nullptr;
}

Camera* Camera::Main(World& world) {
  if (Camera* c = Find(world, "Main Camera")) return c;
  return world.FindComponent<Camera>();
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("field_of_view", &Camera::field_of_view)
      .Field("near_clip", &Camera::near_clip)
      .Field("far_clip", &Camera::far_clip)
      .Field("clear_color", &Camera::clear_color)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographic_size", &Camera::orthographic_size)
      .Field("depth", &Camera::depth);
}

}  // namespace ps
