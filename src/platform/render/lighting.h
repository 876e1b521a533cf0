#pragma once
// The directional light and the blob shadows under objects.
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace ps {

// The directional light: it shines along its object's +z. The first active one counts;
// without one, lit materials show their plain colour.
class Light : public Component {
 public:
  Color color{1};
  float intensity = 0.7f;
  Color ambient{0.35f, 0.35f, 0.35f, 1};
  static void Describe(TypeBuilder<Light>& b);
};

// A soft dark disc on the floor under its object.
class BlobShadow : public Component {
 public:
  float radius = 0.5f;
  float opacity = 0.45f;
  float height = 0.02f;  // world height of the disc
  static void Describe(TypeBuilder<BlobShadow>& b);
};

}  // namespace ps
