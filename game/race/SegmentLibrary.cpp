/*
 * Turns a folder of JSON track pieces into scene objects the race can copy. Read files each parsed
 * piece into a slot chosen by its kind and collects problems instead of stopping, while Load makes
 * the first problem fatal. BuildTemplates then requires a full set of slots and builds each piece
 * through BuildPiece, which walks the nested boxes with BuildBox. AssignTo comes last, because it
 * dereferences the template handles that BuildTemplates fills in.
 */
#include "race/SegmentLibrary.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BoxLook.h"
#include "race/MapElement.h"
#include "race/MapManager.h"
#include "race/ObjectExplosion.h"
#include "race/ObstacleController.h"

namespace Korvane {

namespace {

// An empty list means zero on each axis. A non-empty list must hold at least three numbers,
// because they are indexed without a bounds check.
engine::Vector3 ToVector(const std::vector<float>& v) { return v.empty() ? engine::Vector3(0.0f) : engine::Vector3(v[0], v[1], v[2]); }

const char* PieceName(TrackPieceKind kind) {
  switch (kind) {
    case TrackPieceKind::Prefab_Tuck: return "Prefab_Tuck";
    case TrackPieceKind::StartLine: return "StartLine";
    case TrackPieceKind::EndLine: return "EndLine";
    case TrackPieceKind::Map_EndPoint: return "Map_EndPoint";
    case TrackPieceKind::Debris: return "Debris";
    case TrackPieceKind::Segment: break;
  }
  return "segment";
}

// The kinds that need a file of their own besides the segments. Both Read's missing-file check and
// Complete walk this list, so a kind left out of it would never be reported as missing.
constexpr TrackPieceKind kPieces[] = {TrackPieceKind::Prefab_Tuck, TrackPieceKind::StartLine, TrackPieceKind::EndLine,
                                      TrackPieceKind::Map_EndPoint, TrackPieceKind::Debris};

// Builds one box and then, recursively, its children. The two output lists are shared by the whole
// piece, so made and bodies end up holding boxes from each nesting depth, parents before their
// children.
void BuildBox(engine::Scene& scene, const SegmentBox& box, engine::Transform& parent,
              const engine::Handle<engine::GameObject>& debris, std::vector<std::pair<std::string, engine::GameObject*>>& made,
              std::vector<engine::Handle<engine::Rigidbody>>& bodies) {
  engine::GameObject* go = scene.CreateGameObject(box.name);
  engine::Transform& t = go->GetTransform();
  t.SetParent(&parent, false);
  t.SetLocalPosition(ToVector(box.position));
  if (!box.rotation.empty()) t.SetLocalEulerAngles(ToVector(box.rotation));
  go->SetTag(box.tag);
  go->SetActive(box.active);
  const engine::Vector3 size = ToVector(box.size);
  const engine::Vector3 center = ToVector(box.center);
  // Any text other than "none" adds a collider, and any text other than "trigger" makes it a solid
  // one.
  if (box.collider != "none") {
    auto* collider = go->AddComponent<engine::BoxCollider>(size);
    collider->SetCenter(center);
    collider->SetIsTrigger(box.collider == "trigger");
    // Layer 0 on a trigger counts as unset and becomes kZoneLayer. A trigger with layer 3 keeps 3,
    // and a solid box with layer 0 stays on 0.
    collider->SetLayer(box.collider == "trigger" && box.layer == 0 ? kZoneLayer : box.layer);
  }
  // A box whose color does not parse gets no look at all, while an unknown surface only falls back
  // to Plain.
  if (auto color = SegmentData::ParseColor(box.color)) {
    auto* look = go->AddComponent<engine::BoxLook>();
    look->Color = *color;
    look->Size = size;
    look->Center = center;
    look->Surface = SegmentData::ParseSurface(box.surface).value_or(engine::BoxSurface::Plain);
  }
  // A mass of zero or less means no Rigidbody, so the box is also left out of the bodies an
  // explosion is given.
  if (box.mass > 0.0f) {
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetMass(box.mass);
    bodies.emplace_back(body);
  }
  if (box.tag == "Obstacle") go->AddComponent<ObstacleController>()->Prefab_ExplosionObj = debris;
  made.emplace_back(box.name, go);
  for (const SegmentBox& child : box.children) BuildBox(scene, child, t, debris, made, bodies);
}

}  // namespace

engine::GameObject* SegmentLibrary::BuildPiece(engine::Scene& scene, const SegmentData& data, engine::Transform* parent,
                                               const engine::Handle<engine::GameObject>& debris) {
  engine::GameObject* root = scene.CreateGameObject(data.KindName);
  if (parent) root->GetTransform().SetParent(parent, false);
  std::vector<std::pair<std::string, engine::GameObject*>> made;
  std::vector<engine::Handle<engine::Rigidbody>> bodies;
  for (const SegmentBox& box : data.Boxes) BuildBox(scene, box, root->GetTransform(), debris, made, bodies);
  // The pivot is a child of the root, so EndPivot is relative to the segment and follows it
  // wherever a copy is placed.
  if (data.PieceKind == TrackPieceKind::Segment) {
    engine::GameObject* pivot = scene.CreateGameObject("EndPoint");
    pivot->GetTransform().SetParent(&root->GetTransform(), false);
    pivot->GetTransform().SetLocalPosition(data.EndPivot);
    root->AddComponent<MapElement>()->MapEndPointPivot = &pivot->GetTransform();
  }
  if (data.PieceKind == TrackPieceKind::Debris) {
    auto* explosion = root->AddComponent<ObjectExplosion>();
    explosion->TestPowerX = data.Explosion.TestPowerX;
    explosion->TestPowerY = data.Explosion.TestPowerY;
    explosion->TestPowerZ = data.Explosion.TestPowerZ;
    // Holds each box of the piece with a positive mass, nested ones included, which is why this
    // runs after the boxes are built.
    explosion->ParticleObjects = bodies;
    // The effect is found by box name. The loop runs to the end, so the last of several boxes with
    // the same name wins, and with no match ExplosionEffect is left as it was.
    for (const auto& [name, go] : made)
      if (name == data.Explosion.effect) explosion->ExplosionEffect = go;
  }
  return root;
}

// Adds to problems without clearing it, so a caller that wants only this folder's problems must
// pass an empty list.
SegmentLibrary SegmentLibrary::Read(const std::filesystem::path& folder, std::vector<SegmentDataError>& problems) {
  SegmentLibrary library;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    problems.emplace_back(folder.string(), 0, "", "not a folder of track pieces");
    return library;
  }
  std::vector<std::filesystem::path> files;
  // With the error code, a folder that cannot be opened gives an empty range, and each kind is
  // then reported as missing below. The extension test is case-sensitive.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes which file wins a repeated kind: with a.json and
  // b.json of one kind, a.json is kept and b.json is reported.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    try {
      SegmentData data = SegmentData::Load(file);
      // A reference into the library, so the assignment below fills the slot in place.
      auto& slot = data.PieceKind == TrackPieceKind::Segment ? library.segments_[static_cast<std::size_t>(data.SegmentKind)]
                                                             : library.pieces_[static_cast<std::size_t>(data.PieceKind)];
      if (slot) {
        problems.emplace_back(file.string(), 1, "kind",
                              fmt::format("{} is already defined by {}", data.KindName, slot->File.filename().string()));
        continue;
      }
      slot = std::move(data);
    } catch (const SegmentDataError& e) {
      problems.push_back(e);
    }
  }
  // Runs after the files are read. A file that failed to load left its slot empty, so its kind
  // shows up here as well as in the file's own problem.
  for (int32_t kind = 0; kind < kMapObjectTypeCount; ++kind)
    if (!library.segments_[static_cast<std::size_t>(kind)])
      problems.emplace_back(folder.string(), 0, "",
                            fmt::format("no file for segment kind {} ({})", kind, SegmentData::SegmentKindName(kind)));
  for (TrackPieceKind kind : kPieces)
    if (!library.pieces_[static_cast<std::size_t>(kind)])
      problems.emplace_back(folder.string(), 0, "", fmt::format("no file for the {} piece", PieceName(kind)));
  return library;
}

