#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Korvane {

// How a track box is drawn: a box of Size (full extents, local to its object) in Color, centred
// on Center. Track pieces are made of these (assets/segments); the renderer draws one per look.
class BoxLook : public engine::Component {
 public:
  engine::Color Color = engine::Color::White();
  engine::Vector3 Size{1.0f};
  engine::Vector3 Center{0.0f};
};

}  // namespace Korvane
