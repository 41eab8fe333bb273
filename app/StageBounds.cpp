#include "StageBounds.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameEnums.h"
#include "data/TableAssets.h"
#include "race/SegmentLibrary.h"

namespace Korvane {

namespace {
constexpr double kSegmentLength = 50.0;

float PowerOf(const Table_Map_Event_TypeJson& row, TransformerType form) {
  switch (form) {
    case TransformerType::HUMAN: return row.HUMAN_MOVE_POWER;
    case TransformerType::CAR: return row.CAR_MOVE_POWER;
    case TransformerType::BIKE: return row.BIKE_MOVE_POWER;
    case TransformerType::OFFROAD: return row.OFFROAD_MOVE_POWER;
    case TransformerType::SNOW: return row.SNOW_MOVE_POWER;
    case TransformerType::WATER: return row.WATER_MOVE_POWER;
    case TransformerType::DESTROYER: return row.DESTROYER_MOVE_POWER;
    case TransformerType::HELICOPTER: return row.HELICOPTER_MOVE_POWER;
    case TransformerType::FLYING: return row.FLYING_MOVE_POWER;
  }
  return 0.0f;
}
}  // namespace

std::map<int, StageBound> ComputeStageBounds(const TableAssets& tables, const SegmentLibrary& pieces) {
  std::map<int, StageBound> out;
  const auto* stages = tables.mapWave ? tables.mapWave->GetDataArray() : nullptr;
  const auto* terrainRows = tables.mapEventType ? tables.mapEventType->GetDataArray() : nullptr;
  const auto* config = tables.config ? tables.config->GetDataArray() : nullptr;
  if (!stages || !terrainRows || !config || config->empty()) return out;
  const auto rowOf = [&](MapEventType terrain) -> const Table_Map_Event_TypeJson* {
    for (const auto& row : *terrainRows)
      if (row.MAP_INDEX == static_cast<int32_t>(terrain)) return &row;
    return nullptr;
  };
  const Table_Map_Event_TypeJson* road = rowOf(MapEventType::ROAD);
  for (const Table_Map_WaveJson& stage : *stages) {
    const TransformerType forms[] = {static_cast<TransformerType>(stage.SELECTED_TYPE_LEFT),
                                     static_cast<TransformerType>(stage.SELECTED_TYPE_CENTER),
                                     static_cast<TransformerType>(stage.SELECTED_TYPE_RIGHT)};
    const bool offersFlying = std::find(std::begin(forms), std::end(forms), TransformerType::FLYING) != std::end(forms);
    double ideal = 0.0;
    std::stringstream track(stage.MAP_TYPE_INDEX_ORDER);
    for (std::string entry; std::getline(track, entry, '/');) {
      int kind = -1;
      const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), kind);
      if (error != std::errc() || end != entry.data() + entry.size() || kind < 0 || kind >= kMapObjectTypeCount) continue;
      const SegmentData* piece = pieces.Segment(static_cast<MapObjectType>(kind));
      if (!piece) continue;
      double speed = 0.0;
      if (piece->HasWall() && road) {
        speed = road->HELICOPTER_MOVE_POWER;
      } else if (piece->HasJump() && offersFlying) {
        speed = config->front().FLYING_FORCE_NORMAL_Z;
      } else {
        // A piece's own terrain: the road of a piece that holds more (a stair's landing) is not.
        const std::set<MapEventType> terrains = piece->Terrains();
        std::optional<MapEventType> own;
        for (MapEventType terrain : terrains)
          if (!own || *own == MapEventType::ROAD) own = terrain;
        if (const Table_Map_Event_TypeJson* row = own ? rowOf(*own) : nullptr)
          for (TransformerType form : forms) speed = std::max(speed, static_cast<double>(PowerOf(*row, form)));
      }
      if (speed > 0.0) ideal += kSegmentLength / speed;
    }
    out[stage.WAVE] = {ideal, 1.5 * ideal + 3.0};
  }
  return out;
}

std::map<int, double> ReadStageBounds(const std::filesystem::path& tablesDoc) {
  std::ifstream in(tablesDoc);
  std::map<int, double> bounds;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("| Stage |", 0) == 0 && line.find("Bound") != std::string::npos) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 2 || cells[0].find("---") != std::string::npos) continue;
    try {
      std::size_t used = 0;
      const int stage = std::stoi(cells.front(), &used);
      if (cells.front().find_first_not_of(" \t", used) != std::string::npos) continue;
      const double bound = std::stod(cells.back(), &used);
      if (cells.back().find_first_not_of(" \t", used) != std::string::npos) continue;
      bounds[stage] = bound;
    } catch (const std::exception&) {
    }
  }
  return bounds;
}

}  // namespace Korvane
