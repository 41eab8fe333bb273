/*
 * Finds, reads and builds the six table assets of a folder and hands them to the table manager's
 * fields. For each table the private Build template picks the source file, loads its trimmed text
 * and lets the asset parse it; the JSON check runs only after a failure, to say where the text
 * went wrong. Failures leave as exceptions, so LoadTableAssets returns a full set or nothing.
 * AssignTo has to come before the manager's Awake, which throws on an unset asset.
 */
#include "data/TableAssets.h"

#include "data/TableManager.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <fstream>
#include <string_view>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Korvane {

namespace fs = std::filesystem;

std::optional<NuvixLab::ParseType> ParseTypeForPath(const fs::path& path) {
  // The comparison is exact and case-sensitive: ".TSV" gives nullopt, as does a name without an
  // extension.
  const std::string ext = path.extension().string();
  if (ext == ".tsv" || ext == ".txt") return NuvixLab::ParseType::TAB_DELIMITED;
  if (ext == ".json") return NuvixLab::ParseType::JSON;
  return std::nullopt;
}

TableSource FindTableSource(const fs::path& folder, std::string_view tableName) {
  const fs::path tsv = folder / (std::string(tableName) + ".tsv");
  const fs::path json = folder / (std::string(tableName) + ".json");
  std::error_code ec;
  // With an error_code a missing file answers false instead of throwing, so the messages below
  // name the folder and the table.
  const bool hasTsv = fs::is_regular_file(tsv, ec);
  const bool hasJson = fs::is_regular_file(json, ec);
  if (hasTsv && hasJson)
    throw std::runtime_error(fmt::format("{}: both {}.tsv and {}.json exist; keep one", folder.string(), tableName, tableName));
  if (hasTsv) return {tsv, NuvixLab::ParseType::TAB_DELIMITED};
  if (hasJson) return {json, NuvixLab::ParseType::JSON};
  throw std::runtime_error(fmt::format("{}: no table {} (expected {}.tsv or {}.json)", folder.string(), tableName,
                                       tableName, tableName));
}

std::string ReadTableText(const fs::path& path) {
  std::error_code ec;
  // On some platforms a folder opens like a file and fails only on reading, so it is refused
  // before that.
  if (fs::is_directory(path, ec)) throw std::runtime_error(fmt::format("{}: is a folder, not a table file", path.string()));
  const std::uintmax_t size = fs::file_size(path, ec);
  // When the size cannot be had, file_size returns the largest value; testing ec first keeps that
  // from being reported as a huge file and leaves the error to the open below.
  if (!ec && size > kMaxTableBytes)
    throw std::runtime_error(
        fmt::format("{}: is {} bytes long, more than the {} a table may be", path.string(), size, kMaxTableBytes));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot read the file", path.string()));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file does not set the bad bit, so it passes here and gives an empty text.
  if (in.bad()) throw std::runtime_error(fmt::format("{}: read failed", path.string()));
  std::string text = std::move(buffer).str();
  // Some editors start a UTF-8 file with a byte-order mark; it is no part of the table.
  if (std::string_view(text).starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  // Both ends move inward and stop at each other, so a text of nothing but blanks gives an empty
  // string.
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string TableTextProblem(std::string_view text, NuvixLab::ParseType parseType) {
  if (parseType == NuvixLab::ParseType::JSON) {
    std::string problem;
    if (!engine::TryParseJsonText(text, problem)) return problem;
  }
  return {};
}

namespace {

// The first line of what the table code logged: the rest repeats the table's text.
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

template <class Asset>
std::shared_ptr<Asset> Build(const fs::path& folder, std::string_view name) {
  const TableSource source = FindTableSource(folder, name);
  auto asset = std::make_shared<Asset>();
  asset->name = std::string(name);
  asset->key = std::string(name);
  asset->sourceType = NuvixLab::SourceType::TEXT_ASSET;
  const std::string text = ReadTableText(source.path);
  // Set up before the parse, so that an error logged during it can be quoted when no records come
  // out.
  engine::LogCapture log;
  try {
    asset->Build(text, source.parseType, NuvixLab::FieldNamingPolicy::NONE);
  } catch (const std::exception& e) {
    // The parser's own message may not say where; ours does.
    const std::string located = TableTextProblem(text, source.parseType);
    // For tab-delimited text the located problem is empty, so the exception's own message is used.
    throw std::runtime_error(fmt::format("{}: {}", source.path.string(), located.empty() ? e.what() : located));
  }
  // A table that cannot be read would leave the game without its records.
  if (!asset->GetDataArray()) {
    // The reason is chosen in order: the place of the JSON problem, then the first logged error,
    // then "no records".
    const std::string located = TableTextProblem(text, source.parseType);
    throw std::runtime_error(fmt::format("{}: the table cannot be read: {}", source.path.string(),
                                         !located.empty()       ? located
                                         : log.Errors().empty() ? std::string("no records")
                                                                : FirstLine(log.Errors().front())));
  }
  return asset;
}
}  // namespace

void TableAssets::AssignTo(TableManager& manager) const {
  // The pointers are shared, so the assets stay alive in the manager after this struct is gone.
  manager.ConfigDataAsset = config;
  manager.Map_Event_TypeAsset = mapEventType;
  manager.TransformAsset = transform;
  manager.Map_WaveAsset = mapWave;
  manager.Ability_Booster_Asset = abilityBooster;
  manager.Ability_CoolTime_Asset = abilityCoolTime;
}

TableAssets LoadTableAssets(const fs::path& folder) {
  TableAssets assets;
  // The tables are built one after another, and the first that fails ends the load before the
  // later files are looked at.
  assets.config = Build<Table_Config_DataAsset>(folder, "Table_Config_Data");
  assets.mapEventType = Build<Table_Map_Event_TypeAsset>(folder, "Table_Map_Event_Type");
  assets.transform = Build<Table_TransformAsset>(folder, "Table_Transform");
  assets.mapWave = Build<Table_Map_WaveAsset>(folder, "Table_Map_Wave");
  assets.abilityBooster = Build<Table_Ability_BoosterAsset>(folder, "Table_Ability_Booster");
  assets.abilityCoolTime = Build<Table_Ability_CoolTimeAsset>(folder, "Table_Ability_CoolTime");
  return assets;
}

}  // namespace Korvane
