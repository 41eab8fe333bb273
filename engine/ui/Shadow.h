#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

// Tells the renderer to draw the object's graphic once more, offset and in effectColor, behind
// itself. It changes nothing else: the shadow copy takes no touches.
class Shadow : public Behaviour {
 public:
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  // Canvas units; (1, -1) is right and down.
  Vector2 effectDistance{1.0f, -1.0f};
  // Multiply effectColor's alpha by the graphic's.
  bool useGraphicAlpha = true;
};

}  // namespace engine
