#include "engine/ui/UIInput.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

bool TakesPointers(const Component& c) {
  if (!c.IsAlive() || !dynamic_cast<const PointerHandler*>(&c)) return false;
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->IsActiveAndEnabled();
}

bool HasHandler(const GameObject& object) {
  return std::any_of(object.Components().begin(), object.Components().end(),
                     [](const auto& c) { return TakesPointers(*c); });
}

std::vector<Handle<Component>> HandlersOf(const GameObject& target) {
  std::vector<Handle<Component>> handlers;
  for (const auto& c : target.Components())
    if (TakesPointers(*c)) handlers.emplace_back(c.get());
  return handlers;
}

// Calls f on each of the handlers (those accepting pointers only, when asked) and returns the
// ones called. Handlers may deactivate or destroy anything meanwhile.
template <class F>
std::vector<const PointerHandler*> Send(const std::vector<Handle<Component>>& handlers, bool onlyAccepting, F&& f) {
  std::vector<const PointerHandler*> called;
  for (const Handle<Component>& h : handlers) {
    Component* c = h.Get();
    if (!c || !TakesPointers(*c)) continue;
    auto* handler = dynamic_cast<PointerHandler*>(c);
    if (onlyAccepting && !handler->AcceptsPointer()) continue;
    f(*handler);
    called.push_back(handler);
  }
  return called;
}

template <class F>
std::vector<const PointerHandler*> Send(GameObject& target, bool onlyAccepting, F&& f) {
  return Send(HandlersOf(target), onlyAccepting, std::forward<F>(f));
}

}  // namespace

UIInput::UIInput(Engine& engine) : engine_(engine) {
  // A finger held when the app goes to the background never comes up.
  engine_.AddPauseHook([this](bool paused) {
    if (!paused) return;
    std::vector<int> ids;
    for (const auto& [id, press] : presses_) ids.push_back(id);
    for (int id : ids) PointerCancel(id);
  });
}

void UIInput::SetWindowSize(Vector2 pixels) {
  windowSize_ = glm::max(pixels, Vector2(0.0f));
  hasWindowSize_ = true;
  for (const auto& object : engine_.GetScene().Objects())
    if (object->IsAlive())
      for (Canvas* c : object->GetComponents<Canvas>()) c->SetWindowSize(windowSize_);
}

Graphic* UIInput::Raycast(Vector2 pixel) const {
  if (!canvasesKnown_) {
    // Including inactive ones: activity is looked at on every hit test.
    allCanvases_.clear();
    for (const auto& object : engine_.GetScene().Objects())
      for (const auto& component : object->Components())
        if (auto* canvas = dynamic_cast<Canvas*>(component.get()); canvas && canvas->IsAlive())
          allCanvases_.emplace_back(canvas);
    canvasesKnown_ = true;
  }
  canvasScratch_.clear();
  for (const Handle<Canvas>& canvas : allCanvases_)
    if (canvas) canvasScratch_.push_back(canvas.Get());
  SortCanvasesForDrawing(canvasScratch_);
  Graphic* top = nullptr;
  for (Canvas* canvas : canvasScratch_) {
    const Vector2 point = canvas->ScreenToCanvas(pixel);
    graphicScratch_.clear();
    AppendGraphicsInDrawOrder(*canvas, graphicScratch_);
    for (Graphic* g : graphicScratch_) {
      if (!g->raycastTarget || !CanvasGroup::GroupsBlockRaycasts(g->GetGameObject())) continue;
      if (g->GetRectTransform().ContainsCanvasPoint(point)) top = g;
    }
  }
  return top;
}

GameObject* UIInput::TargetAt(Vector2 pixel) const {
  Graphic* hit = Raycast(pixel);
  if (!hit) return nullptr;
  for (Transform* t = &hit->GetTransform(); t; t = t->GetParent())
    if (HasHandler(t->GetGameObject())) return &t->GetGameObject();
  return nullptr;
}

