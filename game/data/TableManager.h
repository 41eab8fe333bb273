#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/GameEnums.h"
#include "data/MapInfo.h"
#include "data/Table_Ability_Booster.h"
#include "data/Table_Ability_CoolTime.h"
#include "data/Table_Config_Data.h"
#include "data/Table_Map_Event_Type.h"
#include "data/Table_Map_Wave.h"
#include "data/Table_Transform.h"
#include "framework/MonoSingleton.h"

namespace Korvane {

// Loads the six tables when the scene starts, derives the race's lookup lists and answers the
// questions about power, stage, ability level and reward.
class TableManager : public MonoSingleton<TableManager> {
 public:
  // Set by the scene builder.
  std::shared_ptr<Table_Config_DataAsset> ConfigDataAsset;
  std::shared_ptr<Table_Map_Event_TypeAsset> Map_Event_TypeAsset;
  std::shared_ptr<Table_TransformAsset> TransformAsset;
  std::shared_ptr<Table_Map_WaveAsset> Map_WaveAsset;
  std::shared_ptr<Table_Ability_BoosterAsset> Ability_Booster_Asset;
  std::shared_ptr<Table_Ability_CoolTimeAsset> Ability_CoolTime_Asset;

  // The first row of the settings table.
  Table_Config_Data ConfigData_Property;
  // Element i is terrain MapEventType i.
  std::vector<MapInfo> MapInfoList;
  // Element i is ACCEL_POWER of form TransformerType i.
  std::vector<float> TransformsAccelList;
  // Element j holds the segment kinds of stage j, in track order.
  std::vector<std::vector<int32_t>> WaveMapIndexList;
  // The stage, booster and cool-time managers' own lists, sorted here.
  std::shared_ptr<std::vector<Table_Map_Wave>> Map_Wave_List;
  std::shared_ptr<std::vector<Table_Ability_Booster>> Ability_Booster_List;
  std::shared_ptr<std::vector<Table_Ability_CoolTime>> Ability_CoolTime_List;

  // The rows of the player's current booster and cool-time levels.
  const Table_Ability_Booster& GetAbility_Booster() const;
  const Table_Ability_CoolTime& GetAbility_CoolTime() const;

  // The speed cap of form obj on terrain map, with the player's booster bonus while it runs.
  float GetPlayerMaxPower(MapEventType map, TransformerType obj, bool jumpState = false) const;
  // The same with an explicit booster flag (the computer racers').
  float GetAI_MaxPower(MapEventType map, TransformerType obj, bool jumpState = false, bool useBooster = false) const;
  // The row of the player's stage; the first stage (and an error log) when the counter is off the list.
  const Table_Map_Wave& GetCurrentWaveData() const;
  // Gold for the player's finishing place.
  int32_t GetResultReward() const;

 protected:
  void Awake() override;
  void WipeMembers(MemberWiper& wipe) override;

 private:
  float MaxPower(MapEventType map, TransformerType obj, bool jumpState, bool booster) const;
  void ParseStageTracks();
};

}  // namespace Korvane
