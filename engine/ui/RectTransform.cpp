/*
 * Computes where a widget lies on the canvas from its anchors, pivot, size and Transform. The
 * size, corner and hit queries go through Place, which recurses up the parents to the root canvas
 * and returns a matrix, a size and a pivot. Nothing is cached, so a query sees the latest field
 * values but costs a walk up the tree. Points go from local to canvas space through that matrix,
 * and back through its inverse.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// One object's place on the canvas: its own space (origin at its pivot) to canvas units.
struct Placement {
  glm::mat3 toCanvas{1.0f};
  Vector2 size{0.0f};
  Vector2 pivot{0.0f};
};

struct LayoutParams {
  Vector2 anchorMin, anchorMax, pivot, sizeDelta;
};

// Used for an object without a RectTransform: anchors at the parent's corners and no extra size,
// so it takes the parent's size.
constexpr LayoutParams kStretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};

// Starts at the parent, so the object's own Canvas does not count. This is what tells a root
// canvas from a nested one, which is laid out like an ordinary widget.
bool HasCanvasAbove(const GameObject& object) {
  for (Transform* t = object.GetTransform().GetParent(); t; t = t->GetParent())
    if (t->GetGameObject().GetComponent<Canvas>()) return true;
  return false;
}

glm::mat3 Translation(Vector2 offset) {
  glm::mat3 m(1.0f);
  // glm matrices are stored by column, so m[2] is the translation column.
  m[2] = glm::vec3(offset, 1.0f);
  return m;
}

// The 2D part of the Transform's rotation and scale, as the canvas plane sees it.
glm::mat3 TurnAndScale(const Transform& t) {
  // Keeps only x and y of the rotated axes, so a tilt out of the plane shortens the widget: 60
  // degrees about y halves its width.
  const glm::mat3 r = glm::mat3_cast(t.LocalRotation());
  const Vector3 s = t.LocalScale();
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(Vector2(r[0]) * s.x, 0.0f);
  m[1] = glm::vec3(Vector2(r[1]) * s.y, 0.0f);
  return m;
}

Placement Place(const GameObject& object) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const LayoutParams p = rt ? LayoutParams{rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta} : kStretched;

  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !HasCanvasAbove(object)) {
    // A root canvas covers the whole canvas area; its own Transform does not move it.
    const Vector2 size = canvas->Size();
    // Local space has its origin at the pivot, so an 800 x 600 canvas with pivot 0.5 is shifted by
    // (400, 300), which puts its lower left corner at canvas (0, 0).
    return {Translation(size * p.pivot), size, p.pivot};
  }

  // Without a parent this stays an identity matrix with zero size: the anchors then add nothing
  // and the size is just sizeDelta.
  Placement parent;
  if (const Transform* up = object.GetTransform().GetParent()) parent = Place(up->GetGameObject());
  const Vector2 parentMin = -parent.pivot * parent.size;
  const Vector2 anchorMinPoint = parentMin + p.anchorMin * parent.size;
  const Vector2 anchorMaxPoint = parentMin + p.anchorMax * parent.size;
  // A parent 200 wide with pivot 0.5 spans -100..100. Anchors 0 and 1 with sizeDelta -20 give a
  // width of 180, and a pivot of 0.5 puts the reference point at 0.
  const Vector2 size = (anchorMaxPoint - anchorMinPoint) + p.sizeDelta;
  const Vector2 reference = anchorMinPoint + (anchorMaxPoint - anchorMinPoint) * p.pivot;
  const Transform& t = object.GetTransform();
  const Vector2 pivotInParent = reference + Vector2(t.LocalPosition());
  // Applied right to left: turn and scale about the pivot, move the pivot into the parent's space,
  // then map to the canvas. Another order would make the widget turn about the wrong point. The
  // returned size stays unscaled because the matrix carries the scale.
  return {parent.toCanvas * Translation(pivotInParent) * TurnAndScale(t), size, p.pivot};
}

Vector2 Apply(const glm::mat3& m, Vector2 p) { return Vector2(m * glm::vec3(p, 1.0f)); }

bool ToLocal(const Placement& place, Vector2 canvasPoint, Vector2& local) {
  const float det = glm::determinant(place.toCanvas);
  // A zero scale on this object or a parent flattens the matrix, which then has no inverse. The
  // output point is left untouched.
  if (std::abs(det) < 1e-12f) return false;
  local = Apply(glm::inverse(place.toCanvas), canvasPoint);
  return true;
}

Rect LocalRectOf(const Placement& place) { return {-place.pivot.x * place.size.x, -place.pivot.y * place.size.y, place.size.x, place.size.y}; }

}  // namespace

Vector2 RectTransform::AnchoredPosition() const { return Vector2(GetTransform().LocalPosition()); }

void RectTransform::SetAnchoredPosition(Vector2 position) {
  Transform& t = GetTransform();
  // The layout ignores z, so the current one is kept.
  t.SetLocalPosition({position.x, position.y, t.LocalPosition().z});
}

void RectTransform::StretchToParent(Vector2 offsetMin, Vector2 offsetMax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // With full anchors the size is the parent's plus sizeDelta, and the pivot sits at the
  // reference point plus the anchored position: solve both for the two inset edges.
  sizeDelta = offsetMax - offsetMin;
  // Insets of 10 and -10 with pivot 0.5 give sizeDelta -20 and position 0; in a parent 200 wide
  // the left edge is at -90, 10 in from -100. The pivot is read now, so set it before this call.
  SetAnchoredPosition(offsetMin + (offsetMax - offsetMin) * pivot);
}

Vector2 RectTransform::Size() const { return Place(GetGameObject()).size; }

Rect RectTransform::LocalRect() const { return LocalRectOf(Place(GetGameObject())); }

std::array<Vector2, 4> RectTransform::WorldCorners() const {
  const Placement place = Place(GetGameObject());
  const Rect r = LocalRectOf(place);
  return {Apply(place.toCanvas, {r.XMin(), r.YMin()}), Apply(place.toCanvas, {r.XMax(), r.YMin()}),
          Apply(place.toCanvas, {r.XMax(), r.YMax()}), Apply(place.toCanvas, {r.XMin(), r.YMax()})};
}

Rect RectTransform::WorldRect() const {
  const auto corners = WorldCorners();
  Vector2 lo = corners[0], hi = corners[0];
  // Any corner can be the extreme one after a turn or a mirroring scale, so the four are compared.
  for (const Vector2& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  return Rect::FromMinMax(lo, hi);
}

Vector2 RectTransform::WorldCenter() const {
  const Placement place = Place(GetGameObject());
  return Apply(place.toCanvas, LocalRectOf(place).Center());
}

bool RectTransform::CanvasToLocal(Vector2 canvasPoint, Vector2& local) const {
  return ToLocal(Place(GetGameObject()), canvasPoint, local);
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
  const Placement place = Place(GetGameObject());
  Vector2 local;
  // The point is tested in local space, so a turned widget is hit by its real outline and not by
  // its bounds.
  return ToLocal(place, canvasPoint, local) && LocalRectOf(place).Contains(local);
}

Canvas* RectTransform::GetCanvas() const {
  for (const Transform* t = &GetTransform(); t; t = t->GetParent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

Canvas* RectTransform::RootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &GetTransform(); t; t = t->GetParent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) found = c;
  return found;
}

RectTransform& RectTransform::Ensure(GameObject& object) {
  if (RectTransform* rt = object.GetComponent<RectTransform>()) return *rt;
  return *object.AddComponent<RectTransform>();
}

}  // namespace engine
