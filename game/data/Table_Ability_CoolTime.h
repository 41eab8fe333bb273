#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// One row per cool-time level, LEVEL 1 to N without gaps. See docs/tables.md for what each column does to play.
struct Table_Ability_CoolTimeJson {
  int32_t INDEX = 0;
  int32_t LEVEL = 0;
  float COOLTIME = 0;
  int32_t VISIBLE_TIME = 0;
  int32_t PRICE = 0;
  ENGINE_FIELDS(Table_Ability_CoolTimeJson, INDEX, LEVEL, COOLTIME, VISIBLE_TIME, PRICE)
};

struct Table_Ability_CoolTime : TableRecord<Table_Ability_CoolTimeJson> {};

class Table_Ability_CoolTimeAsset : public NuvixLab::DataAsset<Table_Ability_CoolTimeJson> {};

class Table_Ability_CoolTimeManager : public NuvixLab::AbstractDataManager<Table_Ability_CoolTimeManager, Table_Ability_CoolTimeJson, Table_Ability_CoolTime, int32_t> {};

}  // namespace Korvane
