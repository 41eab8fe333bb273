#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Calls onClick when tapped (pressed and released over it) while interactable.
class Button : public Selectable {
 public:
  Event<> onClick;

  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine
