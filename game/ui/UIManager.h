#pragma once

#include "framework/MonoSingleton.h"

namespace Korvane {

// Screens, HUD and the booster button.
class UIManager : public MonoSingleton<UIManager> {
 public:
  // True while the player's booster runs.
  bool BoosterUseSwitch = false;
};

}  // namespace Korvane
