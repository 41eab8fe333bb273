/*
 * Switches toggles on and off and keeps a group to one active toggle. Clicks, setters and the
 * group all end in Toggle::Set, which applies the group's rules, stores the state, updates the
 * graphic, notifies and then turns the others off. A group stores no member list: each call
 * searches the scene for toggles that point at it.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : GetScene().FindObjectsOfType<Toggle>())
    if (t->group.Get() == this) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Toggles())
    if (t->IsOn()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::SetAllTogglesOff() {
  for (Toggle* t : Toggles()) t->Set(false, true, true);
}

void Toggle::SetIsOn(bool on) { Set(on, true, false); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, false); }

void Toggle::Set(bool on, bool notify, bool fromGroup) {
  ToggleGroup* g = group.Get();
  // Calls made for the group pass fromGroup, so an off is not refused by allowSwitchOff.
  const bool groupRules = g && !fromGroup && g->IsActiveAndEnabled() && IsActiveAndEnabled();
  if (groupRules && !on && isOn_ && !g->allowSwitchOff) {
    // The one toggle on cannot be switched off by itself.
    bool otherOn = false;
    for (Toggle* t : g->Toggles())
      if (t != this && t->IsOn()) otherOn = true;
    if (!otherOn) return;
  }
  if (isOn_ == on) return;
  isOn_ = on;
  UpdateGraphic();
  // The others are switched off only after this call: with A on, turning B on notifies B first,
  // then A.
  if (notify) onValueChanged.Invoke(on);
  if (groupRules && on) {
    for (Toggle* t : g->Toggles())
      if (t != this && t->IsOn()) t->Set(false, notify, true);
  }
}

void Toggle::UpdateGraphic() {
  if (Graphic* check = graphic.Get()) check->SetEnabled(isOn_);
}

void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(const PointerEvent& /*e*/) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic);
  map.Remap(group);
}

}  // namespace engine
