#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Table_Ability_Booster.h"
#include "data/Table_Ability_CoolTime.h"
#include "data/Table_Config_Data.h"
#include "data/Table_Map_Event_Type.h"
#include "data/Table_Map_Wave.h"
#include "data/Table_Transform.h"
#include "framework/NuvixLab/ParseType.h"

namespace Korvane {

class TableManager;

// The six table assets, built from the table files shipped in assets/tables/.
struct TableAssets {
  std::shared_ptr<Table_Config_DataAsset> config;
  std::shared_ptr<Table_Map_Event_TypeAsset> mapEventType;
  std::shared_ptr<Table_TransformAsset> transform;
  std::shared_ptr<Table_Map_WaveAsset> mapWave;
  std::shared_ptr<Table_Ability_BoosterAsset> abilityBooster;
  std::shared_ptr<Table_Ability_CoolTimeAsset> abilityCoolTime;

  // Sets the table manager's six asset fields, as the scene builder does.
  void AssignTo(TableManager& manager) const;
};

// A table's file in a folder: "<record name>.tsv" (tab-delimited) or "<record name>.json".
struct TableSource {
  std::filesystem::path path;
  NuvixLab::ParseType parseType;
};

// The six record names.
inline constexpr std::string_view kTableNames[] = {"Table_Config_Data",     "Table_Map_Event_Type",
                                                   "Table_Transform",       "Table_Map_Wave",
                                                   "Table_Ability_Booster", "Table_Ability_CoolTime"};

// Finds the file of a table; throws std::runtime_error naming the folder when there is none,
// or when both a .tsv and a .json exist (which one would be meant is unclear).
TableSource FindTableSource(const std::filesystem::path& folder, std::string_view tableName);
// The parse type a file's extension stands for: .tsv and .txt are tab-delimited, .json is JSON.
std::optional<NuvixLab::ParseType> ParseTypeForPath(const std::filesystem::path& path);
// Far beyond any table of the game; a larger file is a mistake.
inline constexpr std::uintmax_t kMaxTableBytes = std::uintmax_t{16} << 20;
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A table file's text as the import step hands it to Build: a byte-order mark and surrounding
// blank lines and spaces are dropped, since editors add them. Throws when unreadable, a folder
// or larger than kMaxTableBytes.
std::string ReadTableText(const std::filesystem::path& path);
// Why a table's text is not JSON, with its line and column; empty when it is (or when it is
// tab-delimited, which always converts).
std::string TableTextProblem(std::string_view text, NuvixLab::ParseType parseType);
// Builds all six assets from a folder. Throws std::runtime_error naming the file on a missing
// or unreadable file, and on a text that cannot be read as records (the game cannot go on
// without them).
TableAssets LoadTableAssets(const std::filesystem::path& folder);

}  // namespace Korvane
