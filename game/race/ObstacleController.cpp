#include "race/ObstacleController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "race/GameManager.h"

namespace Korvane {

void ObstacleController::StartDestroy() {
  engine::Scene& scene = GetScene();
  const engine::Vector3 where = GetTransform().Position();
  if (const engine::GameObject* debris = Prefab_ExplosionObj.Get()) {
    GameManager* game = GameManager::Instance();
    if (!game) engine::Log::Error("ObstacleController: there is no GameManager; the debris is placed at the scene root");
    engine::GameObject* copy = scene.Instantiate(*debris, game ? &game->GetTransform() : nullptr);
    copy->GetTransform().SetPosition(where);
  } else {
    engine::Log::Error("ObstacleController: " + GetGameObject().Name() + " has no debris template (Prefab_ExplosionObj)");
  }
  scene.Destroy(&GetGameObject());
}

}  // namespace Korvane
