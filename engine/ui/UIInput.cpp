#include "engine/ui/UIInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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

}  // namespace

// The handlers of one dispatch, at the end of UIInput::handlerScratch_ for as long as the
// dispatch runs. A dispatch that a handler starts meanwhile adds its list after this one and
// removes it before control comes back, so this one's entries keep their places (though the
// storage may move).
class UIInput::HandlerList {
 public:
  // handler: what is left of it after the call (it may have destroyed itself).
  static void LogHandlerFailure(const Component* handler, std::string_view what) {
    if (handler)
      Log::Error(fmt::format("{} in the pointer handler {} on \"{}\"", what, handler->TypeName(), handler->GetGameObject().Name()));
    else
      Log::Error(fmt::format("{} in a pointer handler that is gone", what));
  }

  struct Sent {
    int count = 0;
    bool watched = false;
  };

  explicit HandlerList(std::vector<Handle<Component>>& scratch)
      : scratch_(scratch), begin_(scratch.size()), end_(begin_) {}
  ~HandlerList() { scratch_.erase(scratch_.begin() + static_cast<std::ptrdiff_t>(begin_), scratch_.end()); }
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;

  // Adds the target's handlers that take pointers now and that keep chooses. Only the newest
  // list may grow.
  template <class Keep>
  HandlerList& AddHandlersOf(const GameObject& target, Keep keep) {
    assert(scratch_.size() == end_);
    for (const auto& c : target.Components())
      if (TakesPointers(*c) && keep(*dynamic_cast<const PointerHandler*>(c.get()))) scratch_.emplace_back(c.get());
    end_ = scratch_.size();
    return *this;
  }
  HandlerList& AddHandlersOf(const GameObject& target) {
    return AddHandlersOf(target, [](const PointerHandler&) { return true; });
  }
  bool Empty() const { return begin_ == end_; }

  // Calls f on each handler still taking pointers (and accepting them, when asked); handlers may
  // deactivate or destroy anything meanwhile. Tells how many were called and whether `watched`
  // was one of them.
  template <class F>
  Sent Send(bool onlyAccepting, F&& f, const PointerHandler* watched = nullptr) const {
    Sent sent;
    for (std::size_t i = begin_; i < end_; ++i) {
      // Read before the call: the handler's own dispatches may move the list's storage.
      Component* c = scratch_[i].Get();
      if (!c || !TakesPointers(*c)) continue;
      auto* handler = dynamic_cast<PointerHandler*>(c);
      if (onlyAccepting && !handler->AcceptsPointer()) continue;
      // A handler that fails is logged, as a behaviour's hooks are; the dispatch goes on.
      try {
        f(*handler);
      } catch (const std::exception& e) {
        LogHandlerFailure(scratch_[i].Get(), e.what());
      } catch (...) {
        LogHandlerFailure(scratch_[i].Get(), "Unknown failure");
      }
      ++sent.count;
      sent.watched = sent.watched || handler == watched;
    }
    return sent;
  }

 private:
  std::vector<Handle<Component>>& scratch_;
  const std::size_t begin_;
  std::size_t end_;
};

namespace {

// The first entry of a list sorted by pointer id whose id is not below pointerId.
template <class List>
auto LowerBound(List& list, int pointerId) {
  return std::lower_bound(list.begin(), list.end(), pointerId,
                          [](const auto& entry, int id) { return entry.pointerId < id; });
}

template <class List>
bool Holds(const List& list, typename List::const_iterator it, int pointerId) {
  return it != list.end() && it->pointerId == pointerId;
}

}  // namespace

