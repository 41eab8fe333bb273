#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tint of a Selectable's target graphic per state (multiplied with the graphic's colour
// when drawn; the graphic's own colour is left alone, so code may tween it freely).
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color::FromBytes(245, 245, 245);
  Color pressedColor = Color::FromBytes(200, 200, 200);
  Color disabledColor = Color::FromBytes(200, 200, 200, 128);
  float colorMultiplier = 1.0f;

  Color ForState(SelectionState state) const;
};

enum class SelectableTransition { None, ColorTint };

// A widget the player works: it takes touches only while interactable, enabled, on an active
// object and not locked by a CanvasGroup. A widget that is not interactable still swallows the
// touches that land on it.
class Selectable : public Behaviour, public PointerHandler {
 public:
  Selectable() = default;
  // A copy starts unpressed.
  Selectable(const Selectable& other)
      : Behaviour(other),
        PointerHandler(other),
        targetGraphic(other.targetGraphic),
        transition(other.transition),
        colors(other.colors),
        interactable_(other.interactable_) {}

  // Tinted by state; the object's own graphic when left empty.
  Handle<Graphic> targetGraphic;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;

  bool Interactable() const { return interactable_; }
  // Turning it off also ends a press in progress: its release will not click.
  void SetInteractable(bool interactable);
  // Interactable, active and enabled, and allowed by every CanvasGroup above.
  bool IsInteractable() const;

  SelectionState CurrentSelectionState() const;
  // What the renderer multiplies the target graphic's colour by.
  Color TintColor() const;
  // targetGraphic, or the object's own graphic when it was never set.
  Graphic* TargetGraphic() const;
  // A pointer went down on it and is over it.
  bool IsPressed() const { return pointerDown_ && pointerInside_; }

  RectTransform& GetRectTransform() const { return RectTransform::Ensure(GetGameObject()); }

  bool AcceptsPointer() const override { return IsInteractable(); }
  // Only a press that was not interrupted (by SetInteractable(false) or deactivation) clicks.
  bool AcceptsClick() const override { return IsInteractable() && pointerDown_; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerEnter(const PointerEvent& e) override;
  void OnPointerExit(const PointerEvent& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
