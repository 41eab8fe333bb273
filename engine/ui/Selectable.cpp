/*
 * Keeps the press and hover state of a widget and derives its selection state and tint from it.
 * Pointer events only set two flags; the state is worked out on request from those flags, the
 * interactable switch and the canvas groups, so it needs no refresh when a group changes. Button
 * adds a click event on top.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace engine {

Color ColorBlock::ForState(SelectionState state) const {
  // Also the result for a state value outside the enum.
  Color c = normalColor;
  switch (state) {
    case SelectionState::Normal: c = normalColor; break;
    case SelectionState::Highlighted: c = highlightedColor; break;
    case SelectionState::Pressed: c = pressedColor; break;
    case SelectionState::Disabled: c = disabledColor; break;
  }
  return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

void Selectable::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (!targetGraphic) targetGraphic = GetGameObject().GetComponent<Graphic>();
}

Graphic* Selectable::TargetGraphic() const {
  return targetGraphic.IsSet() ? targetGraphic.Get() : GetGameObject().GetComponent<Graphic>();
}

// Forgets the pointer, so a widget enabled again does not come back pressed or highlighted.
void Selectable::OnDisable() { pointerDown_ = pointerInside_ = false; }

void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic); }

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // The hover flag is kept, so a widget made interactable again under the pointer shows as
  // highlighted at once.
  if (!interactable) pointerDown_ = false;
}

bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

SelectionState Selectable::CurrentSelectionState() const {
  // The order sets the priority: disabled hides a press, and a press hides the highlight. A
  // pressed pointer that slides off gives Normal, and Pressed again when it returns.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::TintColor() const {
  if (transition != SelectableTransition::ColorTint) return Color::White();
  return colors.ForState(CurrentSelectionState());
}

void Selectable::OnPointerDown(const PointerEvent& /*e*/) { pointerDown_ = true; }
// AcceptsClick reads this flag, so it has to be asked before this call clears it.
void Selectable::OnPointerUp(const PointerEvent& /*e*/) { pointerDown_ = false; }
void Selectable::OnPointerEnter(const PointerEvent& /*e*/) { pointerInside_ = true; }
void Selectable::OnPointerExit(const PointerEvent& /*e*/) { pointerInside_ = false; }

void Button::OnPointerClick(const PointerEvent& /*e*/) {
  // UIInput only clicks an interactable button; a direct call from code is held to the same rule.
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
