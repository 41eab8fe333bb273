/*
 * Works out how long each stage should take from the game's tables, and separately reads such
 * bounds back from a Markdown table. The computation walks a stage's track string entry by entry,
 * picks one speed per piece and adds up the segment times. The two functions share no state, and
 * both give a map keyed by stage number that is empty when the input is missing.
 */
#include "StageBounds.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameEnums.h"
#include "data/MapInfo.h"
#include "data/TableAssets.h"
#include "race/SegmentLibrary.h"

namespace Korvane {

namespace {
constexpr double kSegmentLength = 50.0;
}  // namespace

std::map<int, StageBound> ComputeStageBounds(const TableAssets& tables, const SegmentLibrary& pieces) {
  std::map<int, StageBound> out;
  const auto* stages = tables.mapWave ? tables.mapWave->GetDataArray() : nullptr;
  const auto* terrainRows = tables.mapEventType ? tables.mapEventType->GetDataArray() : nullptr;
  const auto* config = tables.config ? tables.config->GetDataArray() : nullptr;
  if (!stages || !terrainRows || !config || config->empty()) return out;
  // Each terrain's caps, by terrain.
  std::map<MapEventType, MapInfo> caps;
  // emplace keeps the first row of a MAP_INDEX, so a later duplicate changes nothing.
  for (const auto& row : *terrainRows) caps.emplace(static_cast<MapEventType>(row.MAP_INDEX), MapInfo(row));
  const auto road = caps.find(MapEventType::ROAD);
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
      // An entry must be a number from end to end: "12a" or an empty one is skipped. The range
      // check comes before the cast to the enum.
      if (error != std::errc() || end != entry.data() + entry.size() || kind < 0 || kind >= kMapObjectTypeCount) continue;
      const SegmentData* piece = pieces.Segment(static_cast<MapObjectType>(kind));
      if (!piece) continue;
      double speed = 0.0;
      if (piece->HasWall() && road != caps.end()) {
        speed = road->second.PowerList[static_cast<std::size_t>(TransformerType::HELICOPTER)];
      } else if (piece->HasJump() && offersFlying) {
        speed = config->front().FLYING_FORCE_NORMAL_Z;
      } else {
        // A piece's own terrain: the road of a piece that holds more (a stair's landing) is not.
        const std::set<MapEventType> terrains = piece->Terrains();
        // ROAD gives way to another terrain whatever the set's order. Of several others, the first
        // in that order stays.
        std::optional<MapEventType> own;
        for (MapEventType terrain : terrains)
          if (!own || *own == MapEventType::ROAD) own = terrain;
        if (const auto terrain = own ? caps.find(*own) : caps.end(); terrain != caps.end())
          for (TransformerType form : forms)
            if (const auto f = static_cast<std::size_t>(form); f < terrain->second.PowerList.size())
              speed = std::max(speed, static_cast<double>(terrain->second.PowerList[f]));
      }
      // A speed of 0 means no cap was found; the segment then adds no time instead of dividing by
      // zero. With caps of 10 and 25 the best gives 50 / 25 = 2 s.
      if (speed > 0.0) ideal += kSegmentLength / speed;
    }
    // An ideal of 40 s gives a bound of 63 s; a track with no usable piece gives 0 and 3.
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
    // The table ends at the first line without a leading bar, so later tables are not read.
    if (line.rfind("|", 0) != 0) break;
    std::vector<std::string> cells;
    // Dropping the leading bar makes the stage the first cell, and a closing bar adds no empty
    // cell: "| 3 | 41.2 | 64.8 |" gives 3 cells.
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 2 || cells[0].find("---") != std::string::npos) continue;
    try {
      std::size_t used = 0;
      const int stage = std::stoi(cells.front(), &used);
      // stoi and stod stop at the first character they cannot use, so a tail other than blanks
      // refuses the row.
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
