// The texture level the renderer's sampler reads, for tests that draw pictures as a player sees
// them. GL makes this choice on the graphics card; the game never computes it.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/gl/image.h"

namespace testsupport {

// The level (0 .. levels - 1) read where a picture is drawn with `texelsPerPixel` of its texels
// across one screen pixel (1 at its own size, 2 at half): GL's choice for linear filtering
// within the nearest level, biased by the renderer's kLodBias.
inline int SampledLevel(float texelsPerPixel, int levels) {
  const float lod = std::log2(texelsPerPixel) + platform::gl::kLodBias;
  if (lod <= 0.5f) return 0;
  return std::min(static_cast<int>(std::ceil(lod + 0.5f)) - 1, levels - 1);
}

}  // namespace testsupport
