/*
 * Fills the six table managers from their assets at start-up and answers lookups of power,
 * ability, stage and reward from the results. Awake depends on its order: initialize the managers,
 * fetch and sort their lists, parse the tracks from the sorted stages, then fill the
 * accelerations; if it throws, the later steps are not done. The lookups go by position in the
 * sorted lists, not by key. Player level, stage and rank are read from GameManager at each call,
 * so answers follow the game without a reload.
 */
#include "data/TableManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

// The caller names Manager, and Asset is deduced from the pointer. The returned reference lets
// Awake fetch the manager's list afterwards.
template <class Manager, class Asset>
Manager& InitializeFrom(const std::shared_ptr<Asset>& asset, const char* assetField) {
  if (!asset) throw std::logic_error(fmt::format("TableManager: the asset {} is not set", assetField));
  Manager* manager = Manager::Instance();
  if (!manager) throw std::logic_error("TableManager: " + engine::ShortTypeName<Manager>() + " is gone");
  manager->Initialization(asset->GetDataArray());
  return *manager;
}

// A decimal integer with optional blanks around it and an optional sign, as the stage tracks are written.
int32_t ParseTrackEntry(std::string_view piece, std::string_view whole) {
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::string_view s = piece;
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  std::string_view digits = s;
  // from_chars accepts a leading minus but no plus, so "+7" is passed on as "7".
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int32_t value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // ptr != end catches trailing text: "12x" stops at the x. An empty piece, as between the slashes
  // of "3//4", is refused here too. A number that is merely too large has ptr at the end and
  // reaches the next check.
  if (digits.empty() || ec == std::errc::invalid_argument || ptr != end)
    throw std::invalid_argument(
        fmt::format("FormatException: \"{}\" in MAP_TYPE_INDEX_ORDER \"{}\" is not an integer", piece, whole));
  if (ec == std::errc::result_out_of_range)
    throw std::out_of_range(fmt::format("OverflowException: \"{}\" in MAP_TYPE_INDEX_ORDER \"{}\" is too large for an int",
                                        piece, whole));
  return value;
}

// Level 1 is the first row. Worked out wide, so that no level overflows; one below 1 maps past
// every row, which at() refuses.
std::size_t RowOfLevel(int32_t level) {
  const std::int64_t row = static_cast<std::int64_t>(level) - 1;
  return row < 0 ? SIZE_MAX : static_cast<std::size_t>(row);
}

// A list the table manager failed to fill (its start-up stopped at a table before it): a clear
// error for the caller's guard instead of a null dereference.
template <class List>
const List& Loaded(const std::shared_ptr<List>& list, const char* table) {
  if (!list) throw std::logic_error(fmt::format("TableManager: the table {} was not loaded", table));
  return *list;
}

// Called by the lookups and not by Awake, so the tables can load before a GameManager exists.
const GameManager& Game() {
  const GameManager* game = GameManager::Instance();
  if (!game) throw std::logic_error("TableManager: there is no GameManager in the scene");
  return *game;
}

}  // namespace

void TableManager::Awake() {
  MonoSingleton::Awake();

  auto& terrain = InitializeFrom<Table_Map_Event_TypeManager>(Map_Event_TypeAsset, "Map_Event_TypeAsset");
  auto& forms = InitializeFrom<Table_TransformManager>(TransformAsset, "TransformAsset");
  auto& config = InitializeFrom<Table_Config_DataManager>(ConfigDataAsset, "ConfigDataAsset");
  auto& waves = InitializeFrom<Table_Map_WaveManager>(Map_WaveAsset, "Map_WaveAsset");
  auto& booster = InitializeFrom<Table_Ability_BoosterManager>(Ability_Booster_Asset, "Ability_Booster_Asset");
  auto& coolTime = InitializeFrom<Table_Ability_CoolTimeManager>(Ability_CoolTime_Asset, "Ability_CoolTime_Asset");

  const auto terrainList = terrain.GetAllObjects();
  const auto formList = forms.GetAllObjects();
  Map_Wave_List = waves.GetAllObjects();
  const auto configList = config.GetAllObjects();
  // front() on an empty vector is undefined, so this check has to come first.
  if (configList->empty()) throw std::logic_error("TableManager: the settings table Table_Config_Data has no row");
  ConfigData_Property = configList->front();
  Ability_Booster_List = booster.GetAllObjects();
  Ability_CoolTime_List = coolTime.GetAllObjects();

  MapInfoList.clear();
  // A form without a row in the transform table keeps the acceleration 0.
  TransformsAccelList.assign(kTransformerTypeCount, 0.0f);
  WaveMapIndexList.clear();

  for (const auto& row : *terrainList) MapInfoList.emplace_back(row);

  // MaxPower indexes this list by terrain value, so the MAP_INDEX values must be 0, 1, 2 and so
  // on, once each. Were 2 missing, terrain 3 would sit at position 2 and be read for OFFROAD.
  std::sort(MapInfoList.begin(), MapInfoList.end(), [](const MapInfo& a, const MapInfo& b) { return a.Index < b.Index; });
  // Sorted in place through the shared pointer. Only the order of WAVE counts later: stage 0 is
  // the row with the smallest WAVE, whatever its number. Rows with equal WAVE may end up in either
  // order.
  std::sort(Map_Wave_List->begin(), Map_Wave_List->end(),
            [](const Table_Map_Wave& a, const Table_Map_Wave& b) { return a.WAVE < b.WAVE; });
  // RowOfLevel takes level k from position k - 1, which holds only with the rows in LEVEL order
  // and no gaps.
  std::sort(Ability_Booster_List->begin(), Ability_Booster_List->end(),
            [](const auto& a, const auto& b) { return a.LEVEL < b.LEVEL; });
  std::sort(Ability_CoolTime_List->begin(), Ability_CoolTime_List->end(),
            [](const auto& a, const auto& b) { return a.LEVEL < b.LEVEL; });

  // Must follow the sort of Map_Wave_List, because track j is made from the row at position j.
  ParseStageTracks();

  for (const auto& row : *formList) {
    // Guards the unchecked index below. Unlike a bad track, which is logged, a bad form ends Awake
    // with an exception. If two rows name the same form, the later one wins.
    if (row.TRANSFORM_TYPE < 0 || row.TRANSFORM_TYPE >= kTransformerTypeCount)
      throw std::out_of_range(fmt::format("TableManager: Table_Transform INDEX {} has TRANSFORM_TYPE {}, not a form (0 to 8)",
                                          row.INDEX, row.TRANSFORM_TYPE));
    TransformsAccelList[static_cast<std::size_t>(row.TRANSFORM_TYPE)] = row.ACCEL_POWER;
  }
}

