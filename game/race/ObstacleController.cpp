/*
 * Swaps an obstacle for its debris using a copy made ahead in Start and parked inactive in
 * prepared_. StartDestroy takes that copy, or makes one on the spot, and OnDestroy removes a copy
 * still held there.
 */
#include "race/ObstacleController.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "race/GameManager.h"

namespace Korvane {

engine::GameObject* ObstacleController::CopyDebris(const engine::GameObject& debris) {
  GameManager* game = GameManager::Instance();
  if (!game) engine::Log::Error("ObstacleController: there is no GameManager; the debris is placed at the scene root");
  return GetScene().Instantiate(debris, game ? &game->GetTransform() : nullptr);
}

void ObstacleController::Start() {
  const engine::GameObject* debris = Prefab_ExplosionObj.Get();
  if (!debris) return;  // reported if the obstacle is ever broken
  // Made active, so that its parts wake up and register now, then switched off before its
  // burst can start.
  engine::GameObject* copy = CopyDebris(*debris);
  copy->SetActive(false);
  prepared_ = copy;
}

void ObstacleController::OnDestroy() {
  if (engine::GameObject* unused = prepared_.Get()) GetScene().Destroy(unused);
}

void ObstacleController::StartDestroy() {
  engine::Scene& scene = GetScene();
  const engine::Vector3 where = GetTransform().Position();
  engine::GameObject* copy = prepared_.Get();
  // Let go before the obstacle is destroyed; otherwise OnDestroy would find the copy in prepared_
  // and remove the debris now in use.
  prepared_.Reset();
  if (!copy) {
    if (const engine::GameObject* debris = Prefab_ExplosionObj.Get()) copy = CopyDebris(*debris);
  }
  if (copy) {
    // Moved before it is switched on, so the burst begins at the obstacle's position.
    copy->GetTransform().SetPosition(where);
    copy->SetActive(true);
  } else {
    engine::Log::Error("ObstacleController: " + GetGameObject().Name() + " has no debris template (Prefab_ExplosionObj)");
  }
  scene.Destroy(&GetGameObject());
}

}  // namespace Korvane
