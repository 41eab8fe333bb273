#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// One row per stage, served in WAVE order; MAP_TYPE_INDEX_ORDER is the track, MapObjectType values joined by "/". See docs/tables.md for what each column does to play.
struct Table_Map_WaveJson {
  int32_t INDEX = 0;
  int32_t WAVE = 0;
  int32_t SELECTED_TYPE_LEFT = 0;
  int32_t SELECTED_TYPE_CENTER = 0;
  int32_t SELECTED_TYPE_RIGHT = 0;
  float AI1_TRANSFORM_TIME_MIN = 0;
  float AI1_TRANSFORM_TIME_MAX = 0;
  float AI1_BOOSTER_DELAY_TIME = 0;
  float AI2_TRANSFORM_TIME_MIN = 0;
  float AI2_TRANSFORM_TIME_MAX = 0;
  float AI2_BOOSTER_DELAY_TIME = 0;
  std::string MAP_TYPE_INDEX_ORDER;
  ENGINE_FIELDS(Table_Map_WaveJson, INDEX, WAVE, SELECTED_TYPE_LEFT, SELECTED_TYPE_CENTER, SELECTED_TYPE_RIGHT, AI1_TRANSFORM_TIME_MIN, AI1_TRANSFORM_TIME_MAX, AI1_BOOSTER_DELAY_TIME, AI2_TRANSFORM_TIME_MIN, AI2_TRANSFORM_TIME_MAX, AI2_BOOSTER_DELAY_TIME, MAP_TYPE_INDEX_ORDER)
};

struct Table_Map_Wave : TableRecord<Table_Map_WaveJson> {};

class Table_Map_WaveAsset : public NuvixLab::DataAsset<Table_Map_WaveJson> {};

class Table_Map_WaveManager : public NuvixLab::AbstractDataManager<Table_Map_WaveManager, Table_Map_WaveJson, Table_Map_Wave, int32_t> {};

}  // namespace Korvane
