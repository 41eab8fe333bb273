/*
 * Feeds small hand-written tables, and finally the shipped ones, to the table manager and checks
 * the lists and queries it derives from them. Load() builds a scene in which the tables are
 * assigned before the manager starts, so its lists are ready when Load() returns. Queries then
 * combine those lists with live state: the stage, levels and rank come from the game manager, the
 * player's booster switch from the UI manager. The per-table managers are reached through
 * Instance() and share their lists with the table manager, which matters when it is destroyed.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

using namespace Korvane;
using NuvixLab::FieldNamingPolicy;
using NuvixLab::ParseType;

namespace {

// Small tables: terrain row i gives form f the power 10 * i + f (stairs: 50 + f), except a few
// zero powers; water's boat is 45.
const char* kTerrain =
    "INDEX\tMAP_NAME\tMAP_INDEX\tHUMAN_MOVE_POWER\tCAR_MOVE_POWER\tBIKE_MOVE_POWER\tOFFROAD_MOVE_POWER\t"
    "SNOW_MOVE_POWER\tWATER_MOVE_POWER\tDESTROYER_MOVE_POWER\tHELICOPTER_MOVE_POWER\tFLYING_MOVE_POWER\n"
    "6\tStair\t5\t50\t51\t52\t53\t54\t55\t56\t57\t58\n"
    "1\tRoad\t0\t0\t1\t2\t3\t4\t5\t6\t7\t8\n"
    "2\tPath\t1\t10\t11\t12\t13\t14\t15\t16\t17\t18\n"
    "3\tOff\t2\t20\t21\t22\t23\t24\t25\t26\t27\t28\n"
    "4\tSnow\t3\t30\t31\t32\t33\t34\t35\t36\t37\t38\n"
    "5\tWater\t4\t40\t41\t42\t43\t44\t45\t46\t47\t48\n";

// The row of type names above the header is optional; other tests pass tables that begin at the
// header. Type 1 appears twice and most types not at all, which the acceleration test relies on.
const char* kForms =
    "int\tstring\tint\tfloat\n"
    "INDEX\tTRANSFORM_NAME\tTRANSFORM_TYPE\tACCEL_POWER\n"
    "1\tHuman\t0\t10\n2\tCar\t1\t30\n3\tCarAgain\t1\t35\n4\tBoat\t5\t15\n";

// The second row is there to show that the settings come from the first: its reward of 1 must not
// turn up.
const char* kConfig =
    R"([{"INDEX":1,"HELICOPTER_FORCE_Y":15,"FLYING_FORCE_Y":10,"FLYING_FORCE_NORMAL_Z":70,"ALTITUDE_LIMIT":11,)"
    R"("PLAYER_TRANSFORM_TIME":0.4,"RESULT_REWARD_FIRST":300,"RESULT_REWARD_SECOND":150,"RESULT_REWARD_THIRD":80},)"
    R"({"INDEX":2,"RESULT_REWARD_FIRST":1}])";

// Level 2 is listed before level 1, so a lookup by level works only if the rows are sorted.
const char* kBooster =
    R"([{"INDEX":2,"LEVEL":2,"PLUS_POWER":8,"RECOVORY_TIME":9,"USING_TIME":3,"PRICE":400},)"
    R"({"INDEX":1,"LEVEL":1,"PLUS_POWER":5,"RECOVORY_TIME":10,"USING_TIME":2,"PRICE":200}])";

const char* kCoolTime =
    R"([{"INDEX":1,"LEVEL":1,"COOLTIME":6,"VISIBLE_TIME":6,"PRICE":100},)"
    R"({"INDEX":2,"LEVEL":2,"COOLTIME":5,"VISIBLE_TIME":5,"PRICE":200}])";

// INDEX counts the rows from 1 in the order given and is independent of the wave: {3, "0/4/6"} in
// first place becomes INDEX 1, WAVE 3. This lets a test list stages out of order without repeating
// a key.
std::string Waves(const std::vector<std::pair<int, std::string>>& rows) {
  std::string text =
      "INDEX\tWAVE\tSELECTED_TYPE_LEFT\tSELECTED_TYPE_CENTER\tSELECTED_TYPE_RIGHT\tAI1_TRANSFORM_TIME_MIN\t"
      "AI1_TRANSFORM_TIME_MAX\tAI1_BOOSTER_DELAY_TIME\tAI2_TRANSFORM_TIME_MIN\tAI2_TRANSFORM_TIME_MAX\t"
      "AI2_BOOSTER_DELAY_TIME\tMAP_TYPE_INDEX_ORDER\n";
  int index = 1;
  for (const auto& [wave, track] : rows)
    text += std::to_string(index++) + "\t" + std::to_string(wave) + "\t1\t2\t0\t1\t2\t3\t1\t2\t3\t" + track + "\n";
  return text;
}

template <class Asset>
std::shared_ptr<Asset> Make(const std::string& text, ParseType type) {
  auto asset = std::make_shared<Asset>();
  asset->Build(text, type, FieldNamingPolicy::NONE);
  return asset;
}

struct TableManagerTest : ::testing::Test {
  engine::Engine engine;
  // These point at components owned by the scene; each Load() sets them to the new ones, so copies
  // kept from an earlier load must not be used.
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  TableManager* tables = nullptr;

  void Load(const std::string& waves = Waves({{3, "0/4/6"}, {1, "1/2"}, {2, "3"}}), const std::string& forms = kForms) {
    engine.GetScene().Load([&](engine::Scene& scene) {
      game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
      ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
      tables = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
      // The assets have to be assigned inside the callback, because the manager reads them at
      // start-up, before Scene::Load() returns.
      tables->Map_Event_TypeAsset = Make<Table_Map_Event_TypeAsset>(kTerrain, ParseType::TAB_DELIMITED);
      tables->TransformAsset = Make<Table_TransformAsset>(forms, ParseType::TAB_DELIMITED);
      tables->ConfigDataAsset = Make<Table_Config_DataAsset>(kConfig, ParseType::JSON);
      tables->Map_WaveAsset = Make<Table_Map_WaveAsset>(waves, ParseType::TAB_DELIMITED);
      tables->Ability_Booster_Asset = Make<Table_Ability_BoosterAsset>(kBooster, ParseType::JSON);
      tables->Ability_CoolTime_Asset = Make<Table_Ability_CoolTimeAsset>(kCoolTime, ParseType::JSON);
    });
  }
};

TEST_F(TableManagerTest, TerrainListIsSortedSoElementIIsTerrainI) {
  Load();
  ASSERT_EQ(tables->MapInfoList.size(), 6u);
  // The terrain with index 5 is the first row of the text, so this holds only after sorting. Index
  // follows MAP_INDEX, which starts at 0, and not INDEX, which starts at 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tables->MapInfoList[static_cast<std::size_t>(i)].Index, i);
  EXPECT_EQ(tables->MapInfoList[2].MapInfoType, MapEventType::OFFROAD);
  EXPECT_EQ(tables->MapInfoList[4].PowerList[5], 45.0f) << "the water row's WATER_MOVE_POWER is entry 5";
}

TEST_F(TableManagerTest, PowerQueries) {
  Load();
  struct Case {
    MapEventType map;
    TransformerType form;
    bool jump;
    bool playerBooster;
    bool aiBooster;
    float player;
    float ai;
  };
  // A jump with FLYING replaces the terrain's power by 70, the FLYING_FORCE_NORMAL_Z of the
  // settings: snow gives 70 instead of 38. The booster's 5 is added afterwards, so a boosted jump
  // on stairs gives 75.
  const Case cases[] = {
      {MapEventType::WATER, TransformerType::WATER, false, false, false, 45, 45},
      {MapEventType::ROAD, TransformerType::CAR, false, true, false, 1 + 5, 1},
      {MapEventType::ROAD, TransformerType::CAR, false, false, true, 1, 1 + 5},
      {MapEventType::ROAD, TransformerType::HUMAN, false, true, true, 0, 0},  // no bonus on a zero power
      {MapEventType::SNOW, TransformerType::FLYING, true, false, false, 70, 70},
      {MapEventType::STAIR, TransformerType::FLYING, true, true, true, 75, 75},
      {MapEventType::STAIR, TransformerType::FLYING, false, false, false, 58, 58},
      {MapEventType::PATHWAY, TransformerType::HELICOPTER, true, false, false, 17, 17},  // only FLYING uses the jump
  };
  for (const Case& c : cases) {
    // The player's booster is read from the UI manager while the AI's is an argument, so each case
    // can switch one on without affecting the other.
    ui->BoosterUseSwitch = c.playerBooster;
    EXPECT_EQ(tables->GetPlayerMaxPower(c.map, c.form, c.jump), c.player)
        << static_cast<int>(c.map) << "/" << static_cast<int>(c.form);
    EXPECT_EQ(tables->GetAI_MaxPower(c.map, c.form, c.jump, c.aiBooster), c.ai)
        << static_cast<int>(c.map) << "/" << static_cast<int>(c.form);
  }
  game->Player_BoosterLevel = 2;
  ui->BoosterUseSwitch = true;
  EXPECT_EQ(tables->GetPlayerMaxPower(MapEventType::ROAD, TransformerType::CAR), 1 + 8) << "the level's bonus";
}

TEST_F(TableManagerTest, StagesAreServedInWaveOrderWithTheirTracks) {
  Load();
  ASSERT_EQ(tables->Map_Wave_List->size(), 3u);
  EXPECT_EQ((*tables->Map_Wave_List)[0].WAVE, 1);
  EXPECT_EQ((*tables->Map_Wave_List)[2].WAVE, 3);
  // The tracks follow the sorted stages, not the rows of the text: wave 3 was passed first, yet
  // its track comes last.
  EXPECT_EQ(tables->WaveMapIndexList,
            (std::vector<std::vector<int32_t>>{{1, 2}, {3}, {0, 4, 6}}));
  EXPECT_EQ(tables->Map_Wave_List, Table_Map_WaveManager::Instance()->GetAllObjects())
      << "the stage list is the manager's own";
  // The stage counter starts at 0, so 1 selects the second stage.
  game->WaveNumber = 1;
  EXPECT_EQ(tables->GetCurrentWaveData().WAVE, 2);
}

// A repeated key stops the table manager's start-up at that table: what it did not fill is
// refused with an error naming the table, never read through a null list.
TEST_F(TableManagerTest, ListsThatAFailedStartUpLeftEmptyAreRefusedNotRead) {
  engine::LogCapture log;
  // Two rows share INDEX 1 in the form table. Start-up ends there, and the stage and ability lists
  // queried below stay unfilled.
  Load(Waves({{1, "0"}}), "INDEX\tTRANSFORM_NAME\tTRANSFORM_TYPE\tACCEL_POWER\n1\tHuman\t0\t10\n1\tCar\t1\t30\n");
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("이미 정의된 ID:1 입니다."), std::string::npos) << log.Errors()[0];
  for (const auto& [name, query] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"Table_Map_Wave", [&] { tables->GetCurrentWaveData(); }},
           {"Table_Ability_Booster", [&] { tables->GetAbility_Booster(); }},
           {"Table_Ability_CoolTime", [&] { tables->GetAbility_CoolTime(); }}}) {
    try {
      query();
      ADD_FAILURE() << name << " was served";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), "TableManager: the table " + name + " was not loaded");
    }
  }
}

TEST_F(TableManagerTest, StageCounterOffTheListLogsAndServesTheFirstStage) {
  Load();
  // With three stages the valid counters are 0 to 2, so 3 is the first past the end.
  for (int wave : {3, -1}) {
    game->WaveNumber = wave;
    // A new capture for each turn keeps the count at one error per query.
    engine::LogCapture log;
    EXPECT_EQ(tables->GetCurrentWaveData().WAVE, 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], fmt::format("Wave List 접근 에러\nThere is no stage {} among the 3 of the stage table; using the first", wave));
  }
}

TEST_F(TableManagerTest, TrackEntriesAllowBlanksAndSigns) {
  Load(Waves({{1, " 0 / +4 /6"}}));
  EXPECT_EQ(tables->WaveMapIndexList, (std::vector<std::vector<int32_t>>{{0, 4, 6}}));
}

TEST_F(TableManagerTest, UnreadableTrackStopsTrackParsingAtThatStage) {
  struct Case {
    std::string bad;
    std::vector<int32_t> partial;
  };
  // Entries read before the bad one are kept: "0/4/" yields 0 and 4, then fails on the empty entry
  // after the last slash. 99999999999 fails because it does not fit in 32 bits.
  for (const Case& c : {Case{"0/4/", {0, 4}}, Case{"/1", {}}, Case{"0//2", {0}}, Case{"0/x", {0}},
                        Case{"0/99999999999", {0}}}) {
    engine::LogCapture log;
    Load(Waves({{1, "0/1"}, {2, c.bad}, {3, "2/3"}}));
    // Two lists for three stages: the third has a good track, but parsing ended at the second.
    // Code that indexes this list by stage has to allow for it being shorter than the stage list.
    EXPECT_EQ(tables->WaveMapIndexList, (std::vector<std::vector<int32_t>>{{0, 1}, c.partial})) << c.bad;
    ASSERT_EQ(log.Errors().size(), 1u) << c.bad;
    EXPECT_EQ(log.Errors()[0].rfind("Wave Index 변환 중 발견됨!\n 에러로그>>> ", 0), 0u) << log.Errors()[0];
  }
}

TEST_F(TableManagerTest, FormAccelerationsLaterRowsWinMissingFormsKeepZero) {
  Load();
  ASSERT_EQ(tables->TransformsAccelList.size(), 9u);
  EXPECT_EQ(tables->TransformsAccelList[0], 10.0f);
  // Type 1 has rows with 30 and then 35; the later one overwrites the earlier.
  EXPECT_EQ(tables->TransformsAccelList[1], 35.0f);
  EXPECT_EQ(tables->TransformsAccelList[5], 15.0f);
  EXPECT_EQ(tables->TransformsAccelList[8], 0.0f);
}

TEST_F(TableManagerTest, FirstSettingsRowAndAbilityRows) {
  Load();
  EXPECT_EQ(tables->ConfigData_Property.INDEX, 1);
  EXPECT_EQ(tables->ConfigData_Property.FLYING_FORCE_NORMAL_Z, 70.0f);
  EXPECT_EQ(tables->GetAbility_Booster().LEVEL, 1) << "booster rows sorted by level";
  game->Player_BoosterLevel = 2;
  game->Player_CoolTime_Level = 2;
  EXPECT_EQ(tables->GetAbility_Booster().PLUS_POWER, 8.0f);
  EXPECT_EQ(tables->GetAbility_CoolTime().COOLTIME, 5.0f);
  // The table ends at level 2, so this is the first level without a row.
  game->Player_BoosterLevel = 3;
  EXPECT_THROW(tables->GetAbility_Booster(), std::out_of_range) << "a level past the table is refused, not read";
}

TEST_F(TableManagerTest, RewardByPlace) {
  Load();
  // Ranks other than 1 and 2 get the third reward, including 0 and 7, which are not places on the
  // podium.
  for (auto [rank, gold] : std::vector<std::pair<int, int>>{{1, 300}, {2, 150}, {3, 80}, {0, 80}, {7, 80}}) {
    game->Current_Player_Rank = rank;
    EXPECT_EQ(tables->GetResultReward(), gold) << rank;
  }
}

TEST_F(TableManagerTest, DuplicateIndexStopsLoadingWithTheManagersError) {
  engine::LogCapture log;
  Load(Waves({{1, "0"}}), "INDEX\tTRANSFORM_NAME\tTRANSFORM_TYPE\tACCEL_POWER\n1\ta\t0\t1\n1\tb\t1\t2\n");
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_NE(log.Errors()[0].find("[Table_TransformManager] 이미 정의된 ID:1 입니다."), std::string::npos)
      << log.Errors()[0];
}

TEST_F(TableManagerTest, DestroyEmptiesTheSharedListsOfTheManagers) {
  Load();
  // Taken before the manager is destroyed, to look at the list it shares with the table manager.
  // The wipe clears that list in place, so the change shows here too, while the lookup by ID still
  // finds record 1.
  auto waves = Table_Map_WaveManager::Instance();
  engine.GetScene().DestroyImmediate(&tables->GetGameObject());
  EXPECT_EQ(waves->GetAllObjects()->size(), 0u) << "the wipe empties the list it shared";
  EXPECT_TRUE(waves->ContainsObject(1)) << "the manager's index is untouched";
  Load();
  EXPECT_EQ(tables->Map_Wave_List->size(), 3u) << "the next loading fills fresh lists";
}

TEST(TableRecordTest, MissingColumnKeepsItsDefaultAndNamesAreFree) {
  engine::Engine engine;
  Table_Map_Event_TypeAsset asset;
  // The text has no power columns and no line break after its last row; the row is still read, and
  // the absent powers stay 0.
  asset.Build("INDEX\tMAP_NAME\tMAP_INDEX\n1\tanything at all\t4", ParseType::TAB_DELIMITED, FieldNamingPolicy::NONE);
  Table_Map_Event_Type record;
  record.Initialization(asset.GetDataArray()->at(0));
  EXPECT_EQ(record.GetDataID(), 1);
  EXPECT_EQ(record.MAP_NAME, "anything at all");
  EXPECT_EQ(record.WATER_MOVE_POWER, 0.0f);
  // The terrain type comes from MAP_INDEX, here 4, and not from the free-form name. All nine
  // powers are present even though the table gave none.
  MapInfo info(record);
  EXPECT_EQ(info.MapInfoType, MapEventType::WATER);
  EXPECT_EQ(info.PowerList.size(), 9u);
}

TEST(ShippedTables, LoadThroughTheAssetsAndTheTableManager) {
  engine::Engine engine;
  engine::LogCapture log;
  const TableAssets assets = LoadTableAssets(std::string(KORVANE_ASSETS_DIR) + "/tables");
  TableManager* tables = nullptr;
  engine.GetScene().Load([&](engine::Scene& scene) {
    scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
    scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
    tables = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
    assets.AssignTo(*tables);
  });
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  // Lower bounds leave room for the shipped tables to grow; the terrain count is exact.
  EXPECT_GE(tables->Map_Wave_List->size(), 30u);
  // A bad track before the last stage would end track parsing early and leave this list shorter.
  EXPECT_EQ(tables->WaveMapIndexList.size(), tables->Map_Wave_List->size());
  EXPECT_EQ(tables->MapInfoList.size(), 6u);
  EXPECT_GE(tables->Ability_Booster_List->size(), 20u);
  EXPECT_GE(tables->Ability_CoolTime_List->size(), 20u);
  // A form without a row would keep an acceleration of 0, so this also proves that each form has
  // one.
  for (float accel : tables->TransformsAccelList) EXPECT_GT(accel, 0.0f);
}

}  // namespace
