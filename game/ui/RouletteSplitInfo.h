#pragma once

#include <cstdint>

#include "engine/core/Color.h"

namespace NuvixLab {

// One section of the reward roulette's dial: the indicator angles it covers (degrees about z,
// either order), the reward multiplier it pays and its colour. Compared field by field.
struct RouletteSplitInfo {
  int32_t SplitIndex = 0;
  float AngleStart = 0.0f;
  float AngleEnd = 0.0f;
  int32_t MultipleValue = 1;
  engine::Color SplitColor{0.0f, 0.0f, 0.0f, 0.0f};

  bool operator==(const RouletteSplitInfo&) const = default;
};

}  // namespace NuvixLab
