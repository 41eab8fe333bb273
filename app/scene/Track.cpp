/*
 * Builds the segment templates from the loaded assets, hands them to a new MapManager and returns
 * the end point object that the manager then holds.
 */
#include "GameScene.h"
#include "SceneBuilders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "race/MapManager.h"

namespace Korvane::parts {

engine::GameObject* BuildTrack(engine::Scene& scene, const GameSceneAssets& assets) {
  const SegmentTemplates templates = assets.segments.BuildTemplates(scene);
  auto* map = scene.CreateGameObject("MapManager")->AddComponent<MapManager>();
  templates.AssignTo(*map, scene);
  return map->Map_EndPoint.Get();
}

}  // namespace Korvane::parts
