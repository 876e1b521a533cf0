#include "platform/render/lighting.h"

namespace ps {

PS_COMPONENT(Light)
PS_COMPONENT(BlobShadow)

void Light::Describe(TypeBuilder<Light>& b) {
  b.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambient", &Light::ambient);
}

void BlobShadow::Describe(TypeBuilder<BlobShadow>& b) {
  b.Field("radius", &BlobShadow::radius)
      .Field("opacity", &BlobShadow::opacity)
      .Field("height", &BlobShadow::height);
}

}  // namespace ps
