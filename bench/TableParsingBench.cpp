// Table text to records on generated stage tables: the tab-delimited scan on its own, and the
// whole FromJson path from JSON and from tab-delimited text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/NuvixLab/JsonHelper.h"

namespace {

using NuvixLab::FieldNamingPolicy;
using NuvixLab::JsonHelper;
using NuvixLab::ParseType;

// One row of the generated table. The field names are the words of kUpperHeader in the same column
// order, so a renamed, added or moved field has to be matched in both headers, the type line and
// StageTable.
struct StageBenchRow {
  int32_t INDEX = 0;
  int32_t LEVEL = 0;
  std::string MAP_NAME;
  float TIME_LIMIT = 0.0f;
  int32_t REWARD_GOLD = 0;
  int32_t LAP_COUNT = 0;
  std::string WEATHER;
  float AI_SPEED = 0.0f;
  std::string OBSTACLE_IDS;
  bool UNLOCKED = false;
  std::string BGM;
  std::string DESCRIPTION;
  ENGINE_FIELDS(StageBenchRow, INDEX, LEVEL, MAP_NAME, TIME_LIMIT, REWARD_GOLD, LAP_COUNT, WEATHER, AI_SPEED, OBSTACLE_IDS,
                UNLOCKED, BGM, DESCRIPTION)
};

// The table's first line gives one type per column, in the order of the header and of
// StageBenchRow.
constexpr const char* kTypeLine = "int\tint\tstring\tfloat\tint\tint\tstring\tfloat\tstring\tbool\tstring\tstring\n";
constexpr const char* kUpperHeader =
    "INDEX\tLEVEL\tMAP_NAME\tTIME_LIMIT\tREWARD_GOLD\tLAP_COUNT\tWEATHER\tAI_SPEED\tOBSTACLE_IDS\tUNLOCKED\tBGM\tDESCRIPTION\n";
// The same twelve columns in camel case; CAMEL_TO_SNAKE_UPPER has to turn mapName into MAP_NAME
// before a column can meet its field.
constexpr const char* kCamelHeader =
    "index\tlevel\tmapName\ttimeLimit\trewardGold\tlapCount\tweather\taiSpeed\tobstacleIds\tunlocked\tbgm\tdescription\n";

// A stage table as designers export it: CRLF lines, thousands separators in rewards, slash
// lists, TRUE/FALSE flags, Korean and English descriptions.
std::string StageTable(std::size_t rows, const char* header) {
  static const char* const kMaps[] = {"Harbor", "Desert Canyon", "Neon City", "Snow Pass", "Jungle Ruins", "Night Highway"};
  static const char* const kWeather[] = {"clear", "rain", "snow", "fog"};
  static const char* const kDescriptions[] = {
      "Beat the rival before the bridge closes",
      "항구를 따라 달리는 야간 코스",
      "Collect 3 boosts / avoid the barrels",
      "사막 협곡의 좁은 커브를 통과하세요",
  };
  // The fixed seed restarts the sequence on each call, so a longer table begins with the same rows
  // as a shorter one, and both header styles get equal data.
  std::mt19937 random(20240601);
  std::string text = std::string(kTypeLine) + header;
  text.reserve(rows * 140);
  for (std::size_t i = 0; i < rows; ++i) {
    // Gives 0 to n - 1, so n must be above zero and no larger than the array it indexes. Each call
    // advances the generator: an extra pick changes every value after it.
    const auto pick = [&](std::uint32_t n) { return random() % n; };
    text += std::to_string(i + 1);
    text += '\t';
    text += std::to_string(1 + pick(60));
    text += '\t';
    text += kMaps[pick(6)];
    text += '\t';
    text += std::to_string(60 + pick(120)) + "." + std::to_string(pick(100));
    text += '\t';
    const std::uint32_t gold = 100 + pick(20000);
    // Gold runs from 100 to 20099. Adding 1000 and dropping the first digit keeps the zeros after
    // the comma: 12045 gives "12" and 1045, cut to "045", so "12,045". Below 1000 there is no
    // comma.
    text += gold >= 1000 ? std::to_string(gold / 1000) + "," + std::to_string(1000 + gold % 1000).substr(1) : std::to_string(gold);
    text += '\t';
    text += std::to_string(1 + pick(5));
    text += '\t';
    text += kWeather[pick(4)];
    text += '\t';
    text += "0." + std::to_string(50 + pick(50));
    text += '\t';
    // Three ids from 0 to 39, repeats possible, in one cell that is read as a plain string.
    text += std::to_string(pick(40)) + "/" + std::to_string(pick(40)) + "/" + std::to_string(pick(40));
    text += '\t';
    text += pick(2) == 0 ? "TRUE" : "FALSE";
    text += '\t';
    text += "bgm/stage_" + std::to_string(pick(30));
    text += '\t';
    text += kDescriptions[pick(4)];
    // Only the data rows end in CRLF; the type line and header end in a bare LF, so the parser
    // meets both endings in one text.
    text += "\r\n";
  }
  return text;
}

// Rebuilds the whole table with 10,000 more rows until it is long enough, so the result can
// overshoot bytes by up to about one step's rows. Callers do this outside the timed loop.
std::string TableOfAtLeast(std::size_t bytes) {
  constexpr std::size_t kRowsPerStep = 10000;
  std::size_t rows = kRowsPerStep;
  std::string text = StageTable(rows, kUpperHeader);
  while (text.size() < bytes) {
    rows += kRowsPerStep;
    text = StageTable(rows, kUpperHeader);
  }
  return text;
}

constexpr std::size_t kTableBytes = 10 * 1024 * 1024;
// Both the number of rows generated and the number RunFromJson expects back; its error message
// spells the figure out too.
constexpr std::size_t kRecords = 10000;

void BM_ParseTabDelimited(benchmark::State& state) {
  const std::string text = TableOfAtLeast(kTableBytes);
  for (auto _ : state) {
    // The string lives for one iteration, so allocating and freeing the output is part of the
    // measured time.
    std::string json = JsonHelper::ParseTabDelimited(text);
    benchmark::DoNotOptimize(json.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["input_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseTabDelimited)->Unit(benchmark::kMillisecond);

// Reads once untimed and compares the record count, so a failed or short read is reported as an
// error instead of a fast time. Field values are not compared.
template <class Read>
void RunFromJson(benchmark::State& state, const std::string& text, Read&& read) {
  const auto check = read(text);
  if (!check || check->size() != kRecords) {
    state.SkipWithError("the generated table did not read back as 10,000 records");
    // SkipWithError does not leave the function, so the return keeps the counters below from being
    // set.
    return;
  }
  for (auto _ : state) {
    auto records = read(text);
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRecords));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_FromJson_Json(benchmark::State& state) {
  // Converted before timing starts, so only reading JSON is measured. Bytes per second count the
  // JSON text, not the table, so records per second compare better with the tab-delimited runs.
  const std::string json = JsonHelper::ParseTabDelimited(StageTable(kRecords, kUpperHeader));
  RunFromJson(state, json, [](const std::string& text) { return JsonHelper::FromJson<StageBenchRow>(text); });
}
BENCHMARK(BM_FromJson_Json)->Unit(benchmark::kMillisecond);

void BM_FromJson_TabDelimited(benchmark::State& state) {
  const std::string table = StageTable(kRecords, kUpperHeader);
  RunFromJson(state, table,
              [](const std::string& text) { return JsonHelper::FromJson<StageBenchRow>(text, ParseType::TAB_DELIMITED); });
}
BENCHMARK(BM_FromJson_TabDelimited)->Unit(benchmark::kMillisecond);

void BM_FromJson_TabDelimitedCamelToSnakeUpper(benchmark::State& state) {
  const std::string table = StageTable(kRecords, kCamelHeader);
  RunFromJson(state, table, [](const std::string& text) {
    return JsonHelper::FromJson<StageBenchRow>(text, ParseType::TAB_DELIMITED, FieldNamingPolicy::CAMEL_TO_SNAKE_UPPER);
  });
}
BENCHMARK(BM_FromJson_TabDelimitedCamelToSnakeUpper)->Unit(benchmark::kMillisecond);

}  // namespace
