/*
 * Turns the game's tables from tab-delimited or JSON text into JSON output, printed records or a
 * list of problems with file and line. For validation, a loader finds a table's file, reads it
 * into rows that remember their source line, and hands them to checks on single rows, on whole
 * tables and across tables. These steps append to one shared problem list, which is sorted by file
 * and line at the end. Checks on a table run only if its load reported it as found, and the
 * crossing check needs the stages loaded first. The command functions print their result on one
 * stream and their complaints on the other, and return a status for success, wrong usage or
 * invalid data.
 */
#include "korvane-tables/TableTool.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/GameEnums.h"
#include "data/TableAssets.h"
#include "engine/core/JsonMapper.h"
#include "engine/core/JsonText.h"
#include "engine/render/BoxModel.h"
#include "engine/core/Utf8.h"
#include "engine/core/Log.h"
#include "framework/NuvixLab/JsonHelper.h"
#include "framework/NuvixLab/StringExtention.h"
#include "race/SegmentData.h"
#include "race/SegmentLibrary.h"

namespace tabletool {

namespace fs = std::filesystem;
using namespace Korvane;
using NuvixLab::FieldNamingPolicy;
using NuvixLab::ParseType;

std::string Problem::ToString() const { return fmt::format("{}:{}: {}", file, line, message); }

namespace {

// The conversion's own trim, so lines and cells are read here exactly as the game reads them.
using NuvixLab::StringExtention;

// Keeps empty pieces: "3//5" gives "3", "" and "5", and an empty string gives one empty piece. The
// stage check relies on this to report empty track entries. The pieces are views into the given
// text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// A row as the validator sees it: where it was written and what it holds.
template <class Row>
struct Located {
  int line;
  Row row;
};

// What loading one table yields. A row that could not be converted is reported and left out of the
// rows, so a check over the whole table may then also report its number as missing.
template <class Row>
struct Loaded {
  std::string file;
  std::vector<Located<Row>> rows;
  int firstLine = 1;  // where to report problems of the table as a whole
  bool readable = false;  // the text could be read as rows at all
};

// The names come from the row type's own field list, so the column checks follow a change of the
// row type without a second list to maintain here.
template <class Row>
std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  engine::ForEachField<Row>([&](auto field) { names.emplace_back(field.name); });
  return names;
}

// Line numbers of the objects of a JSON array of records (or of a {"Items": [...]} wrapper).
std::vector<int> RecordLines(std::string_view text, bool wrapped) {
  std::vector<int> lines;
  // Depth at which a row's opening brace is met: in [ {...} ] one bracket is already open, in
  // {"Items": [ {...} ]} a brace and a bracket are.
  const int elementDepth = wrapped ? 2 : 1;
  int depth = 0, line = 1;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (c == '\n') ++line;
    // Braces and brackets inside a string are text and must not change the depth.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      // Tested before the depth grows, so an object nested inside a row adds no line and the n-th
      // entry stays the n-th row.
      if (c == '{' && depth == elementDepth) lines.push_back(line);
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return lines;
}

// Compares the keys in both directions: a key that is no field of the row type is unknown, a field
// without a key is missing. Values are not looked at, which lets the tab-delimited reader pass its
// header as an object with dummy values.
template <class Row>
void CheckKeys(const nlohmann::json& object, const std::string& file, int line, std::vector<Problem>& problems,
               bool reportMissing) {
  const auto names = FieldNames<Row>();
  for (const auto& [key, value] : object.items())
    if (std::find(names.begin(), names.end(), key) == names.end())
      problems.push_back({file, line, fmt::format("unknown column \"{}\"", key)});
  if (reportMissing)
    for (const auto& name : names)
      if (!object.contains(name)) problems.push_back({file, line, fmt::format("missing column \"{}\"", name)});
}

// Converts the array element by element. The i-th element takes the i-th line number, so the lines
// must be collected in row order. A bad row is reported and skipped, and the rest are still read,
// so one run shows the problems of many rows.
template <class Row>
void ReadRows(const nlohmann::json& array, const std::vector<int>& lines, Loaded<Row>& table,
              std::vector<Problem>& problems, bool checkKeysPerRow) {
  for (std::size_t i = 0; i < array.size(); ++i) {
    // Falls back to the table's first line when there are more elements than recorded lines.
    const int line = i < lines.size() ? lines[i] : table.firstLine;
    if (!array[i].is_object()) {
      problems.push_back({table.file, line, "a row must be a JSON object"});
      continue;
    }
    if (checkKeysPerRow) CheckKeys<Row>(array[i], table.file, line, problems, true);
    Row row;
    try {
      // A conversion failure arrives as an exception, so the row is stored only once it has been
      // filled completely.
      engine::FromJsonValue(array[i], row);
      table.rows.push_back({line, row});
    } catch (const std::exception& e) {
      problems.push_back({table.file, line, e.what()});
    }
  }
}

// Bytes the conversion cannot keep as they are: it writes U+FFFD for broken UTF-8, and a
// control character escaped, which is surely not what the author meant either.
void CheckCellBytes(const std::vector<std::string_view>& cells, const std::string& file, int line,
                    std::vector<Problem>& problems) {
  // A cell gives at most one report of each kind, for the first offending byte. Cell and byte
  // positions are counted from 1 in the messages.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string_view cell = cells[i];
    if (const std::size_t at = engine::FindInvalidUtf8(cell); at != std::string_view::npos)
      problems.push_back({file, line, fmt::format("cell {} is not valid UTF-8 (byte {} of the cell)", i + 1, at + 1)});
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there and count as below 0x20.
    const auto control = std::find_if(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control != cell.end())
      problems.push_back({file, line, fmt::format("cell {} holds the control character 0x{:02X}", i + 1,
                                                  static_cast<unsigned>(static_cast<unsigned char>(*control)))});
  }
}

