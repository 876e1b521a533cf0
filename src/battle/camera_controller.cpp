#include "battle/camera_controller.h"

#include "platform/anim/tween.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace ps {

CameraController::CameraModeType CameraController::CameraMode = CameraModeType::Non;

void CameraController::OnCreate() {
  CalcPoint = FindObject("CameraCalc", "CameraController");
  CalcPoint2 = FindObject("CameraCalc2", "CameraController");
  LookAtPoint = FindObject("CameraLookAt", "CameraController");
  Camera = Handle<ps::Camera>(object().Get<ps::Camera>());
  if (!Camera) LogError("CameraController: no camera on '" + object().Name() + "'");
  SetFieldOfView(kStartZoom);
}

void CameraController::SetFieldOfView(float degrees) {
  CameraZoom = degrees;
  if (ps::Camera* c = Camera.Get()) c->field_of_view = degrees;
}

// With zero rotation, distance -10 and height 2, the first calc point ends 10 behind the centre
// and looks at a point 2 above it. Both start from the centre, so nothing is left over from an
// earlier call.
bool CameraController::Rig(Object& c, const vec3& rotation, float distance, float height) {
  Object* calc = CalcPoint.Get();
  Object* calc2 = CalcPoint2.Get();
  if (!calc || !calc2) return false;
  Transform& t = calc->transform();
  Transform& t2 = calc2->transform();
  t.SetPosition(c.transform().Position());
  t2.SetPosition(c.transform().Position());
  CararaRotation = rotation;
  t.SetLocalEulerAngles(rotation);
  CameraDistance = distance;
  t.Translate(vec3(0, 0, distance));
  CameraYposAdjust = height;
  // The height runs along the turned up axis, not the world's. It has to be read before LookAt
  // turns the calc point again.
  t2.SetPosition(t2.Position() + t.Up() * height);
  t.LookAt(t2.Position());
  return true;
}

void CameraController::TakeCalcPose() {
  if (Object* calc = CalcPoint.Get()) {
    transform().SetPosition(calc->transform().Position());
    transform().SetLocalRotation(calc->transform().LocalRotation());
  }
}

void CameraController::SetRotationDistanceZoomMode(Object* target, const vec3& rotation,
                                                   float distance, int zoom, float height) {
  CameraMode = CameraModeType::RotationSetMode;
  if (!target) {
    LogError("CameraController: nothing to frame");
    return;
  }
  if (Rig(*target, rotation, distance, height)) TakeCalcPose();
  SetFieldOfView(static_cast<float>(zoom));
  OrbitCentre = Handle<Object>(target);
}

void CameraController::SetPanMode(Object* target, const vec3& rotation, float distance, int zoom,
                                  float height, float time, const std::string& ease,
                                  onComplete callback) {
  if (!target) {
    LogError("CameraController: nothing to pan to");
    return;
  }
  Object* look = LookAtPoint.Get();
  if (!look) return;
  // The view starts from the object framed before; a first pan starts from the new one.
  Object* from = OrbitCentre.Get();
  if (!from) LogWarning("CameraController: a pan with nothing framed before starts at its target");
  look->transform().SetPosition((from ? from : target)->transform().Position());
  // Has to come before the tweens, whose end points are the calc points' positions read once at
  // the start.
  if (!Rig(*target, rotation, distance, height)) return;
  tween::Args move{.time = time, .ease = ease};
  // The tweens' callbacks hold a handle instead of this, so a controller destroyed during the pan
  // is skipped.
  Handle<CameraController> self(this);
  move.complete = [self] {
    if (CameraController* c = self.Get()) c->GlideCallback();
  };
  // Only this one of the three tweens carries the completion, so the callback runs once for each
  // pan.
  tween::MoveTo(object(), CalcPoint->transform().Position(), move);
  tween::MoveTo(*look, CalcPoint2->transform().Position(), {.time = time, .ease = ease});
  tween::Args glide{.time = time, .ease = ease};
  glide.update = [self](float v) {
    if (CameraController* c = self.Get()) c->GlideZoom(v);
  };
  // Starts from the present field of view. Its updates also turn the camera towards the moving
  // look-at point, as the position tween does not rotate it.
  tween::ValueTo(object(), CameraZoom, static_cast<float>(zoom), glide);
  OrbitCentre = Handle<Object>(target);
  if (!callback) LogError("CameraController: a pan without its completion");
  GlideCallbackBase = std::move(callback);
  CameraMode = CameraModeType::PanMode;
}

void CameraController::GlideZoom(float value) {
  SetFieldOfView(value);
  if (Object* look = LookAtPoint.Get()) transform().LookAt(look->transform().Position());
}

void CameraController::GlideCallback() {
  if (GlideCallbackBase) GlideCallbackBase();
}

// Keeps the stored centre, distance and height. A speed of 90 turns the view by 1.5 degrees in a
// frame of 1/60 s.
void CameraController::SetRotationAutoMode(float speed) {
  CameraMode = CameraModeType::RotationAutoMode;
  AutoRotationModeSpeed = speed;
}

// The change of mode also ends an orbit under way.
void CameraController::SetZoomMode(int zoom) {
  CameraMode = CameraModeType::ZoomSetMode;
  SetFieldOfView(static_cast<float>(zoom));
}

void CameraController::OnFrame() {
  if (CameraMode != CameraModeType::RotationAutoMode) return;
  Object* centre = OrbitCentre.Get();
  if (!centre) return;
  // Rig stores the advanced rotation again, which is how the yaw builds up from frame to frame.
  vec3 rotation = CararaRotation;
  rotation.y += AutoRotationModeSpeed * world().DeltaTime();
  if (Rig(*centre, rotation, CameraDistance, CameraYposAdjust)) TakeCalcPose();
}

void CameraController::Describe(TypeBuilder<CameraController>& t) {
  t.Field("OrbitCentre", &CameraController::OrbitCentre)
      .Field("CararaRotation", &CameraController::CararaRotation)
      .Field("CameraDistance", &CameraController::CameraDistance)
      .Field("CameraYposAdjust", &CameraController::CameraYposAdjust)
      .Method("SetRotationAutoMode", &CameraController::SetRotationAutoMode)
      .Method("SetZoomMode", &CameraController::SetZoomMode)
      .Method("GlideZoom", &CameraController::GlideZoom)
      .Method("GlideCallback", &CameraController::GlideCallback);
}

}  // namespace ps
