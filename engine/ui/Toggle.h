#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (a toggle joins by pointing its group at it). Unless
// allowSwitchOff, the toggle that is on cannot be turned off except by turning another on.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // The group's toggles on active objects, in scene order.
  std::vector<Toggle*> Toggles() const;
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const;
  // Turns every toggle of the group off, with their onValueChanged, whatever allowSwitchOff says.
  void SetAllTogglesOff();
};

// An on/off switch: a tap flips it. graphic (a check mark) is enabled only while it is on.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Handle<Graphic> graphic;
  Handle<ToggleGroup> group;

  bool IsOn() const { return isOn_; }
  // Calls onValueChanged only when the state really changes (the group may refuse an off).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void OnEnable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify, bool fromGroup);
  void UpdateGraphic();

  bool isOn_ = true;
};

}  // namespace engine