// Works in two passes. The first walks the lines to find problems the converted JSON no longer
// shows, such as empty cells and doubled columns, and notes the line of each data row. The second
// runs the game's own conversion on the same text and reads the rows from its JSON, using those
// noted lines to locate errors.
template <class Row>
void ReadTsv(std::string_view text, Loaded<Row>& table, std::vector<Problem>& problems) {
  // The conversion splits lines at line feeds only: a file saved with carriage returns alone
  // would be one long line.
  if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) {
    problems.push_back({table.file, 1, "the lines end in a carriage return alone; save the file with line feeds (LF or CR LF)"});
    return;
  }
  // The same line rules as the conversion: trimmed, empty lines dropped, optional type line first.
  std::vector<int> dataLines;
  std::vector<std::string_view> header;
  bool firstExamined = false, haveHeader = false;
  int lineNo = 0;
  for (std::string_view raw : Split(text, '\n')) {
    // Counted before empty lines are dropped, so the numbers match what an editor shows.
    ++lineNo;
    const std::string_view line = StringExtention::Trim(raw);
    if (line.empty()) continue;
    std::vector<std::string_view> cells;
    for (std::string_view c : Split(line, '\t')) cells.push_back(StringExtention::Trim(c));
    // Runs before the type line and the header are told apart, so their bytes are checked as well.
    CheckCellBytes(cells, table.file, lineNo, problems);
    // Only the first non-empty line can be the type line. One holding "int" or "string" in a cell
    // is skipped and the next line becomes the header; further down, a cell reading "int" is
    // ordinary data.
    if (!firstExamined) {
      firstExamined = true;
      if (std::any_of(cells.begin(), cells.end(), [](std::string_view c) { return c == "int" || c == "string"; }))
        continue;
    }
    if (!haveHeader) {
      haveHeader = true;
      // Problems of the table as a whole, such as a missing terrain row, are reported at the
      // header from here on.
      table.firstLine = lineNo;
      for (std::string_view c : cells)
        if (!c.empty()) header.push_back(c);
      nlohmann::json keys = nlohmann::json::object();
      std::set<std::string_view> seen;
      for (std::string_view k : header) {
        // Doubles must be caught here, since the JSON object built below keeps a key once and
        // would hide them.
        if (!seen.insert(k).second) problems.push_back({table.file, lineNo, fmt::format("column \"{}\" appears twice", k)});
        keys[std::string(k)] = 0;
      }
      CheckKeys<Row>(keys, table.file, lineNo, problems, true);
      continue;
    }
    // One entry per data line, in order, so that the i-th converted row finds its line at index i.
    dataLines.push_back(lineNo);
    std::size_t filled = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (!cells[i].empty()) {
        ++filled;
        continue;
      }
      const std::string column = i < header.size() ? std::string(header[i]) : "beyond the last column";
      problems.push_back({table.file, lineNo,
                          fmt::format("empty cell in column {} (\"{}\"): the values after it would move one column left",
                                      i + 1, column)});
    }
    // Rows with an empty cell were already reported above, so the count is compared only for rows
    // without one. Four values under five columns are reported here.
    if (filled != header.size() && std::none_of(cells.begin(), cells.end(), [](auto c) { return c.empty(); }))
      problems.push_back(
          {table.file, lineNo, fmt::format("the row has {} values for {} columns", filled, header.size())});
  }
  if (!haveHeader) {
    problems.push_back({table.file, 1, "no header line"});
    return;
  }
  // Set once a header exists, even if the conversion below fails, so the checks on the whole table
  // still run on whatever rows were read.
  table.readable = true;
  const std::string json = NuvixLab::JsonHelper::ParseTabDelimited(text);
  std::string problem;
  if (const auto rows = engine::TryParseJsonText(json, problem)) {
    // The keys are not checked per row here, because the header was already checked once for the
    // whole table.
    ReadRows(*rows, dataLines, table, problems, false);
  } else {
    problems.push_back({table.file, table.firstLine, "the converted table is not JSON: " + problem});
  }
}

// Accepts a bare array of rows or an object holding the array under "Items". Both end in the same
// row reader, which checks the keys of each object, since JSON rows carry their own.
template <class Row>
void ReadJson(std::string_view text, Loaded<Row>& table, std::vector<Problem>& problems) {
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    problems.push_back({table.file, e.Line(), fmt::format("column {}: {}", e.Column(), e.Problem())});
    return;
  }
  // From here the text counts as readable, even if its shape is refused just below; the checks on
  // the whole table then run on no rows.
  table.readable = true;
  const bool wrapped = doc.is_object() && doc.contains("Items");
  // Refers into the document without copying it. The "Items" lookup happens only when that key
  // exists, so it cannot add one.
  const nlohmann::json& array = wrapped ? doc["Items"] : doc;
  if (!array.is_array()) {
    problems.push_back({table.file, 1, "a JSON table is an array of rows, [ {...}, {...} ]"});
    return;
  }
  ReadRows(array, RecordLines(text, wrapped), table, problems, true);
}

