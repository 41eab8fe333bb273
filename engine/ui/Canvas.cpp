/*
 * Converts between window pixels and canvas units, combines the settings of nested canvas groups,
 * and turns a scene into the list of graphics to draw, bottom first. Build gathers canvases and
 * selectable tints in one walk over the scene, sorts the canvases, then collects each canvas's
 * graphics and works out their final colours. A nested canvas takes its scale and window from its
 * outermost canvas but is sorted and collected on its own. The lists hold plain pointers to
 * components, so they are good only while those components exist.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UIInput.h"

namespace engine {

void Canvas::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (UIInput* input = GetScene().GetEngine().Find<UIInput>()) {
    if (input->HasWindowSize()) windowSize_ = input->WindowSize();
    // Told even when no window size is known yet, since the set of canvases has changed either
    // way.
    input->CanvasesChanged();
  }
}

void Canvas::OnDestroy() {
  if (UIInput* input = GetScene().GetEngine().Find<UIInput>()) input->CanvasesChanged();
}

// Negative sizes become 0, for which ScaleFactor falls back to 1.
void Canvas::SetWindowSize(Vector2 pixels) { windowSize_ = glm::max(pixels, Vector2(0.0f)); }

float Canvas::ScaleFactor() const {
  // A nested canvas shows on its root's window.
  const Canvas& root = RootCanvas();
  const float byWidth = root.windowSize_.x / root.referenceResolution.x;
  const float byHeight = root.windowSize_.y / root.referenceResolution.y;
  // With the 540 x 960 reference, a 720 x 960 window gives 1.33 by width and 1 by height. Fit
  // takes the smaller, 1, so the canvas is 720 x 960 and the whole reference fits.
  const float factor = root.scaleMode == CanvasScaleMode::MatchWidth    ? byWidth
                       : root.scaleMode == CanvasScaleMode::MatchHeight ? byHeight
                                                                        : std::min(byWidth, byHeight);
  // A zero in the reference gives infinity or NaN, and a zero window gives 0. Size and
  // ScreenToCanvas divide by this result, so it must be finite and above 0.
  return (std::isfinite(factor) && factor > 0.0f) ? factor : 1.0f;
}

Vector2 Canvas::Size() const { return RootCanvas().windowSize_ / ScaleFactor(); }

Vector2 Canvas::ScreenToCanvas(Vector2 pixel) const {
  const float s = ScaleFactor();
  // The flip is done in pixels, before the division. In a 1080 x 1920 window at factor 2, pixel
  // (200, 300) becomes (100, 810).
  return {pixel.x / s, (RootCanvas().windowSize_.y - pixel.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
  const float s = ScaleFactor();
  // The inverse scales first and flips afterwards: (100, 810) at factor 2 goes back to (200, 300)
  // in a window 1920 high.
  return {canvasPoint.x * s, RootCanvas().windowSize_.y - canvasPoint.y * s};
}

Rect Canvas::CanvasToScreen(const Rect& canvasRect) const {
  // y flips, so the canvas rect's top edge becomes the pixel rect's smaller y.
  const Vector2 upperLeft = CanvasToScreen(Vector2(canvasRect.XMin(), canvasRect.YMax()));
  const float s = ScaleFactor();
  return {upperLeft.x, upperLeft.y, canvasRect.width * s, canvasRect.height * s};
}

bool Canvas::IsRootCanvas() const {
  for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

// Goes on to the top instead of stopping at the first canvas found, so with three canvases nested
// in each other the innermost gets the outermost.
Canvas& Canvas::RootCanvas() {
  Canvas* root = this;
  for (Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

const Canvas& Canvas::RootCanvas() const {
  const Canvas* root = this;
  for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
    if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

namespace {
// Walks the enabled groups from object up, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    bool stop = false;
    for (const CanvasGroup* g : t->GetGameObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      f(*g);
      // Set after f has run, so the group's own values still count, as do those of other groups on
      // the same object; only the objects above are skipped.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

// With a group of alpha 0.5 below one of 0.2 the result is 0.1, or 0.5 if the lower one ignores
// its parents. Without groups it is 1.
float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}

// One enabled group that is not interactable is enough to lock the object; with no groups at all
// it stays open.
bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  bool allow = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { allow = allow && g.interactable; });
  return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool block = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { block = block && g.blocksRaycasts; });
  return block;
}

std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
  std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>();
  SortCanvasesForDrawing(canvases);
  return canvases;
}

// Only a strictly greater order is moved past, so canvases A, B and C with orders 1, 0 and 0 end
// up as B, C, A.
void SortCanvasesForDrawing(std::vector<Canvas*>& canvases) {
  std::erase_if(canvases, [](const Canvas* c) { return !c->IsAlive() || !c->IsActiveAndEnabled(); });
  // Few canvases, kept in creation order among equals; an insertion sort needs no buffer.
  for (std::size_t i = 1; i < canvases.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j)
      std::swap(canvases[j - 1], canvases[j]);
}

namespace {
void CollectGraphics(const GameObject& object, const GameObject& canvasObject, std::vector<Graphic*>& out) {
  // Testing the object's own flag is enough, because the walk never gets below an inactive object
  // and starts only from an active canvas.
  if (!object.ActiveSelf()) return;
  // A canvas further down draws as its own group.
  if (&object != &canvasObject && object.GetComponent<Canvas>()) return;
  for (const auto& component : object.Components())
    if (auto* g = dynamic_cast<Graphic*>(component.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
  // Children come after the object's own graphics and are therefore drawn over them.
  for (const Transform* child : object.GetTransform().Children()) CollectGraphics(child->GetGameObject(), canvasObject, out);
}
}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas) {
  std::vector<Graphic*> out;
  AppendGraphicsInDrawOrder(canvas, out);
  return out;
}

void AppendGraphicsInDrawOrder(const Canvas& canvas, std::vector<Graphic*>& out) {
  if (canvas.IsActiveAndEnabled()) CollectGraphics(canvas.GetGameObject(), canvas.GetGameObject(), out);
}

std::vector<UIDrawItem> BuildDrawList(const Scene& scene) {
  UIDrawListBuilder builder;
  // Build returns a reference to a list inside the local builder, so the result is copied out
  // before the builder goes.
  return builder.Build(scene);
}

namespace {
// A shadow that keeps its own alpha still shows when its graphic is faded out.
bool ShowsOwnShadow(const Graphic& g) {
  const Shadow* shadow = g.GetGameObject().GetComponent<Shadow>();
  return shadow && shadow->IsActiveAndEnabled() && !shadow->useGraphicAlpha && shadow->effectColor.a > 0.0f;
}
}  // namespace

void UIDrawListBuilder::MakeRoom(std::size_t graphics, std::size_t selectables, std::size_t canvases) {
  const auto grow = [](auto& list, std::size_t more) { list.reserve(std::max(list.capacity(), list.size() + more)); };
  grow(canvases_, canvases);
  grow(tints_, selectables);
  grow(graphics_, graphics);
  // Each graphic yields one item at most, so the graphics' count is enough room here.
  grow(items_, graphics);
}

// The returned list belongs to the builder, and the next Build overwrites it.
const std::vector<UIDrawItem>& UIDrawListBuilder::Build(const Scene& scene) {
  canvases_.clear();
  tints_.clear();
  for (const auto& object : scene.Objects()) {
    if (!object->IsAlive() || !object->ActiveInHierarchy()) continue;
    for (const auto& component : object->Components()) {
      if (auto* canvas = dynamic_cast<Canvas*>(component.get())) {
        // Disabled canvases are taken too; SortCanvasesForDrawing drops them below.
        canvases_.push_back(canvas);
      } else if (const auto* s = dynamic_cast<const Selectable*>(component.get())) {
        if (const Graphic* g = s->TargetGraphic(); g && s->IsActiveAndEnabled()) tints_.emplace_back(g, s->TintColor());
      }
    }
  }
  SortCanvasesForDrawing(canvases_);
  items_.clear();
  for (Canvas* canvas : canvases_) {
    Canvas& root = canvas->RootCanvas();
    graphics_.clear();
    AppendGraphicsInDrawOrder(*canvas, graphics_);
    for (Graphic* g : graphics_) {
      Color c = g->color;
      // A graphic has one selectable at most that tints it; the last one found wins, as a map would.
      for (auto it = tints_.rbegin(); it != tints_.rend(); ++it)
        if (it->first == g) {
          c = {c.r * it->second.r, c.g * it->second.g, c.b * it->second.b, c.a * it->second.a};
          break;
        }
      // The factors multiply: a graphic of alpha 1 with a tint of 0.8 inside a group of 0.5 is
      // drawn at 0.4.
      c.a *= CanvasGroup::GroupAlpha(g->GetGameObject());
      // An item kept for its shadow goes into the list with its own alpha at 0 or below.
      if (c.a <= 0.0f && !ShowsOwnShadow(*g)) continue;
      items_.push_back({g, &root, c});
    }
  }
  return items_;
}

}  // namespace engine
