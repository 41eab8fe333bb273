#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// What the top of a box is made of, for the few surfaces that are more than a colour.
enum class BoxSurface : std::uint8_t {
  Plain,
  // Ripples that drift along +z in shades of the box's colour, foam along its long edges.
  Water,
  // Black and white squares of about a metre (start and finish lines).
  Checker,
};
inline constexpr int kBoxSurfaceCount = 3;

// How a box is drawn: a box of Size (full extents, local to its object, scaled by its transform)
// in Color, centred on Center. Track pieces are made of these; the renderer draws one box per look.
class BoxLook : public Component {
 public:
  engine::Color Color = engine::Color::White();
  Vector3 Size{1.0f};
  Vector3 Center{0.0f};
  BoxSurface Surface = BoxSurface::Plain;

 protected:
  // Looks are listed in the engine's SceneLooks while they exist, for the renderer.
  void Awake() override;
  void OnDestroy() override;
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
  // A soft dark ellipse on the ground below the model (racers).
  bool CastsShadow = true;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// The sun: parallel light shining along its object's Forward(), with the ambient light that
// fills the shadowed sides and the sky's fill, which comes level from the side opposite the
// sun onto the faces turned away from it (a camera looking back towards the sun sees them).
// The renderer uses the first active one; without one it has its own.
class Light : public Component {
 public:
  engine::Color Color = engine::Color::FromBytes(0xFF, 0xF4, 0xE0);
  float Intensity = 1.0f;
  engine::Color Ambient = engine::Color(0.36f, 0.42f, 0.45f, 1.0f);
  engine::Color Fill = engine::Color(0.50f, 0.46f, 0.40f, 1.0f);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
