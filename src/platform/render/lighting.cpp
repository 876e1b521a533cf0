/*
 * Registers the fields of the light and the blob shadow by name, so that reflection can set them
 * from data.
 */
#include "platform/render/lighting.h"

namespace ps {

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