// Finds, reads and parses one table. Failures go to the problem list instead of being thrown, so
// the caller can go on with the next table. The found flag tells the caller whether the rows are
// worth checking.
template <class Row>
Loaded<Row> Load(const fs::path& folder, std::string_view name, std::vector<Problem>& problems, bool& found) {
  Loaded<Row> table;
  // Reset first, because the caller passes the same variable for one table after another.
  found = false;
  TableSource source;
  try {
    source = FindTableSource(folder, name);
  } catch (const std::exception& e) {
    // No path is known when the search itself fails, so the folder and table name stand in for it.
    table.file = (folder / std::string(name)).string();
    problems.push_back({table.file, 0, e.what()});
    return table;
  }
  table.file = source.path.string();
  std::string text;
  try {
    text = ReadTableText(source.path);
  } catch (const std::exception& e) {
    problems.push_back({table.file, 0, e.what()});
    return table;
  }
  // The list already holds problems of tables loaded earlier, so only growth from this point shows
  // that this table has any.
  const std::size_t before = problems.size();
  if (source.parseType == ParseType::TAB_DELIMITED) ReadTsv(text, table, problems);
  else ReadJson(text, table, problems);

  found = table.readable;
  // What the game itself would make of the text: any failure there must be reported too.
  if (problems.size() == before) {
    // Must exist before the call below: the game's reader signals a failure with an empty result,
    // and the reason is then taken from the captured log.
    engine::LogCapture log;
    try {
      if (!NuvixLab::JsonHelper::FromJson<Row>(text, source.parseType, FieldNamingPolicy::NONE))
        problems.push_back({table.file, table.firstLine,
                            log.Errors().empty() ? "the table cannot be read" : log.Errors().front()});
    } catch (const std::exception& e) {
      problems.push_back({table.file, table.firstLine, e.what()});
    }
  }
  return table;
}

template <class Row>
void CheckUniqueIndex(const Loaded<Row>& t, std::vector<Problem>& problems) {
  std::map<int32_t, int> firstLine;
  for (const auto& r : t.rows) {
    auto [it, inserted] = firstLine.emplace(r.row.INDEX, r.line);
    if (!inserted)
      problems.push_back({t.file, r.line, fmt::format("INDEX {} is already used at line {}", r.row.INDEX, it->second)});
  }
}

// Zero is accepted. The table is passed just for its file name, and the column name appears in the
// message as given.
template <class Row>
void CheckNotNegative(const Loaded<Row>& t, int line, float value, const char* column, std::vector<Problem>& problems) {
  if (value < 0) problems.push_back({t.file, line, fmt::format("{} is {}; it cannot be negative", column, value)});
}

// The position in the list is the TRANSFORM_TYPE number, so 0 gives HUMAN and 7 gives HELICOPTER.
// A number out of range gives "?", which lets messages be built for stages whose buttons hold bad
// values. The list must grow together with the form count.
const char* FormName(int v) {
  static const char* names[] = {"HUMAN", "CAR", "BIKE", "OFFROAD", "SNOW", "WATER", "DESTROYER", "HELICOPTER", "FLYING"};
  return v >= 0 && v < kTransformerTypeCount ? names[v] : "?";
}
// Works like the form names, indexed by MAP_INDEX: 4 gives WATER.
const char* TerrainName(int v) {
  static const char* names[] = {"ROAD", "PATHWAY", "OFFROAD", "SNOW", "WATER", "STAIR"};
  return v >= 0 && v < kMapEventTypeCount ? names[v] : "?";
}

// Wants exactly one row for each terrain number from 0 to 5, in any order.
void CheckTerrain(const Loaded<Table_Map_Event_TypeJson>& t, std::vector<Problem>& problems) {
  std::map<int, int> seen;
  for (const auto& r : t.rows) {
    const int m = r.row.MAP_INDEX;
    // Refused before it reaches the map, so an invalid number is reported once and not as a repeat
    // too.
    if (m < 0 || m >= kMapEventTypeCount) {
      problems.push_back({t.file, r.line, fmt::format("MAP_INDEX {} is not a terrain (0 to 5)", m)});
      continue;
    }
    auto [it, inserted] = seen.emplace(m, r.line);
    if (!inserted)
      problems.push_back({t.file, r.line, fmt::format("MAP_INDEX {} ({}) already has a row at line {}", m, TerrainName(m),
                                                      it->second)});
  }
  // A missing terrain has no row to point at, so it is reported at the table's first line.
  for (int m = 0; m < kMapEventTypeCount; ++m)
    if (!seen.contains(m)) problems.push_back({t.file, t.firstLine, fmt::format("no row for MAP_INDEX {} ({})", m, TerrainName(m))});
}

