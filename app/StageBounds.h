#pragma once

#include <filesystem>
#include <map>

namespace Korvane {

// The computer racers' time bound of every stage, read from the stage table of docs/tables.md
// (the table whose header starts with "| Stage |" and names "Bound"; the stage is its first
// column, the bound its last). A row whose stage or bound is not a number is skipped; a file that
// cannot be read gives an empty map.
std::map<int, double> ReadStageBounds(const std::filesystem::path& tablesDoc);

}  // namespace Korvane
