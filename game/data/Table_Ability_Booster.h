#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// One row per booster level, LEVEL 1 to N without gaps. See docs/tables.md for what each column does to play.
struct Table_Ability_BoosterJson {
  int32_t INDEX = 0;
  int32_t LEVEL = 0;
  float PLUS_POWER = 0;
  float RECOVORY_TIME = 0;
  float USING_TIME = 0;
  int32_t PRICE = 0;
  ENGINE_FIELDS(Table_Ability_BoosterJson, INDEX, LEVEL, PLUS_POWER, RECOVORY_TIME, USING_TIME, PRICE)
};

struct Table_Ability_Booster : TableRecord<Table_Ability_BoosterJson> {};

class Table_Ability_BoosterAsset : public NuvixLab::DataAsset<Table_Ability_BoosterJson> {};

class Table_Ability_BoosterManager : public NuvixLab::AbstractDataManager<Table_Ability_BoosterManager, Table_Ability_BoosterJson, Table_Ability_Booster, int32_t> {};

}  // namespace Korvane