// Same scheme as the terrain check: one row per form number from 0 to 8, with repeats reported at
// the later row and gaps at the table's first line.
void CheckForms(const Loaded<Table_TransformJson>& t, std::vector<Problem>& problems) {
  std::map<int, int> seen;
  for (const auto& r : t.rows) {
    const int f = r.row.TRANSFORM_TYPE;
    if (f < 0 || f >= kTransformerTypeCount) {
      problems.push_back({t.file, r.line, fmt::format("TRANSFORM_TYPE {} is not a form (0 to 8)", f)});
      continue;
    }
    auto [it, inserted] = seen.emplace(f, r.line);
    if (!inserted)
      problems.push_back({t.file, r.line, fmt::format("TRANSFORM_TYPE {} ({}) already has a row at line {}; this later row would win",
                                                      f, FormName(f), it->second)});
  }
  for (int f = 0; f < kTransformerTypeCount; ++f)
    if (!seen.contains(f))
      problems.push_back({t.file, t.firstLine,
                          fmt::format("no row for TRANSFORM_TYPE {} ({}): that form would never accelerate", f, FormName(f))});
}

// Checks the values of each stage row by itself, plus the uniqueness of WAVE across rows. Whether
// the track can be crossed is judged separately, since that needs the terrain table and the track
// pieces.
void CheckStages(const Loaded<Table_Map_WaveJson>& t, std::vector<Problem>& problems) {
  if (t.rows.empty()) problems.push_back({t.file, t.firstLine, "no stages: the game needs at least one"});
  std::map<int, int> waves;
  for (const auto& r : t.rows) {
    const auto& w = r.row;
    auto [it, inserted] = waves.emplace(w.WAVE, r.line);
    if (!inserted)
      problems.push_back({t.file, r.line, fmt::format("WAVE {} is already used at line {}; stages with equal WAVE have no defined order",
                                                      w.WAVE, it->second)});
    for (auto [value, column] : {std::pair{w.SELECTED_TYPE_LEFT, "SELECTED_TYPE_LEFT"},
                                 std::pair{w.SELECTED_TYPE_CENTER, "SELECTED_TYPE_CENTER"},
                                 std::pair{w.SELECTED_TYPE_RIGHT, "SELECTED_TYPE_RIGHT"}})
      if (value < 0 || value >= kTransformerTypeCount)
        problems.push_back({t.file, r.line, fmt::format("{} is {}, not a form (0 to 8)", column, value)});
    for (auto [min, max, who] : {std::tuple{w.AI1_TRANSFORM_TIME_MIN, w.AI1_TRANSFORM_TIME_MAX, "AI1"},
                                 std::tuple{w.AI2_TRANSFORM_TIME_MIN, w.AI2_TRANSFORM_TIME_MAX, "AI2"}}) {
      // Equal limits are allowed; they simply leave no spread.
      if (min > max)
        problems.push_back({t.file, r.line, fmt::format("{0}_TRANSFORM_TIME_MIN ({1}) is above {0}_TRANSFORM_TIME_MAX ({2})",
                                                        who, min, max)});
      // Testing the minimum is enough: a negative maximum lies either below the minimum, which is
      // reported above, or above a negative minimum, which is reported here. The label is compared
      // as text, not as a pointer.
      CheckNotNegative(t, r.line, min, who == std::string_view("AI1") ? "AI1_TRANSFORM_TIME_MIN" : "AI2_TRANSFORM_TIME_MIN",
                       problems);
    }
    CheckNotNegative(t, r.line, w.AI1_BOOSTER_DELAY_TIME, "AI1_BOOSTER_DELAY_TIME", problems);
    CheckNotNegative(t, r.line, w.AI2_BOOSTER_DELAY_TIME, "AI2_BOOSTER_DELAY_TIME", problems);

    const std::string_view track = w.MAP_TYPE_INDEX_ORDER;
    // Counts entries from 1, so messages name the place as a person would count it.
    int position = 0;
    for (std::string_view piece : Split(track, '/')) {
      ++position;
      int value = -1;
      auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      // Needed beside the number conversion because that accepts a leading minus: "-3" would
      // convert, but is refused as not being a segment number. A number too large for an int is
      // caught by the conversion's error code.
      const bool digitsOnly = !piece.empty() && std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (piece.empty()) {
        // Reached for "3//5" at entry 2, for "3/5/" at entry 3, and for an empty track at entry 1.
        problems.push_back({t.file, r.line, fmt::format("MAP_TYPE_INDEX_ORDER \"{}\": entry {} is empty", track, position)});
      } else if (!digitsOnly || ec != std::errc() || ptr != piece.data() + piece.size()) {
        problems.push_back({t.file, r.line, fmt::format("MAP_TYPE_INDEX_ORDER \"{}\": entry {} (\"{}\") is not a segment number",
                                                        track, position, piece)});
      } else if (value >= kMapObjectTypeCount) {
        // Only the upper limit needs a test here, since entries with a minus sign were refused
        // above.
        problems.push_back({t.file, r.line, fmt::format("MAP_TYPE_INDEX_ORDER \"{}\": entry {} is {}, not a segment kind (0 to 24)",
                                                        track, position, value)});
      }
    }
  }
}

