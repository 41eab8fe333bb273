#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Korvane {

// On a destroyable obstacle (the trigger volume tagged "Obstacle"; its blocks are children):
// a racer in the destroyer form replaces it by debris.
class ObstacleController : public engine::Behaviour {
 public:
  // Template of the debris object.
  engine::Handle<engine::GameObject> Prefab_ExplosionObj;

  // Places the debris where the obstacle stands (under GameManager's object, so a track rebuild
  // leaves it alone) and removes the obstacle at the end of the frame.
  void StartDestroy();
};

}  // namespace Korvane
