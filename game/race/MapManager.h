#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/MonoSingleton.h"

namespace Korvane {

// Lays out each stage's track: the stage's segments end to end from MapStartPoint, a boundary
// piece around every run of off-road and snow segments, the end-of-track object behind the last
// segment, and the race length between the start and end lines.
class MapManager : public MonoSingleton<MapManager> {
 public:
  // Where the first segment is placed.
  engine::Handle<engine::Transform> MapStartPoint;
  // Its world z is the zero of the progress bars.
  engine::Handle<engine::Transform> StartLine;
  // The end line (a trigger tagged "EndLine"); moves with Map_EndPoint, as its child.
  engine::Handle<engine::Transform> EndLine;
  // The end-of-track object, moved behind the last segment.
  engine::Handle<engine::GameObject> Map_EndPoint;
  // The boundary piece placed around runs of off-road and snow segments.
  engine::Handle<engine::GameObject> Prefab_Tuck;
  // The 25 segment templates, indexed by MapObjectType.
  std::vector<engine::Handle<engine::GameObject>> Map_Prefabs;
  // Every segment and boundary piece of the current track, in placing order.
  std::vector<engine::Handle<engine::GameObject>> CreatedMapList;
  // Where the next piece goes (world).
  engine::Vector3 NextCreatePoint{0.0f};
  // The last segment placed belongs to an off-road or snow run; kept from one build to the next.
  bool IsTuckSetting = false;
  // EndLine z - StartLine z after the last build; the racers divide their progress by it.
  float TotalDistance = 0.0f;

  // Replaces the track with the one of stage `wave` (an entry of TableManager's WaveMapIndexList).
  // A stage without a track list lays no segment (logged); entries that name no template are
  // skipped (logged).
  void OnMapCreateAndSetting(int wave);

  // Off-road (1), snow (2) and the snow and off-road obstacle segments (19 and up).
  static bool IsRunKind(int32_t segmentKind);

 protected:
  void WipeMembers(MemberWiper& wipe) override {
    MonoSingleton::WipeMembers(wipe);
    wipe(MapStartPoint, StartLine, EndLine, Map_EndPoint, Prefab_Tuck, Map_Prefabs, CreatedMapList);
  }

 private:
  engine::GameObject* Place(const engine::GameObject& original);
  void PlaceTuck();
};

}  // namespace Korvane
