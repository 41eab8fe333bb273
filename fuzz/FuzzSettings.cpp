// The settings loaders (ads.json, game_setting.json) and the stored master volume record: a bad
// text is one error of the loader's own type, or no record; nothing else escapes.
#include "FuzzSupport.h"
#include "engine/audio/AudioMixer.h"
#include "sdk/ads/AdSettings.h"
#include "services/GameSettingLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the loader.
  const std::string text(fuzz::Text(data + 1, size - 1));
  switch (data[0] % 3) {
    case 0:
      try {
        (void)sdk::ads::ParseAdsSettings(text, "ads.json");
      } catch (const sdk::ads::AdsSettingsError& e) {
        if (std::string_view(e.what()).find("ads.json") == std::string_view::npos) fuzz::Broken("the error names the file", e.what());
      }
      break;
    case 1:
      try {
        (void)NuvixLab::ParseGameSetting(text, "game_setting.json");
      } catch (const NuvixLab::GameSettingError& e) {
        if (std::string_view(e.what()).find("game_setting.json") == std::string_view::npos)
          fuzz::Broken("the error names the file", e.what());
      }
      break;
    default: {
      std::string problem;
      const auto record = engine::ParseMasterVolumeRecord(text, problem);
      if (record && !(record->volume >= 0.0f && record->volume <= 1.0f)) fuzz::Broken("a volume from 0 to 1");
      if (!record && problem.empty()) fuzz::Broken("no record says why");
      break;
    }
  }
  return 0;
}
