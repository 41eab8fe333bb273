#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/BoxLook.h"

namespace engine {

// A model of boxes drawn as an icon, as the chase camera sees a racer but from the front three
// quarters and a little above: size x size RGBA pixels (rows top first, straight alpha), the
// model fitted in the square with a small margin, its faces flat-shaded by a fixed light, on a
// clear ground. Greyed, the colours keep 40 % of their saturation and 60 % of their brightness
// (a form that cannot be chosen). Empty for no boxes or a size below 8.
std::vector<std::uint8_t> PaintModelIcon(const std::vector<MeshBox>& boxes, int size, bool greyed);

}  // namespace engine