UIInput::UIInput(Engine& engine) : engine_(engine) {
  // Room for a few fingers and nested dispatches, so that not even the first tap allocates.
  presses_.reserve(4);
  hovers_.reserve(4);
  handlerScratch_.reserve(16);
  // A finger held when the app goes to the background never comes up.
  engine_.AddPauseHook([this](bool paused) {
    if (!paused) return;
    std::vector<int> ids;
    for (const Press& press : presses_) ids.push_back(press.pointerId);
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
      // The point first: it rules out most graphics, and the groups above them need not be looked up.
      if (!g->raycastTarget || !g->GetRectTransform().ContainsCanvasPoint(point)) continue;
      if (CanvasGroup::GroupsBlockRaycasts(g->GetGameObject())) top = g;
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

const UIInput::Press* UIInput::FindPress(int pointerId) const {
  const auto it = LowerBound(presses_, pointerId);
  return Holds(presses_, it, pointerId) ? &*it : nullptr;
}

GameObject* UIInput::PressedObject(int pointerId) const {
  const Press* press = FindPress(pointerId);
  return press ? press->target.Get() : nullptr;
}

void UIInput::UpdateHover(const PointerEvent& e, GameObject* over) {
  const auto it = LowerBound(hovers_, e.pointerId);
  const bool known = Holds(hovers_, it, e.pointerId);
  GameObject* old = known ? it->over.Get() : nullptr;
  if (old == over) return;
  if (!over) {
    hovers_.erase(it);
  } else if (known) {
    it->over = over;
  } else {
    hovers_.insert(it, Hover{e.pointerId, over});
  }
  if (old) HandlerList(handlerScratch_).AddHandlersOf(*old).Send(false, [&](PointerHandler& h) { h.OnPointerExit(e); });
  if (over)
    HandlerList(handlerScratch_).AddHandlersOf(*over).Send(false, [&](PointerHandler& h) { h.OnPointerEnter(e); });
}

void UIInput::PointerDown(Vector2 pixel, int pointerId) {
  // A down without the up of the last one: that press is lost, not clicked.
  if (FindPress(pointerId)) PointerCancel(pointerId);
  const PointerEvent e{pointerId, pixel, pixel};
  GameObject* target = TargetAt(pixel);
  UpdateHover(e, target);
  if (!target) return;
  const auto took =
      HandlerList(handlerScratch_).AddHandlersOf(*target).Send(true, [&](PointerHandler& h) { h.OnPointerDown(e); });
  if (took.count == 0) return;
  // Found again: the handlers may have pressed or released this pointer meanwhile.
  const auto it = LowerBound(presses_, pointerId);
  if (Holds(presses_, it, pointerId)) {
    *it = Press{pointerId, target, pixel};
  } else {
    presses_.insert(it, Press{pointerId, target, pixel});
  }
}

void UIInput::PointerMove(Vector2 pixel, int pointerId) {
  const Press* press = FindPress(pointerId);
  const PointerEvent e{pointerId, pixel, press ? press->pressPosition : pixel};
  UpdateHover(e, TargetAt(pixel));
  press = FindPress(pointerId);
  if (!press) return;
  if (GameObject* pressed = press->target.Get())
    HandlerList(handlerScratch_).AddHandlersOf(*pressed).Send(true, [&](PointerHandler& h) { h.OnDrag(e); });
}

void UIInput::PointerUp(Vector2 pixel, int pointerId) { Release(pointerId, pixel, true); }

void UIInput::PointerCancel(int pointerId) {
  const Press* press = FindPress(pointerId);
  Release(pointerId, press ? press->pressPosition : Vector2(0.0f), false);
}

bool UIInput::Release(int pointerId, Vector2 pixel, bool mayClick, const PointerHandler* watched) {
  GameObject* over = mayClick ? TargetAt(pixel) : nullptr;
  const auto it = LowerBound(presses_, pointerId);
  const bool wasPressed = Holds(presses_, it, pointerId);
  const PointerEvent e{pointerId, pixel, wasPressed ? it->pressPosition : pixel};
  bool watchedClicked = false;
  if (wasPressed) {
    const Handle<GameObject> pressed = it->target;
    presses_.erase(it);
    // Who may click is settled before the release changes any press state.
    HandlerList clickers(handlerScratch_);
    if (mayClick && pressed && pressed.Get() == over)
      clickers.AddHandlersOf(*over, [](const PointerHandler& h) { return h.AcceptsClick(); });
    if (pressed)
      HandlerList(handlerScratch_).AddHandlersOf(*pressed.Get()).Send(false, [&](PointerHandler& h) {
        h.OnPointerUp(e);
      });
    if (!clickers.Empty() && pressed && pressed->ActiveInHierarchy())
      watchedClicked = clickers
                           .Send(
                               true, [&](PointerHandler& h) { h.OnPointerClick(e); }, watched)
                           .watched;
  }
  // A lifted finger is over nothing.
  UpdateHover(e, nullptr);
  return watchedClicked;
}

bool UIInput::Tap(Selectable& widget) {
  if (!widget.IsAlive() || !widget.GetGameObject().ActiveInHierarchy()) return false;
  const RectTransform& rect = widget.GetRectTransform();
  const Canvas* canvas = rect.RootCanvas();
  if (!canvas) return false;
  const Vector2 pixel = canvas->CanvasToScreen(rect.WorldCenter());
  PointerDown(pixel, kTapPointerId);
  return Release(kTapPointerId, pixel, true, &widget);
}

}  // namespace engine
