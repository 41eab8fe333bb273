/*
 * Describes the settings table through four linked types: the raw row, the record keyed by INDEX,
 * the asset built from the table's text and the manager that is given the asset's rows.
 */
#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// Global settings; only the first row is used. See docs/tables.md for what each column does to play.
struct Table_Config_DataJson {
  int32_t INDEX = 0;
  float HELICOPTER_FORCE_Y = 0;
  float FLYING_FORCE_Y = 0;
  // Replaces the terrain's cap for the FLYING form in the jump state, in TableManager::MaxPower.
  float FLYING_FORCE_NORMAL_Z = 0;
  float ALTITUDE_LIMIT = 0;
  float PLAYER_TRANSFORM_TIME = 0;
  int32_t RESULT_REWARD_FIRST = 0;
  int32_t RESULT_REWARD_SECOND = 0;
  // Paid for every rank other than 1 and 2.
  int32_t RESULT_REWARD_THIRD = 0;
  ENGINE_FIELDS(Table_Config_DataJson, INDEX, HELICOPTER_FORCE_Y, FLYING_FORCE_Y, FLYING_FORCE_NORMAL_Z, ALTITUDE_LIMIT, PLAYER_TRANSFORM_TIME, RESULT_REWARD_FIRST, RESULT_REWARD_SECOND, RESULT_REWARD_THIRD)
};

struct Table_Config_Data : TableRecord<Table_Config_DataJson> {};

class Table_Config_DataAsset : public NuvixLab::DataAsset<Table_Config_DataJson> {};

class Table_Config_DataManager : public NuvixLab::AbstractDataManager<Table_Config_DataManager, Table_Config_DataJson, Table_Config_Data, int32_t> {};

}  // namespace Korvane
