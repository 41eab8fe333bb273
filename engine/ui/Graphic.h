#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Something the renderer draws in a widget's rectangle. Graphics are what touches hit: a graphic
// with raycastTarget on an active object takes a touch inside its rectangle, whether or not it is
// transparent (so a clear full-screen Image is an input blocker).
class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The object's RectTransform (added with the graphic when missing).
  RectTransform& GetRectTransform() const { return RectTransform::Ensure(GetGameObject()); }

 protected:
  void Awake() override { RectTransform::Ensure(GetGameObject()); }
};

}  // namespace engine
