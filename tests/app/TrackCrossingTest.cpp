// Every shipped stage crossed in the real scene with each of its offered forms: wherever the racer
// is, it is inside the terrain volume of the piece under it (so never on a roof or on top of
// anything that is not the driving surface), its terrain is that piece's, and whatever it rests on
// is ground tagged "Land".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Bot.h"
#include "HeadlessRunner.h"
#include "data/GameEnums.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "race/PlayerController.h"
#include "race/RacerPhysics.h"
#include "race/SegmentData.h"
#include "support/TempPrefs.h"

using namespace Korvane;
using engine::Vector3;

namespace {

constexpr std::array<const char*, 6> kTerrainTags = {"ROAD", "PATHWAY", "OFFROAD", "SNOW", "WATER", "STAIR"};
// A racer takes a volume's terrain when its box (2 m long) first touches it: its centre is up to
// this far into the volume by then.
constexpr float kEntryGrace = 1.5f;
constexpr float kBoxReach = 1.05f;
constexpr float kSliver = 4.0f;
constexpr float kFacesUp = 0.7f;
// The racer's box is 1 m tall: resting on a surface puts the surface this far below its centre.
constexpr float kRestingDepth = 0.5f + 0.25f;

// The three forms of a stage, from the shipped stage table.
std::array<int, 3> OfferedForms(int stage) {
  std::ifstream in(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables" / "Table_Map_Wave.tsv");
  std::vector<std::string> header;
  std::string line;
  std::getline(in, line);  // the type line
  std::getline(in, line);
  std::stringstream keys(line);
  for (std::string key; std::getline(keys, key, '\t');) header.push_back(key);
  const auto column = [&](const std::string& key) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), key) - header.begin());
  };
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() < header.size() || std::stoi(cells[column("WAVE")]) != stage) continue;
    return {std::stoi(cells[column("SELECTED_TYPE_LEFT")]), std::stoi(cells[column("SELECTED_TYPE_CENTER")]),
            std::stoi(cells[column("SELECTED_TYPE_RIGHT")])};
  }
  ADD_FAILURE() << "stage " << stage << " is not in the stage table";
  return {0, 0, 0};
}

struct TerrainVolume {
  const engine::Transform* transform;
  Vector3 center, half;
  float z0;
  MapEventType terrain;
  bool Contains(const Vector3& world) const {
    const Vector3 local = transform->InverseTransformPoint(world) - center;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
  }
};

// Watches the player's racer frame by frame and writes down what is wrong where.
class CrossingWatch {
 public:
  std::vector<std::string> faults;
  float furthest = 0.0f;

  void operator()(engine::Engine& engine, const GameSceneRefs& refs) {
    const PlayerController* player = refs.player.Get();
    if (!player) return;
    if (volumes_.empty()) Read(engine);
    const Vector3 p = player->GetTransform().Position();
    furthest = std::max(furthest, p.z);
    if (p.z < firstZ_ + kEntryGrace) return;  // the start apron has no terrain of its own
    const TerrainVolume* inside = nullptr;
    // The racer's box reaches 1 m ahead of its centre: what it touches there it may have entered.
    const TerrainVolume* ahead = nullptr;
    for (const TerrainVolume& v : volumes_) {
      if (v.Contains(p) && (!inside || v.z0 > inside->z0)) inside = &v;
      if (v.Contains(p + Vector3(0, 0, kBoxReach)) && (!ahead || v.z0 > ahead->z0)) ahead = &v;
    }
    // A helicopter flies over everything at its ceiling, roofs included.
    const bool flying = player->CurrentIndex == static_cast<int>(TransformerType::HELICOPTER);
    if (!inside && !flying) {
      // Neighbouring volumes of a piece can leave a sliver between them; a racer outside all of
      // them for longer than that is on something else (a roof, a block).
      if (!outsideFrom_) outsideFrom_ = p;
      if (p.z - outsideFrom_->z > kSliver)
        Fault(fmt::format("from z {:.1f}, y {:.1f} ({}): inside no terrain volume, so off the driving surface",
                          outsideFrom_->z, outsideFrom_->y, FormName(player->CurrentIndex)));
      return;
    }
    outsideFrom_.reset();
    if (!inside) return;
    if (p.z - inside->z0 > kEntryGrace && inside->terrain != player->LandMapType &&
               !(ahead && ahead->terrain == player->LandMapType)) {
      Fault(fmt::format("at z {:.1f}, y {:.1f} ({}): terrain {} where the piece is {}", p.z, p.y,
                        FormName(player->CurrentIndex), static_cast<int>(player->LandMapType),
                        static_cast<int>(inside->terrain)));
    }
    engine::RaycastHit hit;
    const std::uint32_t mask = engine::PhysicsWorld::kAllLayers & ~(1u << kRacerLayer) & ~(1u << kDebrisLayer);
    // Resting means lying on a surface that faces up; a leaning wall face a racer is pressed
    // against lies under its centre too.
    if (engine.Get<engine::PhysicsWorld>().Raycast(p, {0, -1, 0}, kRestingDepth, &hit, mask) && hit.collider &&
        hit.normal.y > kFacesUp && !hit.collider->GetGameObject().CompareTag("Land"))
      Fault(fmt::format("at z {:.1f}, y {:.1f} ({}): resting on \"{}\", which is not ground", p.z, p.y,
                        FormName(player->CurrentIndex), hit.collider->GetGameObject().Name()));
  }

