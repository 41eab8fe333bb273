#pragma once

#include <cstdint>
#include <string>

#include "data/TableRecord.h"
#include "engine/core/Fields.h"
#include "framework/NuvixLab/AbstractDataManager.h"
#include "framework/NuvixLab/DataAsset.h"

namespace Korvane {

// One row per form (TRANSFORM_TYPE is a TransformerType): its forward push. See docs/tables.md for what each column does to play.
struct Table_TransformJson {
  int32_t INDEX = 0;
  std::string TRANSFORM_NAME;
  int32_t TRANSFORM_TYPE = 0;
  float ACCEL_POWER = 0;
  ENGINE_FIELDS(Table_TransformJson, INDEX, TRANSFORM_NAME, TRANSFORM_TYPE, ACCEL_POWER)
};

struct Table_Transform : TableRecord<Table_TransformJson> {};

class Table_TransformAsset : public NuvixLab::DataAsset<Table_TransformJson> {};

class Table_TransformManager : public NuvixLab::AbstractDataManager<Table_TransformManager, Table_TransformJson, Table_Transform, int32_t> {};

}  // namespace Korvane
