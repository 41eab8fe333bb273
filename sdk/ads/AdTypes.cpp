/*
 * Turns the ad enums into fixed names and an SDK key into a form for log lines. The names are
 * string literals, so the returned views stay valid for the whole run and cost no allocation.
 */
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::Banner: return "Banner";
  }
  return "Unknown";
}

std::string_view ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Unknown: return "Unknown";
    case ErrorCode::NotInitialized: return "NotInitialized";
    case ErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case ErrorCode::NetworkError: return "NetworkError";
    case ErrorCode::NetworkTimeout: return "NetworkTimeout";
    case ErrorCode::NoNetwork: return "NoNetwork";
    case ErrorCode::AdDisplayFailed: return "AdDisplayFailed";
    case ErrorCode::AdLoadFailed: return "AdLoadFailed";
    case ErrorCode::InvalidPlacementId: return "InvalidPlacementId";
    case ErrorCode::NoFill: return "NoFill";
  }
  // Reached by a number cast to ErrorCode that matches no enumerator. The text differs from
  // "Unknown", which is the name of a listed code (-1).
  return "Unlisted";
}

std::string_view BannerPositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft: return "TopLeft";
    case BannerPosition::TopCenter: return "TopCenter";
    case BannerPosition::TopRight: return "TopRight";
    case BannerPosition::Centered: return "Centered";
    case BannerPosition::BottomLeft: return "BottomLeft";
    case BannerPosition::BottomCenter: return "BottomCenter";
    case BannerPosition::BottomRight: return "BottomRight";
  }
  return "Unknown";
}

// The stars are a fixed prefix and do not tell the key's length. A 12-character key "abcdefghijkl"
// gives "****ijkl", while the 11-character "abcdefghijk" gives just "****". The size check must
// come before the subtraction, which would wrap around for a key shorter than kShown.
std::string MaskSdkKey(std::string_view key) {
  constexpr std::size_t kShown = 4;
  // Below this length four characters would give away too much of the key.
  constexpr std::size_t kShortest = 12;
  if (key.empty()) return "(none)";
  if (key.size() < kShortest) return "****";
  return "****" + std::string(key.substr(key.size() - kShown));
}

}  // namespace sdk::ads
