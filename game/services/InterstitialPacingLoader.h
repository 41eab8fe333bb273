#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/NuvixInterstitialAdsController.h"

namespace NuvixLab {

inline constexpr const char* kInterstitialPacingFile = "settings/interstitial_pacing.json";

// What the pacing controller is set up with in the scene.
struct InterstitialPacingSettings {
  std::string ProjectKey;
  NuvixInterstitialAdsController::eAdsType AdsType = NuvixInterstitialAdsController::eAdsType::Stage;
  std::shared_ptr<std::vector<NuvixInterstitialAdsController::AdsData>> DataList;

  void AssignTo(NuvixInterstitialAdsController& controller) const;
};

// One problem with the file, naming it and the place: `...: field "DataList[1].Day": ...`.
class InterstitialPacingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// {"ProjectKey": "korvane", "AdsType": "Stage" | "Time",
//  "DataList": [{"Day": 1, "FreeCnt": 3, "IntervalStage": 3, "IntervalTime": 0}, ...]}
// Every field is required; days from 1, counts and intervals not negative.
InterstitialPacingSettings LoadInterstitialPacing(const std::filesystem::path& file);
InterstitialPacingSettings ParseInterstitialPacing(const std::string& text, const std::string& where);

}  // namespace NuvixLab
