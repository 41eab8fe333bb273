/*
 * Turns one terrain row, whose nine powers are separate columns, into a list indexed by
 * TransformerType; the table manager builds one per row and sorts them by Index.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "data/GameEnums.h"
#include "data/Table_Map_Event_Type.h"

namespace Korvane {

// The powers of the nine forms on one terrain; PowerList[i] is form i's.
struct MapInfo {
  MapEventType MapInfoType = MapEventType::ROAD;
  std::vector<float> PowerList;
  int32_t Index = 0;

  explicit MapInfo(const Table_Map_Event_TypeJson& row)
      : MapInfoType(static_cast<MapEventType>(row.MAP_INDEX)),
        PowerList(kTransformerTypeCount, 0.0f),
        Index(row.MAP_INDEX) {
    // The positions must follow TransformerType: CAR is 1, so CAR_MOVE_POWER goes to PowerList[1].
    PowerList[0] = row.HUMAN_MOVE_POWER;
    PowerList[1] = row.CAR_MOVE_POWER;
    PowerList[2] = row.BIKE_MOVE_POWER;
    PowerList[3] = row.OFFROAD_MOVE_POWER;
    PowerList[4] = row.SNOW_MOVE_POWER;
    PowerList[5] = row.WATER_MOVE_POWER;
    PowerList[6] = row.DESTROYER_MOVE_POWER;
    PowerList[7] = row.HELICOPTER_MOVE_POWER;
    PowerList[8] = row.FLYING_MOVE_POWER;
  }
};

}  // namespace Korvane
