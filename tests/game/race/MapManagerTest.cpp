/*
 * Lays tracks from lists of segment kinds and checks the resulting pieces, their positions, the
 * measured distance, the run flag and the logged errors. The fixture makes one template for each
 * kind, with a pivot that differs per kind, so a piece laid in the wrong place or order shows up
 * in the sums. Build stores a single list and asks for stage 0; tests that need another stage fill
 * the table themselves. The map is shared by successive builds in a test, so its run flag and its
 * old pieces carry over from one to the next. Old pieces go at the end of a frame, so a step must
 * pass before their removal can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "race/MapElement.h"
#include "race/MapManager.h"

using namespace Korvane;
using engine::Vector3;

namespace {

// Segment kind k is 10 + k long and climbs k / 10 (so every pivot differs); the boundary piece is "Tuck".
Vector3 PivotOf(int kind) { return {0.0f, static_cast<float>(kind) / 10.0f, 10.0f + static_cast<float>(kind)}; }

struct MapManagerTest : ::testing::Test {
  engine::Engine engine;
  engine::Scene& scene = engine.GetScene();
  TableManager* tables = nullptr;
  MapManager* map = nullptr;
  engine::GameObject* endPoint = nullptr;

  const Vector3 kStart{1.0f, 2.0f, 3.0f};
  // The two line offsets are non-zero and different, so a distance that ignored either line would
  // come out wrong: an empty track measures 3 + 0.5 - 1.5 = 2.
  const float kStartLineZ = 1.5f;
  const float kEndLineOffset = 0.5f;

  void SetUp() override {
    const TableAssets assets = LoadTableAssets(std::filesystem::path(KORVANE_ASSETS_DIR) / "tables");
    scene.Load([&](engine::Scene& s) {
      tables = s.CreateGameObject("TableManager")->AddComponent<TableManager>();
      assets.AssignTo(*tables);

      engine::GameObject* root = s.CreateGameObject("Templates");
      // The templates hang under an inactive root, which keeps them out of the running scene while
      // their copies, parented to the manager, can be active.
      root->SetActive(false);
      engine::GameObject* manager = s.CreateGameObject("MapManager");
      // Off the origin: pieces go to world positions, not to local ones.
      manager->GetTransform().SetPosition({-7.0f, 1.0f, 0.0f});
      map = manager->AddComponent<MapManager>();
      for (int kind = 0; kind < kMapObjectTypeCount; ++kind) {
        engine::GameObject* segment = s.CreateGameObject("Seg" + std::to_string(kind));
        segment->GetTransform().SetParent(&root->GetTransform(), false);
        engine::GameObject* pivot = s.CreateGameObject("EndPoint");
        pivot->GetTransform().SetParent(&segment->GetTransform(), false);
        pivot->GetTransform().SetLocalPosition(PivotOf(kind));
        segment->AddComponent<MapElement>()->MapEndPointPivot = &pivot->GetTransform();
        map->Map_Prefabs.emplace_back(segment);
      }
      // The boundary template has no MapElement and so no pivot: it takes up no length and the
      // next segment starts where it stands.
      engine::GameObject* tuck = s.CreateGameObject("Tuck");
      tuck->GetTransform().SetParent(&root->GetTransform(), false);
      map->Prefab_Tuck = tuck;

      engine::GameObject* start = s.CreateGameObject("MapStartPoint");
      start->GetTransform().SetPosition(kStart);
      map->MapStartPoint = &start->GetTransform();
      engine::GameObject* startLine = s.CreateGameObject("StartLine");
      startLine->GetTransform().SetPosition({0.0f, 0.0f, kStartLineZ});
      map->StartLine = &startLine->GetTransform();
      endPoint = s.CreateGameObject("EndPoint");
      engine::GameObject* endLine = s.CreateGameObject("EndLine");
      // The end line is a child of the end object, so moving that object to the last pivot carries
      // the line along, 0.5 further down the track.
      endLine->GetTransform().SetParent(&endPoint->GetTransform(), false);
      endLine->GetTransform().SetLocalPosition({0.0f, 0.0f, kEndLineOffset});
      map->EndLine = &endLine->GetTransform();
      map->Map_EndPoint = endPoint;
    });
  }

  void Build(const std::vector<int32_t>& order) {
    tables->WaveMapIndexList = {order};
    map->OnMapCreateAndSetting(0);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& piece : map->CreatedMapList) {
      std::string name = piece->Name();
      // A copy is named after its template plus a suffix, so "Seg1(Clone)" becomes "Seg1". Without
      // the suffix find gives npos and the whole name is kept.
      names.push_back(name.substr(0, name.find("(Clone)")));
    }
    return names;
  }
};

TEST_F(MapManagerTest, RunKindsAreOffRoadSnowAndTheirObstacleSegments) {
  for (int kind = 0; kind < kMapObjectTypeCount; ++kind) {
    const bool expected = kind == 1 || kind == 2 || kind >= 19;
    EXPECT_EQ(MapManager::IsRunKind(kind), expected) << kind;
  }
}

TEST_F(MapManagerTest, BoundaryPiecesGoAroundOffRoadAndSnowRuns) {
  struct Case {
    std::vector<int32_t> order;
    bool tuckBefore;
    std::vector<std::string> pieces;
    bool tuckAfter;
  };
  // A run gets a boundary piece in front unless the flag says one is already open, and another
  // behind each of its segments. For {18, 19}, kind 18 is plain, 19 opens a run and closes with a
  // piece, and the flag stays true because the track ends inside the run.
  const Case cases[] = {
      {{0, 1, 1, 0}, false, {"Seg0", "Tuck", "Seg1", "Tuck", "Seg1", "Tuck", "Seg0"}, false},
      {{2, 19, 24, 0}, false, {"Tuck", "Seg2", "Tuck", "Seg19", "Tuck", "Seg24", "Tuck", "Seg0"}, false},
      {{18, 19}, false, {"Seg18", "Tuck", "Seg19", "Tuck"}, true},
      {{1, 0, 22}, false, {"Tuck", "Seg1", "Tuck", "Seg0", "Tuck", "Seg22", "Tuck"}, true},
      // The flag left by the previous track: a run at the start gets no piece in front of it.
      {{1, 0}, true, {"Seg1", "Tuck", "Seg0"}, false},
      {{0, 2}, true, {"Seg0", "Tuck", "Seg2", "Tuck"}, true},
      {{}, true, {}, true},
  };
  for (const Case& c : cases) {
    // The flag outlives a build, so each case sets it; otherwise the result would depend on the
    // case before.
    map->IsTuckSetting = c.tuckBefore;
    Build(c.order);
    EXPECT_EQ(Names(), c.pieces) << ::testing::PrintToString(c.order);
    EXPECT_EQ(map->IsTuckSetting, c.tuckAfter) << ::testing::PrintToString(c.order);
  }
}

TEST_F(MapManagerTest, SegmentsFollowEachOthersPivotsFromTheStartPoint) {
  const std::vector<int32_t> order = {0, 7, 1, 12, 1, 3};
  Build(order);
  // The expected position is summed independently of the map. The pivots of these six kinds add up
  // to 2.4 in height and 84 in length, so the end object lands at (1, 4.4, 87) and the distance is
  // 87 + 0.5 - 1.5 = 86.
  Vector3 next = kStart;
  std::size_t piece = 0;
  bool inRun = false;
  for (int32_t kind : order) {
    const bool run = MapManager::IsRunKind(kind);
    // The piece in front of a run shares its position with the run's first segment, so next does
    // not move here.
    if (run && !inRun) {
      EXPECT_EQ(map->CreatedMapList[piece++]->GetTransform().Position(), next) << "leading tuck";
    }
    inRun = run;
    const engine::GameObject& segment = *map->CreatedMapList[piece++];
    EXPECT_EQ(segment.GetTransform().Position(), next) << segment.Name();
    EXPECT_EQ(segment.GetTransform().GetParent(), &map->GetTransform()) << "a child of the manager";
    next += PivotOf(kind);
    EXPECT_NEAR(glm::distance(segment.GetComponent<MapElement>()->GetEndPoint(), next), 0.0f, 1e-4f);
    if (run) {
      EXPECT_EQ(map->CreatedMapList[piece++]->GetTransform().Position(), segment.GetComponent<MapElement>()->GetEndPoint());
    }
  }
  EXPECT_EQ(piece, map->CreatedMapList.size());
  EXPECT_NEAR(glm::distance(endPoint->GetTransform().Position(), next), 0.0f, 1e-4f) << "the end object behind the last";
  EXPECT_NEAR(map->TotalDistance, next.z + kEndLineOffset - kStartLineZ, 1e-4f);
}

TEST_F(MapManagerTest, EmptyTrackPutsTheEndAtTheStartAndStillMeasuresTheLines) {
  Build({});
  EXPECT_TRUE(map->CreatedMapList.empty());
  EXPECT_EQ(endPoint->GetTransform().Position(), kStart);
  EXPECT_FLOAT_EQ(map->TotalDistance, kStart.z + kEndLineOffset - kStartLineZ);
}

TEST_F(MapManagerTest, ARebuildReplacesThePreviousTrackAndCarriesTheRunFlag) {
  Build({0, 1});
  // A copy of the handles is needed because the rebuild refills CreatedMapList; these handles turn
  // false once their pieces are destroyed.
  const auto first = map->CreatedMapList;
  ASSERT_EQ(first.size(), 4u);
  engine.Step(0.02f);
  for (const auto& piece : first) EXPECT_TRUE(piece) << "the first track stands until it is replaced";

  // Stage 1 takes the second list. The first track ended in a run, so the flag is still set and
  // the snow segment gets no piece in front.
  tables->WaveMapIndexList = {{0, 1}, {2, 0}};
  map->OnMapCreateAndSetting(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Seg2", "Tuck", "Seg0"})) << "no boundary piece in front of the snow";
  for (const auto& piece : first) EXPECT_TRUE(piece) << "removed at the end of the frame, not at once";
  engine.Step(0.02f);
  for (const auto& piece : first) EXPECT_FALSE(piece);
  for (const auto& piece : map->CreatedMapList) EXPECT_TRUE(piece);
  EXPECT_EQ(map->GetTransform().ChildCount(), 3u);
  // Kinds 2 and 0 are 12 and 10 long, which gives 3 + 12 + 10 + 0.5 - 1.5 = 24.
  EXPECT_FLOAT_EQ(map->TotalDistance, kStart.z + 12.0f + 10.0f + kEndLineOffset - kStartLineZ);
}

TEST_F(MapManagerTest, StageWithoutATrackListLaysNothingAndSaysSo) {
  Build({0, 0});
  engine.Step(0.02f);
  tables->WaveMapIndexList = {{0, 0}};  // a later stage's track failed to parse: the list stops short
  // With one list in the table, 1 is the first index past the end and -1 lies below the start, so
  // both bounds are tried.
  for (int wave : {1, -1}) {
    engine::LogCapture log;
    map->OnMapCreateAndSetting(wave);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MapManager: stage " + std::to_string(wave) +
                                                      " has no track (WaveMapIndexList has 1 entries); the track is left empty"}));
    EXPECT_TRUE(map->CreatedMapList.empty());
    EXPECT_EQ(endPoint->GetTransform().Position(), kStart);
  }
  engine.Step(0.02f);
  EXPECT_EQ(map->GetTransform().ChildCount(), 0u) << "the old track is gone";
}

TEST_F(MapManagerTest, EntriesWithoutATemplateAreSkippedWithoutTouchingTheRunFlag) {
  // Slot 4 is in range but empty, while 25 and -3 are out of range on either side: three ways for
  // an entry to have no template. The messages count entries from 1.
  map->Map_Prefabs[4].Reset();
  engine::LogCapture log;
  Build({1, 25, -3, 4, 1});
  // The skipped entries leave the run open. Had they cleared the flag, the second Seg1 would get
  // one more Tuck in front of it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Tuck", "Seg1", "Tuck", "Seg1", "Tuck"}));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "MapManager: stage 0 entry 2 is segment kind 25, which has no template; skipped",
                              "MapManager: stage 0 entry 3 is segment kind -3, which has no template; skipped",
                              "MapManager: stage 0 entry 4 is segment kind 4, which has no template; skipped",
                          }));
  EXPECT_NEAR(glm::distance(endPoint->GetTransform().Position(), kStart + 2.0f * PivotOf(1)), 0.0f, 1e-4f);
}

TEST_F(MapManagerTest, MissingReferencesLeaveTheTrackAsItWas) {
  Build({0});
  map->EndLine.Reset();
  map->StartLine.Reset();
  engine::LogCapture log;
  Build({0, 0, 0});
  // One message names both missing references, in a fixed order that does not follow the order of
  // the resets above.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MapManager: StartLine, EndLine not set; the track is not built"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Seg0"}));
}

TEST_F(MapManagerTest, SegmentWithoutAPivotIsOverlappedByTheNextAndLogged) {
  engine::GameObject* bare = scene.CreateGameObject("Bare");
  bare->SetActive(false);
  map->Map_Prefabs[3] = bare;
  engine::LogCapture log;
  Build({3, 0});
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"MapManager: segment template Bare has no MapElement end pivot; the next piece overlaps it"}));
  ASSERT_EQ(map->CreatedMapList.size(), 2u);
  // With no pivot to move on to, the position stays where the bare segment was put, so the second
  // piece lands on the start point too.
  EXPECT_EQ(map->CreatedMapList[1]->GetTransform().Position(), kStart);
}

}  // namespace
