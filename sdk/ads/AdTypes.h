#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace sdk::ads {

// The three ad formats the game serves.
enum class AdFormat { Interstitial, Rewarded, Banner };

// "Interstitial", "Rewarded" or "Banner".
std::string_view AdFormatName(AdFormat format);

// Why a load or a display failed. The numbers follow the mediation SDKs the shipped game may
// use, so a log line reads the same against the real network.
enum class ErrorCode : int {
  Unknown = -1,
  NotInitialized = -5,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  AdDisplayFailed = -4205,
  AdLoadFailed = -5001,
  InvalidPlacementId = -5603,
  NoFill = 204,
};

// The code's symbolic name ("NoFill"); "Unlisted" for a number that is not a listed code.
std::string_view ErrorCodeName(ErrorCode code);

struct ErrorInfo {
  ErrorCode code = ErrorCode::Unknown;
  std::string message;
  // Game seconds between the request and the failure (0 when it failed at once).
  float latencySeconds = 0.0f;
};

// What the network tells about one ad. The game's wrapper does not read it; analytics may.
struct AdInfo {
  AdFormat format = AdFormat::Interstitial;
  std::string placementId;
  std::string networkName;
  // Tells one loaded ad from the next ("interstitial-3"); empty when no ad was loaded.
  std::string creativeId;
  // What this ad's impression earns, in USD; known from the moment it loads.
  double revenueUsd = 0.0;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// Handed to the initialisation callback.
struct SdkConfiguration {
  // False when the network refused the SDK key; nothing loads then.
  bool isSuccessfullyInitialized = false;
  std::string countryCode;
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter, BottomRight };

std::string_view BannerPositionName(BannerPosition position);

// The fullscreen ad on screen, for the overlay that draws it.
struct ShowingAdState {
  AdFormat format = AdFormat::Interstitial;
  std::string placementId;
  float elapsedSeconds = 0.0f;
  float lengthSeconds = 0.0f;
  // The close button works now (it appears a little after the ad starts).
  bool canCloseNow = false;
  // A rewarded video has been watched to its end and its reward granted.
  bool rewardGranted = false;
};

// A created banner, for the overlay that draws it.
struct BannerState {
  std::string placementId;
  BannerPosition position = BannerPosition::BottomCenter;
  engine::Color background = engine::Color::Black();
  bool visible = false;
  // An ad has loaded into the banner (a later failed refresh keeps showing it).
  bool hasAd = false;
  bool expanded = false;
};

// The SDK key as it may appear in a log line: never the key itself, only its last four
// characters, and nothing of a key too short to hide.
std::string MaskSdkKey(std::string_view key);

}  // namespace sdk::ads
