/*
 * Builds a stage's track by copying segment templates one behind another. OnMapCreateAndSetting
 * removes the old pieces, then walks the stage's list of segment kinds. NextCreatePoint carries
 * the position along: Place puts each copy there, and the copy's own end pivot moves it on.
 * Boundary pieces use the same point without moving it. The end object and race length are set
 * last, from where the walk stopped.
 */
#include "race/MapManager.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "race/MapElement.h"

namespace Korvane {

bool MapManager::IsRunKind(int32_t segmentKind) {
  // The last test has no upper bound, so a kind added after the obstacles also counts as part of a
  // run.
  return segmentKind == static_cast<int32_t>(MapObjectType::OFFROAD) ||
         segmentKind == static_cast<int32_t>(MapObjectType::SNOW) ||
         segmentKind >= static_cast<int32_t>(MapObjectType::SNOW_OBSTACLE_1);
}

engine::GameObject* MapManager::Place(const engine::GameObject& original) {
  engine::GameObject* copy = GetScene().Instantiate(original, &GetTransform());
  copy->GetTransform().SetPosition(NextCreatePoint);
  // Recorded so that the next build can destroy it; a piece left out of this list would stay in
  // the scene.
  CreatedMapList.emplace_back(copy);
  return copy;
}

void MapManager::PlaceTuck() {
  if (const engine::GameObject* tuck = Prefab_Tuck.Get()) Place(*tuck);
  else engine::Log::Error("MapManager: Prefab_Tuck is not set; a boundary piece is left out");
}

void MapManager::OnMapCreateAndSetting(int wave) {
  std::vector<const char*> missing;
  if (!MapStartPoint) missing.push_back("MapStartPoint");
  if (!StartLine) missing.push_back("StartLine");
  if (!EndLine) missing.push_back("EndLine");
  if (!Map_EndPoint) missing.push_back("Map_EndPoint");
  // Checked before anything is destroyed, so a failed check leaves the previous track standing.
  if (!missing.empty()) {
    engine::Log::Error(fmt::format("MapManager: {} not set; the track is not built", fmt::join(missing, ", ")));
    return;
  }
  engine::Scene& scene = GetScene();
  for (const auto& piece : CreatedMapList) scene.Destroy(piece.Get());
  CreatedMapList.clear();

  NextCreatePoint = MapStartPoint->Position();

  // A stage whose track could not be read has no list, or a shortened one (the table manager has
  // logged why): lay what there is rather than fail the stage set-up.
  const TableManager* tables = TableManager::Instance();
  const std::vector<int32_t>* order = nullptr;
  if (!tables) {
    engine::Log::Error("MapManager: there is no TableManager; the track is left empty");
  } else if (wave < 0 || static_cast<std::size_t>(wave) >= tables->WaveMapIndexList.size()) {
    engine::Log::Error(fmt::format("MapManager: stage {} has no track (WaveMapIndexList has {} entries); the track is left empty",
                                   wave, tables->WaveMapIndexList.size()));
  } else {
    order = &tables->WaveMapIndexList[static_cast<std::size_t>(wave)];
  }

  if (order) {
    for (std::size_t i = 0; i < order->size(); ++i) {
      const int32_t kind = (*order)[i];
      const engine::GameObject* segment =
          kind >= 0 && static_cast<std::size_t>(kind) < Map_Prefabs.size() ? Map_Prefabs[static_cast<std::size_t>(kind)].Get()
                                                                           : nullptr;
      if (!segment) {
        engine::Log::Error(fmt::format("MapManager: stage {} entry {} is segment kind {}, which has no template; skipped",
                                       wave, i + 1, kind));
        // A skipped entry changes neither the position nor the run state, so its neighbours join
        // up directly.
        continue;
      }
      if (IsRunKind(kind)) {
        // Opens a run; line by line, kinds 0, 1, 2, 0 give segment 0, boundary, segment 1,
        // boundary, segment 2, boundary, segment 0.
        if (!IsTuckSetting) PlaceTuck();
        IsTuckSetting = true;
      } else {
        IsTuckSetting = false;
      }
      engine::GameObject* placed = Place(*segment);
      if (const auto* element = placed->GetComponent<MapElement>(); element && element->MapEndPointPivot) {
        // Read from the placed copy, since the template's pivot does not give this position.
        NextCreatePoint = element->GetEndPoint();
      } else {
        engine::Log::Error(fmt::format("MapManager: segment template {} has no MapElement end pivot; the next piece overlaps it",
                                       segment->Name()));
      }
      if (IsTuckSetting) PlaceTuck();
    }
  }

  // Must come before the distance is taken: EndLine is a child of this object and moves with it.
  Map_EndPoint->GetTransform().SetPosition(NextCreatePoint);
  TotalDistance = EndLine->Position().z - StartLine->Position().z;
}

}  // namespace Korvane