SegmentLibrary SegmentLibrary::Load(const std::filesystem::path& folder) {
  std::vector<SegmentDataError> problems;
  SegmentLibrary library = Read(folder, problems);
  // File problems are listed before missing kinds, so a broken file is reported itself rather than
  // the gap it leaves.
  if (!problems.empty()) throw problems.front();
  return library;
}

const SegmentData* SegmentLibrary::Segment(MapObjectType kind) const {
  // A negative value becomes a huge index here and fails the range check below.
  const auto index = static_cast<std::size_t>(kind);
  return index < segments_.size() && segments_[index] ? &*segments_[index] : nullptr;
}

const SegmentData* SegmentLibrary::Piece(TrackPieceKind kind) const {
  // Segments live in their own vector, so this kind has no slot to look up. Other values are not
  // range-checked and must be real enumerators.
  if (kind == TrackPieceKind::Segment) return nullptr;
  const auto& slot = pieces_[static_cast<std::size_t>(kind)];
  return slot ? &*slot : nullptr;
}

bool SegmentLibrary::Complete() const {
  return std::all_of(segments_.begin(), segments_.end(), [](const auto& s) { return s.has_value(); }) &&
         std::all_of(std::begin(kPieces), std::end(kPieces), [&](TrackPieceKind k) { return Piece(k) != nullptr; });
}

