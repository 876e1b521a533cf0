#pragma once
// Reads the first touch of the screen (the mouse on the desktop): its phase, its pixel and
// the world point under it. Everything is static; the component only lets scenes carry it.
#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace ps {

class Camera;

class ScreenTouchController : public Component {
 public:
  // The phases 0 to 4 are the touch phases as they come; None is no touch.
  enum class TouchInfo { None = 99, Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

  // The last touch position read (z 0); it stays when the touch has gone.
  static vec3 TouchPosition;

  static TouchInfo GetTouch();
  // (0, 0, 0) with no touch, else the touch's pixel, which TouchPosition keeps.
  static vec3 GetTouchPosition();
  // The world point under the touch at depth 0 from the camera.
  static vec3 GetTouchWorldPosition(const Camera& camera);
};

}  // namespace ps
