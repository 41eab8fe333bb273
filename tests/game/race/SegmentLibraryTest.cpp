/*
 * Exercises the track pieces along their whole path: JSON text is parsed into SegmentData, a
 * folder of such files becomes a SegmentLibrary, and the library builds scene objects that a
 * MapManager chains into stages. The first tests read the shipped folder and compare its content
 * and the built objects with fixed expectations. The later ones feed in broken text or a damaged
 * copy of the folder and compare the reported errors. Load throws on a folder with problems, while
 * Read collects them in a vector and still returns what it could use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/BoxLook.h"
#include "race/MapElement.h"
#include "race/ObjectExplosion.h"
#include "race/ObstacleController.h"
#include "race/SegmentData.h"
#include "race/SegmentLibrary.h"
#include "TrackScene.h"

using namespace Korvane;
using Korvane::tracktest::ShippedSegments;
using Korvane::tracktest::TrackScene;
namespace fs = std::filesystem;

namespace {

// Pins the shipped data to one row per segment kind, so an edit to a JSON file that changes a
// terrain, a wall, an obstacle, a jump or a height shows up here. Terrains are compared as whole
// sets: STAIR_DOWN has to hold both STAIR and ROAD, and an extra terrain fails as much as a lost
// one.
TEST(SegmentLibrary, ShippedSegmentsHoldWhatTheirKindPromises) {
  const SegmentLibrary library = SegmentLibrary::Load(ShippedSegments());
  ASSERT_TRUE(library.Complete());
  using T = MapEventType;
  struct Case {
    MapObjectType kind;
    std::set<MapEventType> terrains;
    bool wall, obstacle, jump;
    // Height of the end pivot over the start of the segment, in metres. STAIR_UP with 5 expects
    // the next segment to attach at (0, 5, 50), and WALL_DOWN with -8 at (0, -8, 50).
    float rise;
  };
  const Case cases[] = {
      {MapObjectType::ROAD, {T::ROAD}, false, false, false, 0},
      {MapObjectType::OFFROAD, {T::OFFROAD}, false, false, false, 0},
      {MapObjectType::SNOW, {T::SNOW}, false, false, false, 0},
      {MapObjectType::WATER, {T::WATER}, false, false, false, 0},
      {MapObjectType::PATHWAY_1, {T::PATHWAY}, false, false, false, 0},
      {MapObjectType::PATHWAY_2, {T::PATHWAY}, false, false, false, 0},
      {MapObjectType::JUMP_ROAD, {T::ROAD}, false, false, true, 0},
      {MapObjectType::STAIR_UP, {T::STAIR}, false, false, false, 5},
      {MapObjectType::STAIR_DOWN, {T::STAIR, T::ROAD}, false, false, false, -5},
      {MapObjectType::WALL_UP, {T::ROAD}, true, false, false, 8},
      {MapObjectType::WALL_DOWN, {T::ROAD}, true, false, false, -8},
      {MapObjectType::TRAIN, {T::ROAD}, false, false, false, 0},
      {MapObjectType::TRAIN_BRIDGE, {T::PATHWAY}, false, false, false, 0},
      {MapObjectType::TRAIN_BRIDGE_OBSTACLE_1, {T::PATHWAY}, false, true, false, 0},
      {MapObjectType::TRAIN_BRIDGE_OBSTACLE_2, {T::PATHWAY}, false, true, false, 0},
      {MapObjectType::TRAIN_BRIDGE_OBSTACLE_3, {T::PATHWAY}, false, true, false, 0},
      {MapObjectType::ROAD_OBSTACLE_1, {T::ROAD}, false, true, false, 0},
      {MapObjectType::ROAD_OBSTACLE_2, {T::ROAD}, false, true, false, 0},
      {MapObjectType::ROAD_OBSTACLE_3, {T::ROAD}, false, true, false, 0},
      {MapObjectType::SNOW_OBSTACLE_1, {T::SNOW}, false, true, false, 0},
      {MapObjectType::SNOW_OBSTACLE_2, {T::SNOW}, false, true, false, 0},
      {MapObjectType::SNOW_OBSTACLE_3, {T::SNOW}, false, true, false, 0},
      {MapObjectType::OFFROAD_OBSTACLE_1, {T::OFFROAD}, false, true, false, 0},
      {MapObjectType::OFFROAD_OBSTACLE_2, {T::OFFROAD}, false, true, false, 0},
      {MapObjectType::OFFROAD_OBSTACLE_3, {T::OFFROAD}, false, true, false, 0},
  };
  // Stops the test when the number of kinds and the number of rows differ, so a newly added kind
  // needs its row in the table.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kMapObjectTypeCount));
  for (const Case& c : cases) {
    const SegmentData* s = library.Segment(c.kind);
    // Fatal, unlike the checks after it, because the pointer is dereferenced from here on.
    ASSERT_NE(s, nullptr);
    const std::string name(SegmentData::SegmentKindName(static_cast<int32_t>(c.kind)));
    EXPECT_EQ(s->KindName, name);
    EXPECT_EQ(s->Terrains(), c.terrains) << name;
    EXPECT_EQ(s->HasWall(), c.wall) << name;
    EXPECT_EQ(s->HasObstacle(), c.obstacle) << name;
    EXPECT_EQ(s->HasJump(), c.jump) << name;
    EXPECT_EQ(s->EndPivot, engine::Vector3(0.0f, c.rise, 50.0f)) << name << ": segments are 50 m long";
  }
}

// The surfaces the renderer draws as more than a colour reach the looks of the built pieces.
TEST(SegmentLibrary, BuiltPiecesCarryTheirSurfaces) {
  // Kept in a local for the whole test, since the table below holds pointers obtained from it.
  const SegmentLibrary library = SegmentLibrary::Load(ShippedSegments());
  struct Case {
    const SegmentData* data;
    std::set<engine::BoxSurface> surfaces;
  };
  using S = engine::BoxSurface;
  const Case cases[] = {
      {library.Segment(MapObjectType::WATER), {S::Plain, S::Water}},
      {library.Segment(MapObjectType::TRAIN_BRIDGE), {S::Plain, S::Water}},
      {library.Segment(MapObjectType::ROAD), {S::Plain}},
      {library.Piece(TrackPieceKind::StartLine), {S::Plain, S::Checker}},
      {library.Piece(TrackPieceKind::EndLine), {S::Checker}},
  };
  engine::Engine engine;
  for (const Case& c : cases) {
    ASSERT_NE(c.data, nullptr);
    engine::GameObject* piece = SegmentLibrary::BuildPiece(engine.GetScene(), *c.data, nullptr, {});
    // A set, so repeats collapse: a bridge with many plain boxes and a single water box still
    // gives {Plain, Water}. The comparison then catches a surface that got lost on the way to the
    // BoxLook as well as one that should not be there.
    std::set<engine::BoxSurface> seen;
    for (const engine::BoxLook* look : piece->GetComponentsInChildren<engine::BoxLook>(true)) seen.insert(look->Surface);
    EXPECT_EQ(seen, c.surfaces) << c.data->KindName;
  }
}

// Templates are only patterns to copy from, so they must be complete yet take no part in the
// running world. The ray near the end checks the second half: it falls from 20 m up at z = 25, the
// middle of a 50 m segment standing at the origin, and must hit neither a solid box nor a trigger.
TEST(SegmentLibrary, TemplatesAreInactiveAndWiredUp) {
  engine::Engine engine;
  // The library is a temporary and is gone after this statement, so everything below inspects
  // templates that have to stand on their own.
  const SegmentTemplates tpl = SegmentLibrary::Load(ShippedSegments()).BuildTemplates(engine.GetScene());
  // One tick runs before the checks, so they also cover whatever the engine does with new objects
  // on its first step.
  engine.Step(0.02f);
  EXPECT_FALSE(tpl.Root->ActiveInHierarchy());
  ASSERT_EQ(tpl.Segments.size(), static_cast<std::size_t>(kMapObjectTypeCount));
  for (int kind = 0; kind < kMapObjectTypeCount; ++kind) {
    const engine::GameObject& segment = *tpl.Segments[static_cast<std::size_t>(kind)];
    EXPECT_EQ(segment.Name(), SegmentData::SegmentKindName(kind));
    EXPECT_EQ(segment.GetTransform().GetParent(), &tpl.Root->GetTransform());
    const auto* element = segment.GetComponent<MapElement>();
    ASSERT_NE(element, nullptr) << segment.Name();
    // The pivot must belong to this very segment; one shared with another template would put the
    // next segment in the wrong place.
    EXPECT_EQ(element->MapEndPointPivot->GetParent(), &segment.GetTransform());
    for (auto* obstacle : segment.GetComponentsInChildren<ObstacleController>(true)) {
      EXPECT_EQ(obstacle->GetGameObject().Tag(), "Obstacle");
      EXPECT_EQ(obstacle->Prefab_ExplosionObj, tpl.Debris);
      EXPECT_TRUE(obstacle->GetGameObject().GetComponent<engine::BoxCollider>()->IsTrigger());
    }
    // Kinds 13 to 24 are the obstacle kinds, starting with TRAIN_BRIDGE_OBSTACLE_1 in the order of
    // the first test's table. The count is needed besides the loop above, which checks nothing
    // when a segment has no obstacles at all.
    EXPECT_EQ(segment.GetComponentsInChildren<ObstacleController>(true).size(), kind >= 13 ? 3u : 0u) << segment.Name();
  }
  // Nothing of the templates is in the physics world.
  EXPECT_FALSE(engine.Get<engine::PhysicsWorld>().Raycast({0, 20, 25}, {0, -1, 0}, 100.0f, nullptr,
                                                            engine::PhysicsWorld::kAllLayers, true));

  const auto* explosion = tpl.Debris->GetComponent<ObjectExplosion>();
  ASSERT_NE(explosion, nullptr);
  EXPECT_EQ(explosion->ParticleObjects.size(), 8u);
  ASSERT_TRUE(explosion->ExplosionEffect);
  // Asks for the effect's own flag rather than its state in the hierarchy, where an inactive
  // parent would be enough to make the check pass.
  EXPECT_FALSE(explosion->ExplosionEffect->ActiveSelf());
  EXPECT_GT(explosion->TestPowerZ, 0.0f);

  // Slot 0 is ROAD. Its ground is looked up by box name, so renaming that box in the JSON file
  // breaks this test.
  const engine::Transform* groundTransform = tpl.Segments[0]->GetTransform().Find("Ground");
  ASSERT_NE(groundTransform, nullptr);
  const engine::GameObject* ground = &groundTransform->GetGameObject();
  EXPECT_EQ(ground->Tag(), "Land");
  ASSERT_NE(ground->GetComponent<engine::BoxLook>(), nullptr);
  // 12 m wide, 1 m thick and as long as the 50 m segment, so the ground leaves no gap before the
  // next one.
  EXPECT_EQ(ground->GetComponent<engine::BoxLook>()->Size, engine::Vector3(12, 1, 50));
}

TEST(SegmentLibrary, TrackObjectsAreHandedToTheManager) {
  TrackScene t;
  MapManager& map = *t.map;
  ASSERT_TRUE(map.MapStartPoint && map.StartLine && map.EndLine && map.Map_EndPoint && map.Prefab_Tuck);
  // Both lists are indexed by kind, so the order has to match as well as the content.
  EXPECT_EQ(map.Map_Prefabs, t.templates.Segments);
  EXPECT_EQ(map.EndLine->GetParent(), &map.Map_EndPoint->GetTransform()) << "the end line moves with the end object";
  EXPECT_EQ(map.EndLine->GetGameObject().GetComponentInChildren<engine::BoxCollider>()->GetGameObject().Tag(), "EndLine");
  EXPECT_TRUE(map.Map_EndPoint->ActiveInHierarchy());
}

// Builds the stages one after another on the same MapManager, so it also shows that a new stage
// replaces the one before it: segments left over from stage 1 would spoil the count for stage 2.
TEST(SegmentLibrary, EveryShippedStageBuilds) {
  TrackScene t;
  ASSERT_EQ(t.tables->WaveMapIndexList.size(), 30u);
  for (std::size_t wave = 0; wave < t.tables->WaveMapIndexList.size(); ++wave) {
    const auto& order = t.tables->WaveMapIndexList[wave];
    // Created anew for each stage, before the build, so an error is reported under the stage that
    // logged it.
    engine::LogCapture log;
    t.map->OnMapCreateAndSetting(static_cast<int>(wave));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{}) << "stage " << wave + 1;
    // Only objects with a MapElement count as segments, because the list may hold other track
    // objects too.
    std::size_t segments = 0;
    for (const auto& piece : t.map->CreatedMapList)
      if (piece->GetComponent<MapElement>()) ++segments;
    EXPECT_EQ(segments, order.size()) << "stage " << wave + 1;
    // Follows from the 50 m segment length: an order of 10 kinds must give 500 m.
    EXPECT_FLOAT_EQ(t.map->TotalDistance, 50.0f * static_cast<float>(order.size())) << "stage " << wave + 1;
    // The rises of a stage have to cancel out, for example STAIR_UP with +5 against STAIR_DOWN
    // with -5. The tolerance allows for rounding in the summed positions.
    EXPECT_NEAR(t.map->Map_EndPoint->GetTransform().Position().y, 0.0f, 1e-3f) << "stage " << wave + 1 << " ends at ground level";
    t.engine.Step(0.02f);
  }
}

// ---- bad data ----

TEST(SegmentData, BadFilesNameTheFileLineAndField) {
  const std::string head = "{\n\"kind\": \"ROAD\",\n\"endPivot\": [0, 0, 50],\n\"boxes\": [\n";
  // A valid terrain trigger, which a segment must have. With it in place, the box added after it
  // is the only thing wrong with the text.
  const std::string zone = R"({"name": "Zone", "size": [12, 30, 50], "position": [0, 15, 25], "collider": "trigger", "tag": "ROAD"})";
  const auto withBox = [&](const std::string& box) { return head + zone + ",\n" + box + "\n]}"; };
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {withBox(R"({"name": "G", "size": [12, 1], "position": [0, 0, 0]})"), "bad.json:6: boxes[1].size: needs three numbers [x, y, z], got 2"},
      {withBox(R"({"name": "G", "size": [12, 0, 1], "position": [0, 0, 0]})"), "bad.json:6: boxes[1].size: every extent must be above 0"},
      {withBox(R"({"name": "G", "size": [1, 1, 1]})"), "bad.json:6: boxes[1]: missing \"position\""},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "colour": "#FFFFFF"})"),
       "bad.json:6: boxes[1].colour: unknown key \"colour\" (known: name, size, position, rotation, center, color, surface, "
       "collider, tag, active, layer, mass, children)"},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "collider": "trigger", "tag": "Snow"})"),
       "bad.json:6: boxes[1].tag: \"Snow\" is not a tag the racers know (one of Untagged, Land, EndLine, ROAD, PATHWAY, OFFROAD, "
       "SNOW, WATER, STAIR, FlyingZone, Altitude, Obstacle, Obstacle_DontDestroy)"},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "tag": "SNOW"})"),
       "bad.json:6: boxes[1].collider: a \"SNOW\" box must be a trigger: racers pass through it"},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "collider": "trigger", "tag": "Land"})"),
       "bad.json:6: boxes[1].collider: a \"Land\" box must be solid: racers stand on it"},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "collider": "soild"})"),
       "bad.json:6: boxes[1].collider: \"soild\" is not one of \"solid\", \"trigger\", \"none\""},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "color": "red"})"),
       "bad.json:6: boxes[1].color: \"red\" is not a colour: write \"#RRGGBB\""},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "color": "#FFFFFF", "surface": "lava"})"),
       "bad.json:6: boxes[1].surface: \"lava\" is not one of \"water\", \"checker\""},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "surface": "water"})"),
       "bad.json:6: boxes[1].surface: a box with a surface needs a colour to be drawn"},
      {withBox(R"({"name": "G", "size": [1, 1, 1], "position": [0, 0, 0], "mass": 1})"),
       "bad.json:6: boxes[1].mass: only debris pieces have a body of their own; track pieces stand still"},
      {withBox(R"({"name": "Zone", "size": [1, 1, 1], "position": [0, 0, 0]})"),
       "bad.json:6: boxes[1].name: a box beside it is already named \"Zone\""},
      {withBox(R"({"name": "G", "size": [1, "x", 1], "position": [0, 0, 0]})"),
       "bad.json:6: field \"boxes[1].size[1]\": expected a number, got \"x\""},
      {withBox("{\"name\": \"G\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"children\": [\n"
               "{\"name\": \"C\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"layer\": 40}]}"),
       "bad.json:7: boxes[1].children[0].layer: 40 is not a physics layer (0 to 31)"},
      {"{\"kind\": \"ROADS\", \"boxes\": []}",
       "bad.json:1: kind: \"ROADS\" is neither a segment kind (ROAD ... OFFROAD_OBSTACLE_3) nor one of Prefab_Tuck, StartLine, "
       "EndLine, Map_EndPoint, Debris"},
      {"{\"kind\": \"ROAD\",\n\"boxes\": [" + zone + "]}", "bad.json:1: a segment needs \"endPivot\": where the next segment attaches"},
      {"{\"kind\": \"ROAD\", \"endPivot\": [0, 0, 0],\n\"boxes\": [" + zone + "]}",
       "bad.json:1: endPivot: the next segment must attach further along +z"},
      {"{\"kind\": \"Prefab_Tuck\", \"endPivot\": [0, 0, 1], \"boxes\": [" + zone + "]}",
       "bad.json:1: endPivot: only segments have an end pivot, not Prefab_Tuck"},
      {"{\"kind\": \"ROAD\", \"endPivot\": [0, 0, 50],\n\"boxes\": [\n{\"name\": \"G\", \"size\": [1, 1, 1], \"position\": [0, 0, 0]}]}",
       "bad.json:2: boxes: a segment needs a terrain volume (a trigger tagged ROAD, PATHWAY, OFFROAD, SNOW, WATER or STAIR)"},
      {"{\"kind\": \"EndLine\", \"boxes\": [{\"name\": \"G\", \"size\": [1, 1, 1], \"position\": [0, 0, 0]}]}",
       "bad.json:1: boxes: the end line needs a trigger tagged \"EndLine\""},
      {"{\"kind\": \"Debris\", \"boxes\": [{\"name\": \"P\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"mass\": 1, \"layer\": 9}],\n"
       "\"explosion\": {\"TestPowerX\": 1, \"effect\": \"Boom\"}}",
       "bad.json:2: explosion.effect: there is no box named \"Boom\""},
      {"{\"kind\": \"Debris\", \"boxes\": [{\"name\": \"P\", \"size\": [1, 1, 1], \"position\": [0, 0, 0], \"mass\": 1}],\n"
       "\"explosion\": {\"TestPowerX\": 1}}",
       "bad.json:1: boxes[0].layer: a loose piece belongs on the debris layer (9)"},
      {"{\"kind\": \"Debris\", \"boxes\": [{\"name\": \"P\", \"size\": [1, 1, 1], \"position\": [0, 0, 0]}],\n"
       "\"explosion\": {\"TestPowerX\": 1}}",
       "bad.json:1: boxes: the debris needs pieces (boxes with a mass)"},
      {"{\"kinds\": \"ROAD\"}", "bad.json:1: kinds: unknown key \"kinds\" (known: kind, description, endPivot, boxes, explosion)"},

      {"{\"kind\": \"ROAD\",\n\"endPivot\": [0, 0, 1e400]}", "bad.json:2: column 20: the number 1e400 is too large"},
      {"{\"kind\": \"ROAD\", \"endPivot\": [0, 0, " + std::string(400, '9') + "]}",
       "bad.json:1: column 37: the number " + std::string(24, '9') + "... (400 characters) is too large"},
      // Boxes inside boxes: a text nested past 64 levels is refused where it gets too deep,
      // before anything walks it.
      {"{\"kind\": \"ROAD\", \"boxes\": " + [] {
         std::string text;
         // The outer brace is level 1 and every round opens two more, so 31 rounds reach level 63
         // after 26 + 31 * 14 = 460 characters. The next "[" at column 461 is level 64, and the
         // "{" at column 462 is the first one too deep.
         for (int i = 0; i < 2000; ++i) text += "[{\"children\": ";
         return text;
       }(),
       "bad.json:1: column 462: nested more than 64 levels deep"},
  };
  for (const Case& c : cases) {
    try {
      SegmentData::Parse(c.text, "bad.json");
      // Reached only when Parse did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.expected;
    } catch (const SegmentDataError& e) {
      EXPECT_EQ(std::string(e.what()), c.expected);
      EXPECT_EQ(e.File(), "bad.json");
    }
  }
  try {
    SegmentData::Parse("{\n\"kind\": \"ROAD\",,\n}", "bad.json");
    ADD_FAILURE() << "accepted broken JSON";
  } catch (const SegmentDataError& e) {
    EXPECT_EQ(e.Line(), 2) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("bad.json:2: column 16: syntax error", 0), 0u) << e.what();
  }
}

// A copy of the shipped pieces that a test may break.
struct PieceFolder {
  // The process id keeps test processes that run at the same time apart. Within one process the
  // path is the same for every PieceFolder, so only one may be alive at a time.
  fs::path dir = fs::temp_directory_path() / ("korvane-segments-" + std::to_string(::getpid()));
  PieceFolder() {
    // Clears what an earlier run with the same process id may have left, which would otherwise
    // make copy_file fail on existing names.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(ShippedSegments())) fs::copy_file(e.path(), dir / e.path().filename());
  }
  ~PieceFolder() { fs::remove_all(dir); }
};

// Read must go on after a bad file and report everything in a fixed order: first the files by
// name, then the missing kinds by index, then the missing Debris piece. The text file adds no
// problem.
TEST(SegmentLibrary, FolderProblemsAreAllListed) {
  PieceFolder folder;
  fs::remove(folder.dir / "07_STAIR_UP.json");
  fs::remove(folder.dir / "Debris.json");
  fs::copy_file(folder.dir / "00_ROAD.json", folder.dir / "99_ROAD_again.json");
  // Cut off before the closing brace, so the error sits at column 21, just past the 20 characters
  // written. The temporary stream closes at the end of the statement, which puts the text on disk
  // before Read opens the file.
  std::ofstream(folder.dir / "05_PATHWAY_2.json") << "{\"kind\": \"PATHWAY_2\"";
  std::ofstream(folder.dir / "notes.txt") << "not a piece";
  std::vector<SegmentDataError> problems;
  const SegmentLibrary library = SegmentLibrary::Read(folder.dir, problems);
  std::vector<std::string> messages;
  for (const auto& p : problems) messages.push_back(fs::path(p.File()).filename().string() + ": " + p.Message());
  ASSERT_EQ(messages.size(), 5u) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages[0].rfind("05_PATHWAY_2.json: column 21: syntax error", 0), 0u) << messages[0];
  EXPECT_EQ(messages[1], "99_ROAD_again.json: kind: ROAD is already defined by 00_ROAD.json");
  // The broken PATHWAY_2 file counts twice: once for its syntax error and once here, because its
  // kind stays without data.
  EXPECT_EQ(messages[2], folder.dir.filename().string() + ": no file for segment kind 5 (PATHWAY_2)");
  EXPECT_EQ(messages[3], folder.dir.filename().string() + ": no file for segment kind 7 (STAIR_UP)");
  EXPECT_EQ(messages[4], folder.dir.filename().string() + ": no file for the Debris piece");
  EXPECT_FALSE(library.Complete());
  // The duplicate does not cost the kind its data: ROAD stays available from the file that came
  // first.
  EXPECT_NE(library.Segment(MapObjectType::ROAD), nullptr);
  EXPECT_THROW(SegmentLibrary::Load(folder.dir), SegmentDataError);
  engine::Engine engine;
  EXPECT_THROW(library.BuildTemplates(engine.GetScene()), std::logic_error);

  std::vector<SegmentDataError> none;
  SegmentLibrary::Read(folder.dir / "missing", none);
  // A folder that does not exist gives this single problem instead of one for each kind.
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].Message(), "not a folder of track pieces");
}

}  // namespace
