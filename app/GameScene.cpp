#include "GameScene.h"

#include "data/TableManager.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane {

void BuildGameScene(engine::Scene& scene, const TableAssets& tables) {
  scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
  scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
  auto* tableManager = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
  tableManager->ConfigDataAsset = tables.config;
  tableManager->Map_Event_TypeAsset = tables.mapEventType;
  tableManager->TransformAsset = tables.transform;
  tableManager->Map_WaveAsset = tables.mapWave;
  tableManager->Ability_Booster_Asset = tables.abilityBooster;
  tableManager->Ability_CoolTime_Asset = tables.abilityCoolTime;
}

}  // namespace Korvane