void TableManager::ParseStageTracks() {
  // The try surrounds the whole loop, so the first bad entry ends the parsing, yet Awake goes on
  // to the accelerations.
  try {
    for (const auto& stage : *Map_Wave_List) {
      auto& track = WaveMapIndexList.emplace_back();
      const std::string_view text = stage.MAP_TYPE_INDEX_ORDER;
      std::size_t start = 0;
      // "0/6/3" gives "0" (start 0, slash 1), "6" (start 2, slash 3) and "3" (start 4, no slash),
      // so the track is {0, 6, 3}. The exit test comes after the push, or the last piece would be
      // lost.
      while (true) {
        const std::size_t slash = text.find('/', start);
        const std::string_view piece =
            text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        track.push_back(ParseTrackEntry(piece, text));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("Wave Index 변환 중 발견됨!\n 에러로그>>> {0}\nA stage track could not be read; that stage "
                                   "and those after it have no track",
                                   e.what()));
  }
}

const Table_Ability_Booster& TableManager::GetAbility_Booster() const {
  // Level 3 reads position 2; a level past the last row makes at() throw std::out_of_range.
  return Loaded(Ability_Booster_List, "Table_Ability_Booster").at(RowOfLevel(Game().Player_BoosterLevel));
}

const Table_Ability_CoolTime& TableManager::GetAbility_CoolTime() const {
  return Loaded(Ability_CoolTime_List, "Table_Ability_CoolTime").at(RowOfLevel(Game().Player_CoolTime_Level));
}

float TableManager::MaxPower(MapEventType map, TransformerType obj, bool jumpState, bool booster) const {
  float p = MapInfoList.at(static_cast<std::size_t>(map)).PowerList.at(static_cast<std::size_t>(obj));
  // A flying form in the jump state takes its cap from the settings table, whatever the terrain;
  // the booster bonus still applies to it.
  if (obj == TransformerType::FLYING && jumpState) p = ConfigData_Property.FLYING_FORCE_NORMAL_Z;
  // A cap of 10 with PLUS_POWER 3 gives 13, while a cap of 0 stays 0, so a booster cannot move a
  // form where it has no power. The bonus is that of the player's level, for computer racers too.
  if (booster && p > 0) p += GetAbility_Booster().PLUS_POWER;
  return p;
}

float TableManager::GetPlayerMaxPower(MapEventType map, TransformerType obj, bool jumpState) const {
  const UIManager* ui = UIManager::Instance();
  if (!ui) throw std::logic_error("TableManager: there is no UIManager in the scene");
  return MaxPower(map, obj, jumpState, ui->BoosterUseSwitch);
}

float TableManager::GetAI_MaxPower(MapEventType map, TransformerType obj, bool jumpState, bool useBooster) const {
  return MaxPower(map, obj, jumpState, useBooster);
}

const Table_Map_Wave& TableManager::GetCurrentWaveData() const {
  const int32_t wave = Game().WaveNumber;
  const auto& stages = Loaded(Map_Wave_List, "Table_Map_Wave");
  // WaveNumber counts from 0 here; the test for negatives comes before the cast, which would turn
  // -1 into a huge index.
  if (wave >= 0 && static_cast<std::size_t>(wave) < stages.size()) return stages[static_cast<std::size_t>(wave)];
  engine::Log::Error(fmt::format("Wave List 접근 에러\nThere is no stage {} among the {} of the stage table; using the first",
                                 wave, stages.size()));
  // at() throws when the stage table has no rows, since there is no first stage to fall back on.
  return stages.at(0);
}

int32_t TableManager::GetResultReward() const {
  switch (Game().Current_Player_Rank) {
    case 1:
      return ConfigData_Property.RESULT_REWARD_FIRST;
    case 2:
      return ConfigData_Property.RESULT_REWARD_SECOND;
    // Takes rank 3 and also any value other than 1 or 2.
    default:
      return ConfigData_Property.RESULT_REWARD_THIRD;
  }
}

void TableManager::WipeMembers(MemberWiper& wipe) {
  MonoSingleton::WipeMembers(wipe);
  // The members are listed by hand, so a field added to the class reaches the wiper only if it is
  // named here.
  wipe(ConfigDataAsset, Map_Event_TypeAsset, TransformAsset, Map_WaveAsset, Ability_Booster_Asset,
       Ability_CoolTime_Asset, ConfigData_Property, MapInfoList, TransformsAccelList, WaveMapIndexList, Map_Wave_List,
       Ability_Booster_List, Ability_CoolTime_List);
}

}  // namespace Korvane