// The array lists the powers in the order of the form numbers, so form 7 picks
// HELICOPTER_MOVE_POWER. An invalid form yields 0, which counts as not moving, so a bad button
// value never makes a terrain passable.
float PowerOf(const Table_Map_Event_TypeJson& row, int form) {
  const float powers[] = {row.HUMAN_MOVE_POWER, row.CAR_MOVE_POWER,        row.BIKE_MOVE_POWER,
                          row.OFFROAD_MOVE_POWER, row.SNOW_MOVE_POWER,     row.WATER_MOVE_POWER,
                          row.DESTROYER_MOVE_POWER, row.HELICOPTER_MOVE_POWER, row.FLYING_MOVE_POWER};
  return form >= 0 && form < kTransformerTypeCount ? powers[form] : 0.0f;
}

// Each stage must offer, for every segment of its track, a form that gets across: what a segment
// holds (walls, obstacles, terrains) comes from its track piece file.
void CheckCrossings(const Loaded<Table_Map_WaveJson>& stages, const Loaded<Table_Map_Event_TypeJson>* terrain,
                    const SegmentLibrary& pieces, std::vector<Problem>& problems) {
  // Holds pointers into the terrain table's rows, which must not change while this runs. Of
  // repeated rows the first is kept. Without a terrain table the map stays empty and the movement
  // test below is skipped.
  std::map<int, const Table_Map_Event_TypeJson*> terrainRows;
  if (terrain)
    for (const auto& r : terrain->rows) terrainRows.emplace(r.row.MAP_INDEX, &r.row);
  // Builds the list used in the messages, with "entry" for one place and "entries" for several,
  // each followed by its segment kind in brackets.
  const auto entryText = [](const std::vector<std::pair<int, int>>& entries) {
    std::vector<std::string> parts;
    for (auto [position, kind] : entries) parts.push_back(fmt::format("{} ({})", position, SegmentData::SegmentKindName(kind)));
    return fmt::format("{} {}", entries.size() == 1 ? "entry" : "entries", fmt::join(parts, ", "));
  };
  for (const auto& r : stages.rows) {
    const auto& w = r.row;
    const std::vector<int> offered = {w.SELECTED_TYPE_LEFT, w.SELECTED_TYPE_CENTER, w.SELECTED_TYPE_RIGHT};
    const auto offers = [&](TransformerType form) {
      return std::find(offered.begin(), offered.end(), static_cast<int>(form)) != offered.end();
    };
    std::vector<std::string> offeredNames;
    for (int f : offered) offeredNames.emplace_back(FormName(f));
    const std::string offeredText = fmt::format("{}", fmt::join(offeredNames, ", "));

    // Places are gathered per cause over the whole track, so a stage with three walls and no
    // helicopter gets one message naming three entries.
    std::vector<std::pair<int, int>> walls, obstacles;
    std::map<int, std::vector<std::pair<int, int>>> stuckTerrains;
    std::vector<std::string> layout;
    // The jump of the entry just before, and the last wall drop met, as (entry, kind).
    std::optional<std::pair<int, int>> jump, wallDrop;
    int position = 0;
    for (std::string_view piece : Split(w.MAP_TYPE_INDEX_ORDER, '/')) {
      ++position;
      // Taken out and cleared at every entry, including those skipped just below, so a jump counts
      // only against the entry directly after it.
      const std::optional<std::pair<int, int>> jumpBefore = std::exchange(jump, std::nullopt);
      int kind = -1;
      auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), kind);
      // Such entries were already reported by the stage check. They still count as a position, so
      // distances along the track stay right.
      if (ec != std::errc() || ptr != piece.data() + piece.size() || kind < 0 || kind >= kMapObjectTypeCount) continue;
      const SegmentData* segment = pieces.Segment(static_cast<MapObjectType>(kind));
      // Without a track piece for this kind there is nothing to judge.
      if (!segment) continue;
      const std::set<MapEventType> terrains = segment->Terrains();
      const std::string_view name = SegmentData::SegmentKindName(kind);
      if (jumpBefore && terrains.contains(MapEventType::WATER))
        layout.push_back(fmt::format("entry {} ({}) comes right after the jump of entry {} ({}): a racer flying the "
                                     "gap comes down in the water; put a level road segment between them",
                                     position, name, jumpBefore->first, SegmentData::SegmentKindName(jumpBefore->second)));
      // Two level segments between a wall's drop and the next stairs: a racer falling from the wall
      // would otherwise come down on the stair roof.
      if (wallDrop && position - wallDrop->first <= 2 && terrains.contains(MapEventType::STAIR))
        layout.push_back(fmt::format("the stairs of entry {} ({}) come within two segments of the drop of entry {} "
                                     "({}): a racer falling from the wall lands on the stair roof; leave at least two "
                                     "level segments between them",
                                     position, name, wallDrop->first, SegmentData::SegmentKindName(wallDrop->second)));
      // The jump and the drop are recorded after the layout tests, so a segment is compared with
      // earlier ones and not with itself. A later wall drop replaces the earlier one.
      if (segment->HasJump()) jump.emplace(position, kind);
      if (kind == static_cast<int>(MapObjectType::WALL_DOWN)) wallDrop.emplace(position, kind);
      // A wall needs the helicopter among the three buttons; an obstacle, tested next, is also
      // passed with the destroyer.
      if (segment->HasWall() && !offers(TransformerType::HELICOPTER)) walls.emplace_back(position, kind);
      if (segment->HasObstacle() && !offers(TransformerType::DESTROYER) && !offers(TransformerType::HELICOPTER))
        obstacles.emplace_back(position, kind);
      // Each terrain of the segment is tested separately: different terrains may be covered by
      // different buttons, but each needs one with a power above zero.
      for (MapEventType t : terrains) {
        const auto row = terrainRows.find(static_cast<int>(t));
        // A terrain without a row cannot be judged; its absence is reported when the terrain table
        // is loaded and checked.
        if (row == terrainRows.end()) continue;
        if (std::none_of(offered.begin(), offered.end(), [&](int f) { return PowerOf(*row->second, f) > 0.0f; }))
          stuckTerrains[static_cast<int>(t)].emplace_back(position, kind);
      }
    }
    if (!walls.empty())
      problems.push_back({stages.file, r.line,
                          fmt::format("WAVE {}: only the helicopter gets over the wall of {}, and no button offers HELICOPTER "
                                      "(7): the stage offers {}",
                                      w.WAVE, entryText(walls), offeredText)});
    if (!obstacles.empty())
      problems.push_back({stages.file, r.line,
                          fmt::format("WAVE {}: only the destroyer breaks, and the helicopter flies over, the obstacles of {}, "
                                      "and no button offers DESTROYER (6) or HELICOPTER (7): the stage offers {}",
                                      w.WAVE, entryText(obstacles), offeredText)});
    for (const std::string& problem : layout)
      problems.push_back({stages.file, r.line, fmt::format("WAVE {}: {}", w.WAVE, problem)});
    for (const auto& [t, entries] : stuckTerrains)
      problems.push_back({stages.file, r.line,
                          fmt::format("WAVE {}: none of the offered forms ({}) moves on {} terrain (power 0 or less in "
                                      "Table_Map_Event_Type), which {} needs",
                                      w.WAVE, offeredText, TerrainName(t), entryText(entries))});
  }
}

