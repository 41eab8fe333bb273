#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "services/GameSetting.h"

namespace NuvixLab {

// The framework's own scene holder of the build's settings asset. Not the game's flow manager
// (Korvane::GameManager): it has no operations and the game reads nothing from it.
class GameManager : public engine::Behaviour {
 public:
  std::shared_ptr<GameSetting> settings;

 private:
  // The ad network's identifier of this app; kept for the editor only.
  std::string adNetworkId;
};

}  // namespace NuvixLab
