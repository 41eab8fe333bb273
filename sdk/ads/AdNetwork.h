#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdTypes.h"

namespace sdk::ads {

// Callbacks of a fullscreen format. Each carries the placement id first.
struct FullscreenAdCallbacks {
  AdEvent<const std::string&, const AdInfo&> onAdLoaded;
  AdEvent<const std::string&, const ErrorInfo&> onAdLoadFailed;
  AdEvent<const std::string&, const AdInfo&> onAdDisplayed;
  AdEvent<const std::string&, const ErrorInfo&, const AdInfo&> onAdDisplayFailed;
  AdEvent<const std::string&, const AdInfo&> onAdClicked;
  // The ad was closed; the placement holds no ad until it is loaded again.
  AdEvent<const std::string&, const AdInfo&> onAdHidden;
  // The impression was paid; AdInfo::revenueUsd holds the amount.
  AdEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
};

struct InterstitialCallbacks : FullscreenAdCallbacks {};

struct RewardedCallbacks : FullscreenAdCallbacks {
  // The video was watched to its end.
  AdEvent<const std::string&, const Reward&, const AdInfo&> onAdReceivedReward;
};

struct BannerCallbacks {
  AdEvent<const std::string&, const AdInfo&> onAdLoaded;
  AdEvent<const std::string&, const ErrorInfo&> onAdLoadFailed;
  AdEvent<const std::string&, const AdInfo&> onAdClicked;
  AdEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
  // The banner opened its full-screen view (after a click), and closed it again.
  AdEvent<const std::string&, const AdInfo&> onAdExpanded;
  AdEvent<const std::string&, const AdInfo&> onAdCollapsed;
};

struct AdCallbacks {
  InterstitialCallbacks interstitial;
  RewardedCallbacks rewarded;
  BannerCallbacks banner;
};

// The ad mediation network as the game sees it. Every call is made on the main thread and
// every callback is delivered there, never from inside the call that caused it.
// The game's wrapper talks only to this interface, so its tests can run on a scripted fake.
class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;

  virtual AdCallbacks& Callbacks() = 0;

  virtual bool IsInitialized() const = 0;
  // The key the network knows this app by; an empty key leaves the configured one in use.
  virtual void SetSdkKey(std::string sdkKey) = 0;
  // onComplete runs once initialisation has finished (or failed), on the main thread.
  virtual void Initialize(std::function<void(const SdkConfiguration&)> onComplete) = 0;

  virtual void LoadInterstitial(const std::string& placementId) = 0;
  virtual bool IsInterstitialReady(const std::string& placementId) const = 0;
  virtual void ShowInterstitial(const std::string& placementId) = 0;

  virtual void LoadRewardedAd(const std::string& placementId) = 0;
  virtual bool IsRewardedAdReady(const std::string& placementId) const = 0;
  virtual void ShowRewardedAd(const std::string& placementId) = 0;

  // Creates a hidden banner and starts loading it.
  virtual void CreateBanner(const std::string& placementId, BannerPosition position, engine::Color background) = 0;
  virtual void SetBannerBackgroundColor(const std::string& placementId, engine::Color background) = 0;
  virtual void ShowBanner(const std::string& placementId) = 0;
  virtual void HideBanner(const std::string& placementId) = 0;

  // For the overlay that draws ads; a network that draws its own ads keeps the defaults.
  virtual std::optional<ShowingAdState> ShowingAd() const { return std::nullopt; }
  // The overlay's close button; false (and nothing happens) when no ad can close now.
  virtual bool CloseShowingAd() { return false; }
  // The player tapped the showing ad; false when there is none.
  virtual bool ClickShowingAd() { return false; }
  virtual std::vector<BannerState> Banners() const { return {}; }
  // The player tapped the banner (it expands), and closed its expanded view.
  virtual bool ClickBanner(const std::string& /*placementId*/) { return false; }
  virtual bool CollapseBanner(const std::string& /*placementId*/) { return false; }
};

}  // namespace sdk::ads