 private:
  void Read(engine::Engine& engine) {
    firstZ_ = 1e9f;
    for (const char* tag : kTerrainTags)
      for (engine::GameObject* object : engine.GetScene().FindGameObjectsWithTag(tag)) {
        if (!object->ActiveInHierarchy()) continue;
        const auto* box = object->GetComponent<engine::BoxCollider>();
        if (!box || !box->IsTrigger()) continue;
        const engine::Transform& t = object->GetTransform();
        const Vector3 worldCenter = t.TransformPoint(box->Center());
        const float depth = std::abs(box->Size().z * t.LossyScale().z);
        TerrainVolume v{&t, box->Center(), box->Size() * 0.5f, worldCenter.z - depth * 0.5f,
                        *RacerPhysics::TerrainOfTag(tag)};
        firstZ_ = std::min(firstZ_, v.z0);
        volumes_.push_back(v);
      }
  }
  void Fault(std::string what) {
    // The first few places tell the story; a racer stuck on a roof would repeat it every frame.
    if (faults.size() < 6 && (faults.empty() || faults.back().substr(0, 14) != what.substr(0, 14)))
      faults.push_back(std::move(what));
  }
  std::vector<TerrainVolume> volumes_;
  float firstZ_ = 0.0f;
  std::optional<Vector3> outsideFrom_;
};

class TrackCrossing : public ::testing::TestWithParam<int> {};

TEST_P(TrackCrossing, EachOfferedFormRidesOnlyTheDrivingSurfaceWithThePiecesTerrain) {
  const int stage = GetParam();
  for (int form : OfferedForms(stage)) {
    SCOPED_TRACE(fmt::format("stage {}, holding {}", stage, FormName(form)));
    TempPrefs prefs("korvane-crossing", fmt::format("{}-{}", stage, form));
    CrossingWatch watch;
    HeadlessOptions options;
    options.assetsDir = KORVANE_ASSETS_DIR;
    options.prefsPath = prefs.path;
    options.stage = stage;
    options.strategy = BotStrategy::HoldForm;
    options.heldForm = form;
    // Long enough for the slowest form; the computer racers' times are not needed.
    options.runOut = 600.0;
    options.onRacingFrame = [&watch](engine::Engine& engine, const GameSceneRefs& refs) { watch(engine, refs); };
    const RaceResult race = RunHeadless(options).races.at(0);
    EXPECT_TRUE(race.finishTime.has_value()) << "the racer got no further than z " << watch.furthest << ": "
                                             << DescribeRace(1, race);
    for (const std::string& fault : watch.faults) ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, TrackCrossing, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace
