#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;

// Routes pointer events (window pixels, origin upper left, y down) to the widgets of every canvas.
//
// A pointer event goes to the topmost graphic under it that is a raycast target: canvases by
// sort order, then within a canvas children over parents and later siblings over earlier ones.
// Only that graphic's target gets it: the nearest object at or above it with an enabled pointer
// handler (a Selectable, for instance). When the topmost graphic has no target (a plain blocking
// panel) or its target is not interactable, the touch is swallowed: nothing below gets it.
// A click is a release over the same target that took the press.
class UIInput : public Subsystem {
 public:
  // The pointer Tap uses, apart from any real finger.
  static constexpr int kTapPointerId = -1000;

  explicit UIInput(Engine& engine);

  // The window was resized: every canvas shows on the new size, and canvases made later too.
  void SetWindowSize(Vector2 pixels);
  bool HasWindowSize() const { return hasWindowSize_; }
  Vector2 WindowSize() const { return windowSize_; }

  void PointerDown(Vector2 pixel, int pointerId = 0);
  void PointerUp(Vector2 pixel, int pointerId = 0);
  void PointerMove(Vector2 pixel, int pointerId = 0);
  // The pointer is gone without a release (the app lost focus): the press ends, nothing clicks.
  void PointerCancel(int pointerId = 0);

  // A finger tap at the centre of the widget: down and up there, through the same hit-testing, so
  // whatever lies over it gets the tap instead. True when the widget itself took the click
  // (it was on top, or under only its own children, and interactable). A widget on an inactive
  // object or outside any canvas is not tapped at all.
  bool Tap(Selectable& widget);

  // The topmost raycast-target graphic at the pixel, or nullptr.
  Graphic* Raycast(Vector2 pixel) const;
  // The object holding the press of a pointer, or nullptr.
  GameObject* PressedObject(int pointerId = 0) const;

 private:
  // What a pointer holds: its press, or the object it is over. Few pointers are ever down at
  // once, so these live in small lists sorted by pointer id and kept between taps.
  struct Press {
    int pointerId = 0;
    Handle<GameObject> target;
    Vector2 pressPosition{0.0f};
  };
  struct Hover {
    int pointerId = 0;
    Handle<GameObject> over;
  };
  class HandlerList;

  GameObject* TargetAt(Vector2 pixel) const;
  void UpdateHover(const PointerEvent& e, GameObject* over);
  // Ends the pointer's press; true when `watched` took the click.
  bool Release(int pointerId, Vector2 pixel, bool mayClick, const PointerHandler* watched = nullptr);
  const Press* FindPress(int pointerId) const;

  Engine& engine_;
  Vector2 windowSize_{0.0f};
  bool hasWindowSize_ = false;
  std::vector<Press> presses_;
  std::vector<Hover> hovers_;
  // The handlers of every dispatch in progress, innermost last: a handler may start another
  // dispatch (tap a button, cancel a press), which adds its own after them and takes them away
  // again before returning. Kept between taps so that a tap allocates nothing.
  std::vector<Handle<Component>> handlerScratch_;
  friend class Canvas;
  // Canvases tell when one of them starts or goes away.
  void CanvasesChanged() { canvasesKnown_ = false; }
  // Every canvas of the scene, in creation order, and room for hit-testing.
  mutable std::vector<Handle<Canvas>> allCanvases_;
  mutable bool canvasesKnown_ = false;
  mutable std::vector<Canvas*> canvasScratch_;
  mutable std::vector<Graphic*> graphicScratch_;
};

}  // namespace engine
