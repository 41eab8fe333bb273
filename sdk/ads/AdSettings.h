#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/Fields.h"

namespace sdk::ads {

struct SecondsRange {
  float min = 0.0f;
  float max = 0.0f;
  ENGINE_FIELDS(SecondsRange, min, max)
};

// The placement ids set up on the network, one per format.
struct PlacementIds {
  std::string interstitial;
  std::string rewarded;
  std::string banner;
  ENGINE_FIELDS(PlacementIds, interstitial, rewarded, banner)
};

struct RevenuePerImpression {
  double interstitial = 0.0;
  double rewarded = 0.0;
  double banner = 0.0;
  ENGINE_FIELDS(RevenuePerImpression, interstitial, rewarded, banner)
};

struct RewardSettings {
  std::string label;
  int amount = 0;
  ENGINE_FIELDS(RewardSettings, label, amount)
};

// How the simulated network behaves: assets/settings/ads.json. Every field must be present.
// Rates are probabilities from 0 to 1; times are game seconds.
struct AdsSettings {
  // The key the network knows; also the key used when the game hands the SDK none.
  std::string sdkKey;
  PlacementIds placements;
  std::uint32_t randomSeed = 0;
  // Info lines for each load and show; errors are logged either way.
  bool verboseLogging = false;
  std::string countryCode;
  float initializationSeconds = 0.0f;
  float fillRate = 1.0f;
  // Chance that a load fails with NetworkError after its latency (drawn before the fill).
  float networkErrorRate = 0.0f;
  SecondsRange loadLatencySeconds;
  // A load whose latency would be longer fails with NetworkTimeout at this time.
  float loadTimeoutSeconds = 30.0f;
  float displayFailureRate = 0.0f;
  float interstitialSeconds = 5.0f;
  float rewardedVideoSeconds = 30.0f;
  // Chance that the simulated viewer watches a rewarded video to its end.
  float watchToEndRate = 1.0f;
  // The close button appears this long after a fullscreen ad starts.
  float closeButtonDelaySeconds = 0.0f;
  // A visible banner loads a fresh ad this often; 0 never refreshes.
  float bannerRefreshSeconds = 0.0f;
  RevenuePerImpression revenuePerImpressionUsd;
  RewardSettings reward;
  ENGINE_FIELDS(AdsSettings, sdkKey, placements, randomSeed, verboseLogging, countryCode, initializationSeconds,
                fillRate, networkErrorRate, loadLatencySeconds, loadTimeoutSeconds, displayFailureRate,
                interstitialSeconds, rewardedVideoSeconds, watchToEndRate, closeButtonDelaySeconds,
                bannerRefreshSeconds, revenuePerImpressionUsd, reward)
};

// The settings file, relative to the assets folder.
inline constexpr const char* kAdsSettingsFile = "settings/ads.json";

// One problem with a settings file or record, e.g.
//   assets/settings/ads.json: field "fillRate": expected a number from 0 to 1, got 1.5
// The SDK key never appears in it.
class AdsSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks the settings file. Throws AdsSettingsError naming the file and the field.
AdsSettings LoadAdsSettings(const std::filesystem::path& file);
// Reads and checks settings text; where names the text's origin in the error.
AdsSettings ParseAdsSettings(const std::string& text, const std::string& where);
// Throws AdsSettingsError naming the first field out of its range.
void ValidateAdsSettings(const AdsSettings& settings);

}  // namespace sdk::ads