// Shared by the two ability tables. The callable picks the value whose first and last level are
// compared, and the column name is used just for the message.
template <class Row, class Value>
void CheckLevels(const Loaded<Row>& t, Value progress, const char* progressColumn, std::vector<Problem>& problems) {
  std::vector<const Located<Row>*> byLevel;
  for (const auto& r : t.rows) byLevel.push_back(&r);
  // Sorts pointers, so the rows keep their file order and each one still carries its own line.
  std::sort(byLevel.begin(), byLevel.end(), [](auto* a, auto* b) { return a->row.LEVEL < b->row.LEVEL; });
  for (std::size_t i = 0; i < byLevel.size(); ++i) {
    // Levels 1, 2, 4 fail at the third place, where 3 is expected; levels 1, 2, 2 fail there too.
    // The loop stops at the first mismatch, because the rows after it would mostly be off for the
    // same reason.
    const int expected = static_cast<int>(i) + 1;
    if (byLevel[i]->row.LEVEL != expected) {
      problems.push_back({t.file, byLevel[i]->line,
                          fmt::format("LEVEL {} where level {} was expected: levels run 1, 2, 3 ... without gaps or repeats",
                                      byLevel[i]->row.LEVEL, expected)});
      break;
    }
  }
  // The return also protects the first and last element lookups below, which need a non-empty
  // list.
  if (byLevel.size() < 2) {
    problems.push_back({t.file, t.firstLine, "an ability needs at least two levels"});
    return;
  }
  // Only the two ends matter: values 10, 10, 15 pass, while 10, 15, 10 are reported.
  if (progress(byLevel.front()->row) == progress(byLevel.back()->row))
    problems.push_back({t.file, byLevel.back()->line,
                        fmt::format("{} of the last level equals that of the first: the upgrade panel's percentage "
                                    "divides by their difference, which is zero",
                                    progressColumn)});
  for (const auto* r : byLevel)
    if (r->row.PRICE < 0) problems.push_back({t.file, r->line, fmt::format("PRICE is {}; it cannot be negative", r->row.PRICE)});
}

}  // namespace

// Writes the converted JSON even when the text holds broken UTF-8. The status then says invalid
// data, so a caller can have output and a failure together. A file that cannot be read gives a
// usage error and no output.
int ParseTsv(const fs::path& file, std::ostream& out, std::ostream& err) {
  std::string text;
  try {
    std::error_code ec;
    // Asked explicitly because opening a folder as a file stream can succeed on POSIX systems,
    // with the failure showing up only on reading.
    if (fs::is_directory(file, ec)) throw std::runtime_error(fmt::format("{}: is a folder, not a table file", file.string()));
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot read the file", file.string()));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(fmt::format("{}: read failed", file.string()));
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kUsageError;
  }
  out << NuvixLab::JsonHelper::ParseTabDelimited(text);
  // The output is JSON whatever the input, but bytes the conversion had to replace are the
  // author's to fix.
  int status = kOk;
  int lineNo = 0;
  for (std::string_view line : Split(text, '\n')) {
    ++lineNo;
    // Reports the first bad byte of each line, counted from 1 within that line.
    if (const std::size_t at = engine::FindInvalidUtf8(line); at != std::string_view::npos) {
      err << Problem{file.string(), lineNo, fmt::format("byte {} of the line is not valid UTF-8; written as U+FFFD", at + 1)}.ToString()
          << "\n";
      status = kInvalidData;
    }
  }
  return status;
}

