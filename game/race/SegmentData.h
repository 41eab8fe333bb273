#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/Color.h"

namespace Korvane {
// The physics layers of the track's pieces: trigger volumes (terrain, flight, markers, obstacles,
// end line) and debris pieces. The scene makes debris ignore the racers, itself and the volumes,
// so that pieces neither slow a racer down nor set off anything.
inline constexpr int kZoneLayer = 10;
inline constexpr int kDebrisLayer = 9;
}  // namespace Korvane
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/BoxLook.h"

namespace Korvane {

// One box of a track piece as assets/segments/*.json writes it. Every box becomes a scene object;
// its collider, tag and look come from these fields (docs/segments.md).
struct SegmentBox {
  std::string name;
  // Full extents, metres.
  std::vector<float> size;
  // The object's place in its parent (the piece, or the box it is a child of).
  std::vector<float> position;
  // Euler degrees (z, then x, then y); none means unrotated.
  std::vector<float> rotation;
  // Offset of the collider from the object's origin; lets an object sit on the ground while its
  // volume reaches up (an altitude marker's height is its origin's).
  std::vector<float> center;
  // "#RRGGBB"; none means the box is not drawn.
  std::string color;
  // What a drawn box's top is made of beyond its colour: "water" (moving ripples, foam at the
  // edges) or "checker" (start and finish lines); none means plain.
  std::string surface;
  // "solid", "trigger" or "none" (drawn only).
  std::string collider = "solid";
  std::string tag = "Untagged";
  bool active = true;
  // Physics layer; a trigger left on 0 goes on kZoneLayer.
  int32_t layer = 0;
  // Above 0: a loose piece with a body of its own (debris only).
  float mass = 0.0f;
  std::vector<SegmentBox> children;

  ENGINE_FIELDS(SegmentBox, name, size, position, rotation, center, color, surface, collider, tag, active, layer, mass, children)
};

// What the debris piece throws (ObjectExplosion's settings).
struct SegmentExplosion {
  float TestPowerX = 0.0f;
  float TestPowerY = 0.0f;
  float TestPowerZ = 0.0f;
  // Name of the box shown when the debris bursts.
  std::string effect;

  ENGINE_FIELDS(SegmentExplosion, TestPowerX, TestPowerY, TestPowerZ, effect)
};

// A bad segment file: where (file, line, field) and what.
class SegmentDataError : public std::runtime_error {
 public:
  SegmentDataError(std::string file, int line, std::string field, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Field() const { return field_; }
  // "field: message" (or the message alone when no field is concerned).
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string field_;
  std::string message_;
};

// The pieces a track is made of besides the 25 segment kinds.
enum class TrackPieceKind { Segment, Prefab_Tuck, StartLine, EndLine, Map_EndPoint, Debris };

// One track piece read from its file: a segment template (kind 0..24), the boundary piece, the
// start line, the end line, the end-of-track object or the debris.
class SegmentData {
 public:
  // What the file's "kind" says.
  TrackPieceKind PieceKind = TrackPieceKind::Segment;
  // For segments: the kind it stands for.
  MapObjectType SegmentKind = MapObjectType::ROAD;
  // The "kind" text as written.
  std::string KindName;
  std::string Description;
  // Segments: where the next segment attaches, in the segment's own space.
  engine::Vector3 EndPivot{0.0f};
  std::vector<SegmentBox> Boxes;
  SegmentExplosion Explosion;
  // The file it came from.
  std::filesystem::path File;

  // Reads and checks one file; throws SegmentDataError naming the file, line and field.
  static SegmentData Load(const std::filesystem::path& file);
  // The same from text (File is only used in messages).
  static SegmentData Parse(std::string_view text, const std::filesystem::path& file);

  // What racers meet on it, from the boxes' tags.
  std::set<MapEventType> Terrains() const;
  // An "Obstacle_DontDestroy" volume: only the helicopter gets past.
  bool HasWall() const;
  // A destroyable obstacle.
  bool HasObstacle() const;
  // A "FlyingZone" volume.
  bool HasJump() const;

  // "#RRGGBB" to a colour; nullopt when the text is not one.
  static std::optional<engine::Color> ParseColor(std::string_view text);
  // "water" or "checker" to a box surface; nullopt for any other text ("" is plain).
  static std::optional<engine::BoxSurface> ParseSurface(std::string_view text);
  // The kind name of a segment kind ("ROAD" ... "OFFROAD_OBSTACLE_3"), or "?" when out of range.
  static std::string_view SegmentKindName(int32_t kind);
  // The terrain a tag sets, if it is a terrain tag.
  static std::optional<MapEventType> TerrainOfTag(std::string_view tag);
};

}  // namespace Korvane
