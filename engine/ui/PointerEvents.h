#pragma once

#include "engine/core/Math.h"

namespace engine {

// One pointer (finger or mouse) event as UIInput delivers it.
struct PointerEvent {
  int pointerId = 0;
  // Window pixels, origin at the upper left, y down.
  Vector2 position{0.0f};
  // Where this pointer went down.
  Vector2 pressPosition{0.0f};
};

// Implemented by components that take pointer events (besides the widgets, e.g. a start button
// with its own press animation). UIInput sends an event to every enabled handler on the target
// object: the nearest object at or above the topmost touched graphic that has one.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  // Down, click and drag reach only handlers that accept pointers at that moment; a target whose
  // handlers all refuse still takes the touch, so nothing below it gets it.
  virtual bool AcceptsPointer() const { return true; }
  // Asked at the release, before OnPointerUp: whether this press may still end in a click.
  virtual bool AcceptsClick() const { return AcceptsPointer(); }
  virtual void OnPointerDown(const PointerEvent& /*e*/) {}
  // To the object that took the press, wherever the pointer is released.
  virtual void OnPointerUp(const PointerEvent& /*e*/) {}
  // Release over the object that took the press.
  virtual void OnPointerClick(const PointerEvent& /*e*/) {}
  // The pointer that pressed this object moved (over it or not).
  virtual void OnDrag(const PointerEvent& /*e*/) {}
  // The pointer came over / left this object (any pointer; a release counts as leaving).
  virtual void OnPointerEnter(const PointerEvent& /*e*/) {}
  virtual void OnPointerExit(const PointerEvent& /*e*/) {}
};

}  // namespace engine
