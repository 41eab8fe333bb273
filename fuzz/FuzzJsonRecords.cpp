// The JSON record loader: array text reports its failures in the log, any other text throws a
// standard exception; nothing else escapes, crashes or grows without bound. Each table's asset
// is built as the game builds it.
#include <exception>

#include "FuzzSupport.h"
#include "data/TableAssets.h"
#include "framework/NuvixLab/JsonHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

namespace {

template <class Asset>
void Build(std::string_view text, NuvixLab::FieldNamingPolicy naming) {
  Asset asset;
  const bool arrayText = text.starts_with('[') && text.ends_with(']');
  try {
    asset.Build(text, NuvixLab::ParseType::JSON, naming);
  } catch (const std::exception&) {
    if (arrayText) fuzz::Broken("array text reports its failures instead of throwing", text);
    return;
  }
  (void)Korvane::TableTextProblem(text, NuvixLab::ParseType::JSON);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the table and the key renaming, the rest is the table's text.
  const auto naming = static_cast<NuvixLab::FieldNamingPolicy>(data[0] % 4);
  const std::string_view text = fuzz::Text(data + 1, size - 1);
  switch ((data[0] / 4) % 6) {
    case 0: Build<Korvane::Table_Config_DataAsset>(text, naming); break;
    case 1: Build<Korvane::Table_Map_Event_TypeAsset>(text, naming); break;
    case 2: Build<Korvane::Table_TransformAsset>(text, naming); break;
    case 3: Build<Korvane::Table_Map_WaveAsset>(text, naming); break;
    case 4: Build<Korvane::Table_Ability_BoosterAsset>(text, naming); break;
    default: Build<Korvane::Table_Ability_CoolTimeAsset>(text, naming); break;
  }
  return 0;
}
