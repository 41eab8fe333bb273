// The tab-delimited conversion never fails and always writes JSON that reads back as an array
// of objects; reading records from it reports failures instead of throwing them.
#include "FuzzSupport.h"
#include "data/Table_Map_Wave.h"
#include "data/Table_Transform.h"
#include "engine/core/JsonText.h"
#include "framework/NuvixLab/JsonHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  const std::string json = NuvixLab::JsonHelper::ParseTabDelimited(text);
  std::string problem;
  const auto parsed = engine::TryParseJsonText(json, problem, engine::JsonTextLimits{.maxBytes = json.size() + 1});
  if (!parsed) fuzz::Broken("the conversion writes JSON", problem + "\n" + json);
  if (!parsed->is_array()) fuzz::Broken("the conversion writes an array", json);
  for (const auto& row : *parsed)
    if (!row.is_object() || row.empty()) fuzz::Broken("each row is an object with a key", json);
  // The conversion's output is array text, so reading it logs failures and never throws.
  (void)NuvixLab::JsonHelper::FromJson<Korvane::Table_TransformJson>(text, NuvixLab::ParseType::TAB_DELIMITED);
  (void)NuvixLab::JsonHelper::FromJson<Korvane::Table_Map_WaveJson>(text, NuvixLab::ParseType::TAB_DELIMITED,
                                                                     NuvixLab::FieldNamingPolicy::CAMEL_TO_SNAKE_UPPER);
  return 0;
}