namespace {
// Builds the game's own asset from the text and prints its records as JSON, so the output shows
// what the game would hold. A failed build shows itself as an exception or as missing records;
// both are reported as invalid data.
template <class Asset>
int PrintRecords(const fs::path& file, ParseType from, FieldNamingPolicy naming, bool pretty, std::ostream& out,
                 std::ostream& err) {
  std::string text;
  try {
    text = ReadTableText(file);
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kUsageError;
  }
  Asset asset;
  // Created before the build so that the errors logged during it can be used for the message
  // below.
  engine::LogCapture log;
  try {
    asset.Build(text, from, naming);
  } catch (const std::exception& e) {
    // The located description of the text's problem is preferred; the exception's own words are
    // used only when none is found.
    const std::string located = TableTextProblem(text, from);
    err << file.string() << ": " << (located.empty() ? e.what() : located) << "\n";
    return kInvalidData;
  }
  const auto* records = asset.GetDataArray();
  if (!records) {
    // The log line above already shows the whole text; its first line says what failed.
    const std::string logged = log.Errors().empty() ? std::string() : log.Errors().front();
    const std::string located = TableTextProblem(text, from);
    // Falls back to the first line of the first logged error. If that has no line break, the whole
    // of it is used.
    const std::string reason = !located.empty() ? located : logged.substr(0, logged.find('\n'));
    err << file.string() << ": the table cannot be read" << (reason.empty() ? "" : ": ") << reason << "\n";
    return kInvalidData;
  }
  out << NuvixLab::JsonHelper::ToJson(*records, pretty) << "\n";
  return kOk;
}
}  // namespace

// Picks the asset type for a table name given at run time. The format is settled first, so an
// unknown extension is reported before an unknown table name.
int Records(const std::string& table, const fs::path& file, std::optional<ParseType> from, FieldNamingPolicy naming,
            bool pretty, std::ostream& out, std::ostream& err) {
  // A format given by the caller wins over the file's extension.
  if (!from) from = ParseTypeForPath(file);
  if (!from) {
    err << file.string() << ": say --from tsv or --from json (the extension does not tell)\n";
    return kUsageError;
  }
  // The asset type is a template argument, so a new table needs its own line here; a name without
  // one falls through to the list of known tables.
  if (table == "Table_Config_Data") return PrintRecords<Table_Config_DataAsset>(file, *from, naming, pretty, out, err);
  if (table == "Table_Map_Event_Type") return PrintRecords<Table_Map_Event_TypeAsset>(file, *from, naming, pretty, out, err);
  if (table == "Table_Transform") return PrintRecords<Table_TransformAsset>(file, *from, naming, pretty, out, err);
  if (table == "Table_Map_Wave") return PrintRecords<Table_Map_WaveAsset>(file, *from, naming, pretty, out, err);
  if (table == "Table_Ability_Booster") return PrintRecords<Table_Ability_BoosterAsset>(file, *from, naming, pretty, out, err);
  if (table == "Table_Ability_CoolTime")
    return PrintRecords<Table_Ability_CoolTimeAsset>(file, *from, naming, pretty, out, err);
  err << "unknown table \"" << table << "\"; one of:";
  for (auto name : kTableNames) err << " " << name;
  err << "\n";
  return kUsageError;
}

// A folder of that name beside the tables' folder, if there is one.
std::optional<fs::path> FolderBeside(const fs::path& folder, const char* name) {
  std::error_code ec;
  // Made absolute first, so that a relative folder such as "tables" or "." has a parent to look
  // in.
  fs::path tables = fs::absolute(folder, ec).lexically_normal();
  // A trailing slash leaves an empty last part, and the parent of "/game/tables/" would be the
  // tables folder itself. Dropping that part first makes "segments" resolve to "/game/segments".
  if (tables.filename().empty()) tables = tables.parent_path();
  const fs::path beside = tables.parent_path() / name;
  if (fs::is_directory(beside, ec)) return beside;
  return std::nullopt;
}

// An explicit folder is returned without a look at the disk; otherwise the neighbour is used if it
// exists. Validation and its closing message both ask here, so they speak of the same folder.
std::optional<fs::path> SegmentsFolderFor(const fs::path& folder, const std::optional<fs::path>& segments) {
  if (segments) return segments;
  return FolderBeside(folder, "segments");
}

