#include "StageBounds.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Korvane {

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
