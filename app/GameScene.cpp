#include "GameScene.h"

#include "data/TableManager.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane {

void BuildGameScene(engine::Scene& scene, const TableAssets& tables) {
  scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  tables.AssignTo(*tableManager);
}

}  // namespace Korvane
