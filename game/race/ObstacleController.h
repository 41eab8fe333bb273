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

  // The copy of the debris made ahead for this obstacle, waiting switched off; empty once used.
  engine::GameObject* PreparedDebris() const { return prepared_.Get(); }

 protected:
  // The debris is copied when the track is laid, not when the obstacle breaks in the middle of
  // a race: a break then only switches the copy on, with its physics parts already made.
  void Start() override;
  // An obstacle that goes unbroken (a track rebuild) takes its unused copy with it.
  void OnDestroy() override;

 private:
  engine::GameObject* CopyDebris(const engine::GameObject& debris);

  engine::Handle<engine::GameObject> prepared_;
};

}  // namespace Korvane
