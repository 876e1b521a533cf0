#pragma once
// A camera rig for scenes and templates: frames an object from a direction (Euler angles),
// a distance along the turned forward axis and a height above it, with a field of view;
// at once, as a timed pan ending in a callback, or as an endless orbit. The battle camera
// itself follows the cat (cat.h) and carries none.
//
// The rig works on three scene objects: "CameraCalc" ends up at the camera's new pose,
// "CameraCalc2" at the point looked at, and "CameraLookAt" is the point the view follows
// during a pan.
#include <functional>
#include <string>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace ps {

class Camera;

class CameraController : public Component {
 public:
  enum class CameraModeType {
    Non = 0,
    PanMode = 1,
    PanUpdateMode = 2,  // nothing sets it
    RotationAutoMode = 3,
    RotationSetMode = 4,
    ZoomSetMode = 5
  };
  using onComplete = std::function<void()>;
  static constexpr float kStartZoom = 35;

  Handle<Object> CalcPoint;    // "CameraCalc"
  Handle<Object> CalcPoint2;   // "CameraCalc2"
  Handle<Object> LookAtPoint;  // "CameraLookAt"
  Handle<Object> OrbitCentre;  // the object framed last; a template may preset it
  Handle<ps::Camera> Camera;   // on the controller's own object
  vec3 CararaRotation{0};      // degrees
  float CameraDistance = 0;
  float CameraZoom = kStartZoom;  // field of view, degrees
  float CameraYposAdjust = 0;
  float AutoRotationModeSpeed = 0;  // degrees a second
  onComplete GlideCallbackBase;
  // Shared by every controller and kept from scene to scene.
  static CameraModeType CameraMode;

  void OnCreate() override;
  // Orbits while in RotationAutoMode; nothing in the other modes.
  void OnFrame() override;

  // Pans over `time` seconds with the ease to frame `target`; `callback` runs at the end.
  void SetPanMode(Object* target, const vec3& rotation, float distance, int zoom, float height,
                  float time, const std::string& ease, onComplete callback);
  void SetRotationDistanceZoomMode(Object* target, const vec3& rotation, float distance, int zoom,
                                   float height);
  void SetRotationAutoMode(float speed);
  void SetZoomMode(int zoom);
  // The pan's zoom step: the field of view, and the view turned to the moving look-at point.
  void GlideZoom(float value);
  void GlideCallback();

  static void Describe(TypeBuilder<CameraController>& t);

 private:
  // Puts the calc points for centre `c`; false without them.
  bool Rig(Object& c, const vec3& rotation, float distance, float height);
  void SetFieldOfView(float degrees);
  // The camera's object takes the calc point's pose.
  void TakeCalcPose();
};

}  // namespace ps
