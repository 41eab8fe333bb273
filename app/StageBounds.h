#pragma once

#include <filesystem>
#include <map>

namespace Korvane {

struct TableAssets;
class SegmentLibrary;

// A stage's ideal time and the computer racers' bound (docs/tables.md, "The computer racers' time
// bound"): the ideal is the sum over the track's 50 m segments of 50 m over the best cap among
// the stage's three forms on the segment's terrain (the piece's own where it also holds road, as
// a stair's landing), a wall segment at the helicopter's road cap, a jump at the flying craft's jump speed
// when the stage offers the craft; the bound is 1.5 x ideal + 3 s.
struct StageBound {
  double ideal = 0.0;
  double bound = 0.0;
};
// Every stage of the tables by WAVE. Track entries that name no piece are skipped.
std::map<int, StageBound> ComputeStageBounds(const TableAssets& tables, const SegmentLibrary& pieces);

// The computer racers' time bound of every stage, read from the stage table of docs/tables.md
// (the table whose header starts with "| Stage |" and names "Bound"; the stage is its first
// column, the bound its last). A row whose stage or bound is not a number is skipped; a file that
// cannot be read gives an empty map.
std::map<int, double> ReadStageBounds(const std::filesystem::path& tablesDoc);

}  // namespace Korvane
