#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "race/SegmentData.h"

namespace Korvane {

class MapManager;

// The template objects built from the track pieces, all under one inactive root so that none of
// them takes part in the race; Instantiate'd copies placed elsewhere are live.
struct SegmentTemplates {
  engine::Handle<engine::GameObject> Root;
  // The 25 segment templates in MapObjectType order.
  std::vector<engine::Handle<engine::GameObject>> Segments;
  engine::Handle<engine::GameObject> Tuck;
  engine::Handle<engine::GameObject> StartLine;
  engine::Handle<engine::GameObject> EndLine;
  engine::Handle<engine::GameObject> EndPoint;
  engine::Handle<engine::GameObject> Debris;

  // Puts the track's fixed objects into the scene and hands everything to the manager: a start
  // point and a copy of the start line at `start`, a copy of the end-of-track object with a copy of
  // the end line as its child (so the line moves with it), the boundary piece and the segments.
  void AssignTo(MapManager& manager, engine::Scene& scene, const engine::Vector3& start = engine::Vector3(0.0f)) const;
};

// Every track piece of a folder (assets/segments): the 25 segments, the boundary piece, the start
// and end lines, the end-of-track object and the debris, one file each, recognised by "kind".
class SegmentLibrary {
 public:
  // Reads the folder; throws SegmentDataError (file, line, field) at the first problem.
  static SegmentLibrary Load(const std::filesystem::path& folder);
  // Reads what it can and lists every problem: each bad file's first one, then missing or
  // repeated kinds.
  static SegmentLibrary Read(const std::filesystem::path& folder, std::vector<SegmentDataError>& problems);

  // nullptr when the folder had no (good) file for it.
  const SegmentData* Segment(MapObjectType kind) const;
  const SegmentData* Piece(TrackPieceKind kind) const;
  bool Complete() const;

  // Builds the inactive templates under a new root object "SegmentTemplates". Needs Complete().
  SegmentTemplates BuildTemplates(engine::Scene& scene) const;

  // The scene object of one piece, under parent (templates are built this way). Obstacle volumes
  // get an ObstacleController pointing at debris; segments get a MapElement and their end pivot.
  static engine::GameObject* BuildPiece(engine::Scene& scene, const SegmentData& data, engine::Transform* parent,
                                        const engine::Handle<engine::GameObject>& debris);

 private:
  std::vector<std::optional<SegmentData>> segments_ = std::vector<std::optional<SegmentData>>(kMapObjectTypeCount);
  std::vector<std::optional<SegmentData>> pieces_ = std::vector<std::optional<SegmentData>>(6);
};

}  // namespace Korvane
