#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// One row per terrain (MAP_INDEX is a MapEventType): the forward speed cap of each form on it. See docs/tables.md for what each column does to play.
struct Table_Map_Event_TypeJson {
  int32_t INDEX = 0;
  std::string MAP_NAME;
  int32_t MAP_INDEX = 0;
  float HUMAN_MOVE_POWER = 0;
  float CAR_MOVE_POWER = 0;
  float BIKE_MOVE_POWER = 0;
  float OFFROAD_MOVE_POWER = 0;
  float SNOW_MOVE_POWER = 0;
  float WATER_MOVE_POWER = 0;
  float DESTROYER_MOVE_POWER = 0;
  float HELICOPTER_MOVE_POWER = 0;
  float FLYING_MOVE_POWER = 0;
  ENGINE_FIELDS(Table_Map_Event_TypeJson, INDEX, MAP_NAME, MAP_INDEX, HUMAN_MOVE_POWER, CAR_MOVE_POWER, BIKE_MOVE_POWER, OFFROAD_MOVE_POWER, SNOW_MOVE_POWER, WATER_MOVE_POWER, DESTROYER_MOVE_POWER, HELICOPTER_MOVE_POWER, FLYING_MOVE_POWER)
};

struct Table_Map_Event_Type : TableRecord<Table_Map_Event_TypeJson> {};

class Table_Map_Event_TypeAsset : public NuvixLab::DataAsset<Table_Map_Event_TypeJson> {};

class Table_Map_Event_TypeManager : public NuvixLab::AbstractDataManager<Table_Map_Event_TypeManager, Table_Map_Event_TypeJson, Table_Map_Event_Type, int32_t> {};

}  // namespace Korvane
