#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// How a box is drawn: a box of Size (full extents, local to its object, scaled by its transform)
// in Color, centred on Center. Track pieces are made of these; the renderer draws one box per look.
class BoxLook : public Component {
 public:
  engine::Color Color = engine::Color::White();
  Vector3 Size{1.0f};
  Vector3 Center{0.0f};
};

// Where a model box takes its colour from: its own, or the paint or trim of whoever wears the
// model (a racer's colours).
enum class MeshPaint { Own, Paint, Trim };

// A model made of boxes, all in the space of one object (a racer's form, an icon): drawn as one
// piece, so a model with many parts costs one object and one transform.
struct MeshBox {
  Vector3 size{1.0f};
  Vector3 center{0.0f};
  // Degrees, applied z, then x, then y, about the box's centre.
  Vector3 rotation{0.0f};
  engine::Color color = engine::Color::White();
  MeshPaint paint = MeshPaint::Own;
  // Motion the renderer gives the box as time goes on (nothing moves it in the scene):
  // turning about its centre at spin degrees a second on each axis (a rotor, a propeller), and
  // swinging to and fro about its top edge by swing degrees, swingRate times a second, from
  // swingPhase (0..1) of the cycle (arms and legs).
  Vector3 spin{0.0f};
  float swing = 0.0f;
  float swingRate = 0.0f;
  float swingPhase = 0.0f;
  constexpr bool operator==(const MeshBox&) const = default;
};

class BoxMesh : public Component {
 public:
  std::vector<MeshBox> Boxes;
};

// The sun: parallel light shining along its object's Forward(), with the ambient light that
// fills the shadowed sides. The renderer uses the first active one; without one it has its own.
class Light : public Component {
 public:
  engine::Color Color = engine::Color::FromBytes(0xFF, 0xF4, 0xE0);
  float Intensity = 1.0f;
  engine::Color Ambient = engine::Color(0.36f, 0.42f, 0.45f, 1.0f);
};

}  // namespace engine
