#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIInput.h"

namespace engine {

void Canvas::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (UIInput* input = GetScene().GetEngine().Find<UIInput>()) {
    if (input->HasWindowSize()) windowSize_ = input->WindowSize();
    input->CanvasesChanged();
  }
}

void Canvas::OnDestroy() {
  if (UIInput* input = GetScene().GetEngine().Find<UIInput>()) input->CanvasesChanged();
}

void Canvas::SetWindowSize(Vector2 pixels) { windowSize_ = glm::max(pixels, Vector2(0.0f)); }

float Canvas::ScaleFactor() const {
  // A nested canvas shows on its root's window.
  const Canvas& root = RootCanvas();
  const float byWidth = root.windowSize_.x / root.referenceResolution.x;
  const float byHeight = root.windowSize_.y / root.referenceResolution.y;
  const float factor = root.scaleMode == CanvasScaleMode::MatchWidth    ? byWidth
                       : root.scaleMode == CanvasScaleMode::MatchHeight ? byHeight
                                                                        : std::min(byWidth, byHeight);
  return (std::isfinite(factor) && factor > 0.0f) ? factor : 1.0f;
}

Vector2 Canvas::Size() const { return RootCanvas().windowSize_ / ScaleFactor(); }

Vector2 Canvas::ScreenToCanvas(Vector2 pixel) const {
  const float s = ScaleFactor();
  return {pixel.x / s, (RootCanvas().windowSize_.y - pixel.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
  const float s = ScaleFactor();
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
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
  return alpha;
}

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

void SortCanvasesForDrawing(std::vector<Canvas*>& canvases) {
  std::erase_if(canvases, [](const Canvas* c) { return !c->IsAlive() || !c->IsActiveAndEnabled(); });
  // Few canvases, kept in creation order among equals; an insertion sort needs no buffer.
  for (std::size_t i = 1; i < canvases.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases[j - 1]->sortOrder > canvases[j]->sortOrder; --j)
      std::swap(canvases[j - 1], canvases[j]);
}

namespace {
void CollectGraphics(const GameObject& object, const GameObject& canvasObject, std::vector<Graphic*>& out) {
  if (!object.ActiveSelf()) return;
  // A canvas further down draws as its own group.
  if (&object != &canvasObject && object.GetComponent<Canvas>()) return;
  for (const auto& component : object.Components())
    if (auto* g = dynamic_cast<Graphic*>(component.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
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
  std::unordered_map<const Graphic*, Color> tints;
  for (const Selectable* s : scene.FindObjectsOfType<Selectable>())
    if (const Graphic* g = s->TargetGraphic(); g && s->IsActiveAndEnabled()) tints[g] = s->TintColor();
  std::vector<UIDrawItem> items;
  for (Canvas* canvas : CanvasesInDrawOrder(scene)) {
    Canvas& root = canvas->RootCanvas();
    for (Graphic* g : GraphicsInDrawOrder(*canvas)) {
      Color c = g->color;
      if (auto it = tints.find(g); it != tints.end())
        c = {c.r * it->second.r, c.g * it->second.g, c.b * it->second.b, c.a * it->second.a};
      c.a *= CanvasGroup::GroupAlpha(g->GetGameObject());
      items.push_back({g, &root, c});
    }
  }
  return items;
}

}  // namespace engine