GameObject* UIInput::PressedObject(int pointerId) const {
  auto it = presses_.find(pointerId);
  return it == presses_.end() ? nullptr : it->second.target.Get();
}

void UIInput::UpdateHover(const PointerEvent& e, GameObject* over) {
  auto it = hovers_.find(e.pointerId);
  GameObject* old = it == hovers_.end() ? nullptr : it->second.Get();
  if (old == over) return;
  if (over) {
    hovers_[e.pointerId] = over;
  } else {
    hovers_.erase(e.pointerId);
  }
  if (old) Send(*old, false, [&](PointerHandler& h) { h.OnPointerExit(e); });
  if (over) Send(*over, false, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

void UIInput::PointerDown(Vector2 pixel, int pointerId) {
  // A down without the up of the last one: that press is lost, not clicked.
  if (presses_.count(pointerId)) PointerCancel(pointerId);
  const PointerEvent e{pointerId, pixel, pixel};
  GameObject* target = TargetAt(pixel);
  UpdateHover(e, target);
  if (!target) return;
  const auto took = Send(*target, true, [&](PointerHandler& h) { h.OnPointerDown(e); });
  if (!took.empty()) presses_[pointerId] = Press{target, pixel};
}

void UIInput::PointerMove(Vector2 pixel, int pointerId) {
  auto it = presses_.find(pointerId);
  const PointerEvent e{pointerId, pixel, it == presses_.end() ? pixel : it->second.pressPosition};
  UpdateHover(e, TargetAt(pixel));
  it = presses_.find(pointerId);
  if (it == presses_.end()) return;
  if (GameObject* pressed = it->second.target.Get()) Send(*pressed, true, [&](PointerHandler& h) { h.OnDrag(e); });
}

void UIInput::PointerUp(Vector2 pixel, int pointerId) { Release(pointerId, pixel, true); }

void UIInput::PointerCancel(int pointerId) {
  auto it = presses_.find(pointerId);
  Release(pointerId, it == presses_.end() ? Vector2(0.0f) : it->second.pressPosition, false);
}

void UIInput::Release(int pointerId, Vector2 pixel, bool mayClick) {
  GameObject* over = mayClick ? TargetAt(pixel) : nullptr;
  auto it = presses_.find(pointerId);
  const Vector2 pressPosition = it == presses_.end() ? pixel : it->second.pressPosition;
  const PointerEvent e{pointerId, pixel, pressPosition};
  if (it != presses_.end()) {
    const Handle<GameObject> pressed = it->second.target;
    presses_.erase(it);
    // Who may click is settled before the release changes any press state.
    std::vector<Handle<Component>> clickers;
    if (mayClick && pressed && pressed.Get() == over)
      for (const Handle<Component>& h : HandlersOf(*over))
        if (dynamic_cast<const PointerHandler*>(h.Get())->AcceptsClick()) clickers.push_back(h);
    if (pressed) Send(*pressed.Get(), false, [&](PointerHandler& h) { h.OnPointerUp(e); });
    if (!clickers.empty() && pressed && pressed->ActiveInHierarchy())
      lastClicked_ = Send(clickers, true, [&](PointerHandler& h) { h.OnPointerClick(e); });
  }
  // A lifted finger is over nothing.
  UpdateHover(e, nullptr);
}

bool UIInput::Tap(Selectable& widget) {
  if (!widget.IsAlive() || !widget.GetGameObject().ActiveInHierarchy()) return false;
  const RectTransform& rect = widget.GetRectTransform();
  const Canvas* canvas = rect.RootCanvas();
  if (!canvas) return false;
  const Vector2 pixel = canvas->CanvasToScreen(rect.WorldCenter());
  lastClicked_.clear();
  PointerDown(pixel, kTapPointerId);
  PointerUp(pixel, kTapPointerId);
  const auto* self = static_cast<const PointerHandler*>(&widget);
  return std::find(lastClicked_.begin(), lastClicked_.end(), self) != lastClicked_.end();
}

}  // namespace engine