// Loads the six tables one after another and checks each one that could be read, then the track
// pieces with the stages, then the models. Nothing stops at the first problem, so one run reports
// across all of them.
std::vector<Problem> Validate(const fs::path& folder, const std::optional<fs::path>& segments) {
  std::vector<Problem> problems;
  bool found = false;

  auto config = Load<Table_Config_DataJson>(folder, "Table_Config_Data", problems, found);
  if (found) {
    CheckUniqueIndex(config, problems);
    if (config.rows.empty()) problems.push_back({config.file, config.firstLine, "no rows: the game reads its settings from the first row"});
    for (const auto& r : config.rows) {
      CheckNotNegative(config, r.line, r.row.PLAYER_TRANSFORM_TIME, "PLAYER_TRANSFORM_TIME", problems);
      CheckNotNegative(config, r.line, r.row.ALTITUDE_LIMIT, "ALTITUDE_LIMIT", problems);
    }
  }
  auto terrain = Load<Table_Map_Event_TypeJson>(folder, "Table_Map_Event_Type", problems, found);
  // Kept aside because the next load overwrites the flag, while the crossing check further down
  // still needs to know.
  const bool terrainFound = found;
  if (found) {
    CheckUniqueIndex(terrain, problems);
    CheckTerrain(terrain, problems);
  }
  auto forms = Load<Table_TransformJson>(folder, "Table_Transform", problems, found);
  if (found) {
    CheckUniqueIndex(forms, problems);
    CheckForms(forms, problems);
  }
  auto stages = Load<Table_Map_WaveJson>(folder, "Table_Map_Wave", problems, found);
  if (found) {
    CheckUniqueIndex(stages, problems);
    CheckStages(stages, problems);
  }
  // Kept for the same reason: the two ability tables are loaded before the stages are used again.
  const bool stagesFound = found;
  auto booster = Load<Table_Ability_BoosterJson>(folder, "Table_Ability_Booster", problems, found);
  if (found) {
    CheckUniqueIndex(booster, problems);
    CheckLevels(booster, [](const auto& r) { return r.PLUS_POWER; }, "PLUS_POWER", problems);
    for (const auto& r : booster.rows) {
      CheckNotNegative(booster, r.line, r.row.RECOVORY_TIME, "RECOVORY_TIME", problems);
      CheckNotNegative(booster, r.line, r.row.USING_TIME, "USING_TIME", problems);
    }
  }
  auto coolTime = Load<Table_Ability_CoolTimeJson>(folder, "Table_Ability_CoolTime", problems, found);
  if (found) {
    CheckUniqueIndex(coolTime, problems);
    CheckLevels(coolTime, [](const auto& r) { return r.COOLTIME; }, "COOLTIME", problems);
    for (const auto& r : coolTime.rows) CheckNotNegative(coolTime, r.line, r.row.COOLTIME, "COOLTIME", problems);
  }
  if (const auto pieceFolder = SegmentsFolderFor(folder, segments)) {
    std::vector<SegmentDataError> pieceProblems;
    const SegmentLibrary pieces = SegmentLibrary::Read(*pieceFolder, pieceProblems);
    // Runs without the terrain table too; walls, obstacles and layout are then still judged, just
    // not the movement powers.
    if (stagesFound) CheckCrossings(stages, terrainFound ? &terrain : nullptr, pieces, problems);
    for (const auto& p : pieceProblems) problems.push_back({p.File(), p.Line(), p.Message()});
  }
  // The racers' form models, beside the tables too.
  if (const auto modelFolder = FolderBeside(folder, "models")) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(*modelFolder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory listings come in no defined order; sorting makes the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      try {
        // The loaded model is dropped; the call is made for the error it throws on a bad file.
        engine::BoxModel::Load(file);
      } catch (const engine::BoxModelError& e) {
        problems.push_back({e.File(), e.Line(), e.Message()});
      }
    }
  }
  // Tables in load order, each one's problems by line.
  std::map<std::string, std::size_t> fileOrder;
  // Numbers the files by first appearance: the first gets 0, the next new one 1, and repeats keep
  // their number.
  for (const auto& p : problems) fileOrder.emplace(p.file, fileOrder.size());
  // Brings the crossing problems, found late, back beside the other problems of the stage table.
  // The sort is stable, so problems on the same line stay in the order they were found.
  std::stable_sort(problems.begin(), problems.end(), [&](const Problem& a, const Problem& b) {
    const auto fa = fileOrder.at(a.file), fb = fileOrder.at(b.file);
    return fa != fb ? fa < fb : a.line < b.line;
  });
  return problems;
}

// Checks the arguments, runs the validation and turns its result into text and a status. Problems
// and their count go to the error stream, and the success lines appear only when the list is
// empty.
int ValidateCommand(const fs::path& folder, std::ostream& out, std::ostream& err, const std::optional<fs::path>& segments) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    err << folder.string() << ": not a folder\n";
    return kUsageError;
  }
  // An explicitly named folder must exist. A missing neighbour folder is no error; the crossing
  // check is then left out.
  if (segments && !fs::is_directory(*segments, ec)) {
    err << segments->string() << ": not a folder\n";
    return kUsageError;
  }
  const auto problems = Validate(folder, segments);
  for (const auto& p : problems) err << p.ToString() << "\n";
  if (!problems.empty()) {
    err << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in " << folder.string() << "\n";
    return kInvalidData;
  }
  out << "The six tables in " << folder.string() << " are valid.\n";
  // Claimed only when there was a folder of track pieces to check the stages against.
  if (const auto pieceFolder = SegmentsFolderFor(folder, segments))
    out << "Every stage can be crossed with the track pieces in " << pieceFolder->string() << ".\n";
  return kOk;
}

}  // namespace tabletool
