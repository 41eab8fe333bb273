#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// Where a widget sits in its parent's rectangle (the usual anchored layout), in canvas units
// with y up. Sits beside the object's Transform and shares it:
// - the Transform's local position x, y IS the anchored position (the offset of this pivot from
//   the anchor reference point); z is ignored by the layout;
// - the Transform's local scale and rotation scale and turn the widget (and its children) about
//   its pivot, so tweens on the Transform act on widgets.
// An object of a UI tree without a RectTransform lays out as one stretched over its parent.
class RectTransform final : public Component {
 public:
  // Fractions (0..1) of the parent rectangle; equal min and max pin the widget to one point,
  // different ones stretch it with the parent.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The point of the widget (fraction of its own size) that the anchored position places, and
  // about which it scales and turns.
  Vector2 pivot{0.5f, 0.5f};
  // Size minus the anchors' span of the parent: the size itself when the anchors meet.
  Vector2 sizeDelta{100.0f, 100.0f};

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);

  // Shorthands for the common set-ups.
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
  // Anchors over the whole parent (like a full-screen panel); offsetMin moves the lower left
  // corner from the parent's, offsetMax the upper right one from the parent's (negative insets).
  void StretchToParent(Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0});

  // This rectangle's size before scaling, and its rectangle in its own space (origin at the pivot).
  Vector2 Size() const;
  Rect LocalRect() const;
  // Corners in canvas units, counter-clockwise from the lower left (before rotation): the
  // renderer draws this quad. Scale and rotation of this object and of its parents are applied.
  std::array<Vector2, 4> WorldCorners() const;
  // The bounds of WorldCorners: the widget's rectangle on the canvas.
  Rect WorldRect() const;
  Vector2 WorldCenter() const;
  // Whether a canvas point falls inside the (possibly turned) quad; never for a zero scale.
  bool ContainsCanvasPoint(Vector2 canvasPoint) const;
  // A canvas point in this rectangle's own space, as LocalRect uses; false for a zero scale.
  bool CanvasToLocal(Vector2 canvasPoint, Vector2& local) const;

  // The nearest canvas at or above this object, and the root canvas (the one that maps to the
  // window); nullptr outside any canvas.
  Canvas* GetCanvas() const;
  Canvas* RootCanvas() const;

  // The RectTransform of an object, added if it has none.
  static RectTransform& Ensure(GameObject& object);
};

}  // namespace engine
