/*
 * Turns a JSON settings text into checked AdsSettings, or throws one AdsSettingsError saying what
 * is wrong. LoadAdsSettings reads the file and passes its text and path to ParseAdsSettings, which
 * maps the JSON onto the struct, looks for absent fields and then runs ValidateAdsSettings. The
 * small Check helpers all report through Fail, which names the field but not the source;
 * ParseAdsSettings adds that on the way out. The first problem found ends the work, so a caller
 * never receives partly checked settings.
 */
#include "sdk/ads/AdSettings.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonMapper.h"
#include "engine/core/JsonText.h"

namespace sdk::ads {
namespace {

[[noreturn]] void Fail(std::string_view field, std::string_view problem) {
  throw AdsSettingsError(fmt::format("field \"{}\": {}", field, problem));
}

void CheckRate(std::string_view field, float value) {
  // The range is tested positively and then negated so that NaN fails too: each comparison with
  // NaN is false, whereas value < 0 || value > 1 would let it through. The other numeric helpers
  // use the same form.
  if (!(value >= 0.0f && value <= 1.0f)) Fail(field, fmt::format("expected a number from 0 to 1, got {}", value));
}

void CheckAtLeastZero(std::string_view field, double value) {
  if (!(value >= 0.0)) Fail(field, fmt::format("expected a number of at least 0, got {}", value));
}

void CheckAboveZero(std::string_view field, float value) {
  if (!(value > 0.0f)) Fail(field, fmt::format("expected a number above 0, got {}", value));
}

void CheckNotEmpty(std::string_view field, const std::string& value) {
  if (value.empty()) Fail(field, "must not be empty");
}

}  // namespace

// Can also be called on settings built in code; the error then carries the field and problem
// without a source prefix.
void ValidateAdsSettings(const AdsSettings& s) {
  CheckNotEmpty("sdkKey", s.sdkKey);
  CheckNotEmpty("placements.interstitial", s.placements.interstitial);
  CheckNotEmpty("placements.rewarded", s.placements.rewarded);
  CheckNotEmpty("placements.banner", s.placements.banner);
  // The network tells the format of an ad by its placement.
  if (s.placements.rewarded == s.placements.interstitial) {
    Fail("placements.rewarded", "must differ from placements.interstitial");
  }
  if (s.placements.banner == s.placements.interstitial || s.placements.banner == s.placements.rewarded) {
    Fail("placements.banner", "must differ from the interstitial and rewarded placements");
  }
  CheckAtLeastZero("initializationSeconds", s.initializationSeconds);
  CheckRate("fillRate", s.fillRate);
  CheckRate("networkErrorRate", s.networkErrorRate);
  CheckAtLeastZero("loadLatencySeconds.min", s.loadLatencySeconds.min);
  // Equal bounds pass and give a fixed latency. As min is already known to be at least 0, this
  // also keeps max from being negative.
  if (!(s.loadLatencySeconds.max >= s.loadLatencySeconds.min)) {
    Fail("loadLatencySeconds.max", fmt::format("expected at least loadLatencySeconds.min ({}), got {}",
                                               s.loadLatencySeconds.min, s.loadLatencySeconds.max));
  }
  CheckAboveZero("loadTimeoutSeconds", s.loadTimeoutSeconds);
  CheckRate("displayFailureRate", s.displayFailureRate);
  CheckAboveZero("interstitialSeconds", s.interstitialSeconds);
  CheckAboveZero("rewardedVideoSeconds", s.rewardedVideoSeconds);
  CheckRate("watchToEndRate", s.watchToEndRate);
  CheckAtLeastZero("closeButtonDelaySeconds", s.closeButtonDelaySeconds);
  // A viewer who closes early must have had a moment with the button before the end.
  if (!(s.closeButtonDelaySeconds < s.rewardedVideoSeconds && s.closeButtonDelaySeconds <= s.interstitialSeconds)) {
    Fail("closeButtonDelaySeconds",
         fmt::format("expected less than rewardedVideoSeconds ({}) and at most interstitialSeconds ({}), got {}",
                     s.rewardedVideoSeconds, s.interstitialSeconds, s.closeButtonDelaySeconds));
  }
  CheckAtLeastZero("bannerRefreshSeconds", s.bannerRefreshSeconds);
  CheckAtLeastZero("revenuePerImpressionUsd.interstitial", s.revenuePerImpressionUsd.interstitial);
  CheckAtLeastZero("revenuePerImpressionUsd.rewarded", s.revenuePerImpressionUsd.rewarded);
  CheckAtLeastZero("revenuePerImpressionUsd.banner", s.revenuePerImpressionUsd.banner);
  CheckNotEmpty("reward.label", s.reward.label);
  if (s.reward.amount <= 0) Fail("reward.amount", fmt::format("expected an integer above 0, got {}", s.reward.amount));
}

AdsSettings ParseAdsSettings(const std::string& text, const std::string& where) {
  nlohmann::json document;
  try {
    document = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    throw AdsSettingsError(fmt::format("{}: not valid JSON ({})", where, e.what()));
  }
  AdsSettings settings;
  try {
    // Mapping comes before the missing-field check, and both before validation, so an absent field
    // is reported as missing and not judged by whatever value the struct holds.
    engine::FromJsonValue(document, settings);
    // A settings file must say everything.
    if (const auto missing = engine::MissingField<AdsSettings>(document)) Fail(*missing, "missing");
    ValidateAdsSettings(settings);
  } catch (const engine::JsonMapError& e) {
    std::string problem = e.what();
    // The mapper shows the offending value; for the key that could be the key itself.
    if (problem.starts_with("field \"sdkKey\"")) problem = "field \"sdkKey\": expected a text";
    throw AdsSettingsError(fmt::format("{}: {}", where, problem));
  } catch (const AdsSettingsError& e) {
    // Catches what Fail threw inside this try and puts the source in front, for example: ads.json:
    // field "fillRate": expected a number from 0 to 1, got 1.5. A throw from a handler is not
    // caught by its sibling handlers, so the prefix is added once.
    throw AdsSettingsError(fmt::format("{}: {}", where, e.what()));
  }
  return settings;
}

AdsSettings LoadAdsSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AdsSettingsError(fmt::format("{}: cannot be read", file.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseAdsSettings(text.str(), file.string());
}

}  // namespace sdk::ads
