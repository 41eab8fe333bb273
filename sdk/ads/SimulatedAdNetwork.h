#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "engine/core/Random.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdSettings.h"

namespace sdk::ads {

// An ad network with no network: loads, fills, failures and viewers are drawn from the
// settings with its own random numbers (seeded by AdsSettings::randomSeed), and everything
// happens in game time through the running engine's scheduler. The same seed and the same
// calls give the same outcomes.
//
// Headless, a simulated viewer closes each fullscreen ad: an interstitial at its end, a
// rewarded video at its end (after the reward) or, by watchToEndRate, early and unrewarded.
// The window build turns the viewer off and the overlay's close button closes the ad.
class SimulatedAdNetwork final : public IAdNetwork {
 public:
  // Throws AdsSettingsError when a setting is out of range.
  explicit SimulatedAdNetwork(AdsSettings settings);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  const AdsSettings& Settings() const { return settings_; }
  void SetVerboseLogging(bool verbose) { verbose_ = verbose; }
  // Affects the fullscreen ads shown from now on.
  void SetSimulatedViewer(bool enabled) { simulatedViewer_ = enabled; }

  AdCallbacks& Callbacks() override { return callbacks_; }

  bool IsInitialized() const override { return initialized_; }
  void SetSdkKey(std::string sdkKey) override;
  void Initialize(std::function<void(const SdkConfiguration&)> onComplete) override;

  void LoadInterstitial(const std::string& placementId) override { LoadFullscreen(AdFormat::Interstitial, placementId); }
  bool IsInterstitialReady(const std::string& placementId) const override {
    return IsFullscreenReady(AdFormat::Interstitial, placementId);
  }
  void ShowInterstitial(const std::string& placementId) override { ShowFullscreen(AdFormat::Interstitial, placementId); }

  void LoadRewardedAd(const std::string& placementId) override { LoadFullscreen(AdFormat::Rewarded, placementId); }
  bool IsRewardedAdReady(const std::string& placementId) const override {
    return IsFullscreenReady(AdFormat::Rewarded, placementId);
  }
  void ShowRewardedAd(const std::string& placementId) override { ShowFullscreen(AdFormat::Rewarded, placementId); }

  void CreateBanner(const std::string& placementId, BannerPosition position, engine::Color background) override;
  void SetBannerBackgroundColor(const std::string& placementId, engine::Color background) override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner(const std::string& placementId) override;

  std::optional<ShowingAdState> ShowingAd() const override;
  bool CloseShowingAd() override;
  bool ClickShowingAd() override;
  std::vector<BannerState> Banners() const override;
  bool ClickBanner(const std::string& placementId) override;
  bool CollapseBanner(const std::string& placementId) override;

 private:
  // How a load ends: an ad or an error, after delaySeconds. A slot keeps one between its loads,
  // so that a load drawn again (a retry in the middle of a race) reuses its strings' room.
  struct LoadResult {
    AdInfo ad;
    ErrorInfo error;
    bool failed = false;
    float delaySeconds = 0.0f;
  };
  struct FullscreenSlot {
    bool loading = false;
    // The loaded ad, while hasAd; kept after it is shown, with its room, for the next one.
    bool hasAd = false;
    AdInfo ad;
    LoadResult next;
  };
  struct Showing {
    AdInfo info;
    double startedAt = 0.0;
    float lengthSeconds = 0.0f;
    float closeButtonAt = 0.0f;
    std::uint64_t serial = 0;
    bool rewardGranted = false;
    bool closing = false;
    // Elapsed seconds when the close button was pressed.
    float closePressedAt = 0.0f;
  };
  struct Banner {
    BannerState state;
    bool loading = false;
    std::optional<AdInfo> ad;
    // A refresh came while the banner could not take one; it loads when shown again.
    bool refreshDue = false;
  };

  // Runs fn after delaySeconds of game time, unless this network is gone by then.
  template <class F>
  void Later(float delaySeconds, F fn);
  template <class... T>
  void Verbose(fmt::format_string<T...> format, T&&... args) const;
  bool Chance(float rate);
  void DrawLoad(AdFormat format, const std::string& placementId, LoadResult& result);
  bool IsKnownPlacement(AdFormat format, const std::string& placementId) const;
  AdInfo MakeInfo(AdFormat format, const std::string& placementId) const;
  void FillInfo(AdFormat format, const std::string& placementId, AdInfo& info) const;
  double RevenueFor(AdFormat format) const;
  FullscreenAdCallbacks& FullscreenCallbacks(AdFormat format);
  std::map<std::string, FullscreenSlot>& Slots(AdFormat format);
  const std::map<std::string, FullscreenSlot>& Slots(AdFormat format) const;

  void FinishInitialize();
  void LoadFullscreen(AdFormat format, const std::string& placementId);
  bool IsFullscreenReady(AdFormat format, const std::string& placementId) const;
  void ShowFullscreen(AdFormat format, const std::string& placementId);
  void FailDisplay(AdFormat format, const std::string& placementId, ErrorCode code, std::string message,
                   const AdInfo& info);
  float Elapsed(const Showing& showing) const;
  void GrantReward(Showing& showing);
  void FinishShowing(std::uint64_t serial);

  void StartBannerLoad(const std::string& placementId);
  void ScheduleBannerRefresh(const std::string& placementId);

  AdsSettings settings_;
  engine::Random random_;
  AdCallbacks callbacks_;
  // Cleared on destruction, so calls still waiting in the scheduler do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool verbose_ = false;
  bool simulatedViewer_ = true;

  std::string sdkKey_;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::function<void(const SdkConfiguration&)>> pendingInitCallbacks_;
  SdkConfiguration configuration_;

  std::map<std::string, FullscreenSlot> interstitials_;
  std::map<std::string, FullscreenSlot> rewarded_;
  std::optional<Showing> showing_;
  std::uint64_t lastShowSerial_ = 0;
  std::uint64_t lastCreativeNumber_ = 0;
  std::map<std::string, Banner> banners_;
};

}  // namespace sdk::ads