SegmentTemplates SegmentLibrary::BuildTemplates(engine::Scene& scene) const {
  // Checked before anything is created, so a failure leaves the scene untouched and the pointers
  // dereferenced below are never null.
  if (!Complete()) throw std::logic_error("SegmentLibrary: templates need every track piece (see Read's problems)");
  SegmentTemplates templates;
  engine::GameObject* root = scene.CreateGameObject("SegmentTemplates");
  // Inactive before anything is added: template colliders never enter the physics world.
  root->SetActive(false);
  templates.Root = root;
  engine::Transform* parent = &root->GetTransform();
  // Debris comes first because the later pieces hand its handle to their obstacles. The debris
  // piece itself gets an empty handle.
  templates.Debris = BuildPiece(scene, *Piece(TrackPieceKind::Debris), parent, nullptr);
  for (int32_t kind = 0; kind < kMapObjectTypeCount; ++kind)
    templates.Segments.emplace_back(BuildPiece(scene, *Segment(static_cast<MapObjectType>(kind)), parent, templates.Debris));
  templates.Tuck = BuildPiece(scene, *Piece(TrackPieceKind::Prefab_Tuck), parent, templates.Debris);
  templates.StartLine = BuildPiece(scene, *Piece(TrackPieceKind::StartLine), parent, templates.Debris);
  templates.EndLine = BuildPiece(scene, *Piece(TrackPieceKind::EndLine), parent, templates.Debris);
  templates.EndPoint = BuildPiece(scene, *Piece(TrackPieceKind::Map_EndPoint), parent, templates.Debris);
  return templates;
}

void SegmentTemplates::AssignTo(MapManager& manager, engine::Scene& scene, const engine::Vector3& start) const {
  engine::GameObject* startPoint = scene.CreateGameObject("MapStartPoint");
  startPoint->GetTransform().SetPosition(start);
  // A null parent keeps the copy out from under the inactive template root.
  engine::GameObject* startLine = scene.Instantiate(*StartLine, nullptr);
  startLine->GetTransform().SetPosition(start);
  engine::GameObject* endPoint = scene.Instantiate(*EndPoint, nullptr);
  endPoint->GetTransform().SetPosition(start);
  engine::GameObject* endLine = scene.Instantiate(*EndLine, &endPoint->GetTransform());
  // Zero relative to its parent, so the line sits exactly on the end point, which itself begins at
  // start.
  endLine->GetTransform().SetLocalPosition(engine::Vector3(0.0f));
  manager.MapStartPoint = &startPoint->GetTransform();
  manager.StartLine = &startLine->GetTransform();
  manager.EndLine = &endLine->GetTransform();
  manager.Map_EndPoint = endPoint;
  // The boundary piece and the segments are passed on as the inactive templates themselves, unlike
  // the copies above.
  manager.Prefab_Tuck = Tuck;
  manager.Map_Prefabs = Segments;
}

}  // namespace Korvane
