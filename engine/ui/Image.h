#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

// How a Filled image shows only part of its sprite; fillOrigin picks where the visible part
// starts (the renderer reads it modulo the count of origins of the method):
// Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 lower left, 1 upper left,
// 2 upper right, 3 lower right; Radial180 and Radial360 0 bottom, 1 left, 2 top, 3 right.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite (or a plain colour when sprite is empty) drawn over the rectangle.
class Image : public Graphic {
 public:
  // The name the renderer resolves to a texture region.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Draw the sprite at its own aspect ratio, fitted inside the rectangle.
  bool preserveAspect = false;

  // Fraction shown by a Filled image, kept in 0..1 (NaN counts as 0).
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
