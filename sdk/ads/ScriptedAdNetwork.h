#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sdk/ads/AdNetwork.h"

namespace sdk::ads {

// A network that does only what a test tells it, for testing code that uses an IAdNetwork:
// it records every call, answers readiness from what the test set, and never fires a
// callback by itself. The test fires them through Callbacks().
class ScriptedAdNetwork final : public IAdNetwork {
 public:
  AdCallbacks& Callbacks() override { return callbacks_; }
  // Every call so far, in order, e.g. "LoadInterstitial(inter-main)".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  void SetInitialized(bool initialized) { initialized_ = initialized; }
  void SetInterstitialReady(const std::string& placementId, bool ready);
  void SetRewardedAdReady(const std::string& placementId, bool ready);
  // Runs the callbacks given to Initialize so far (marking the network initialised when
  // successful) and forgets them.
  void CompleteInitialization(SdkConfiguration configuration = {true, "KR"});

  bool IsInitialized() const override { return initialized_; }
  void SetSdkKey(std::string sdkKey) override;
  void Initialize(std::function<void(const SdkConfiguration&)> onComplete) override;

  void LoadInterstitial(const std::string& placementId) override;
  bool IsInterstitialReady(const std::string& placementId) const override;
  void ShowInterstitial(const std::string& placementId) override;

  void LoadRewardedAd(const std::string& placementId) override;
  bool IsRewardedAdReady(const std::string& placementId) const override;
  void ShowRewardedAd(const std::string& placementId) override;

  void CreateBanner(const std::string& placementId, BannerPosition position, engine::Color background) override;
  void SetBannerBackgroundColor(const std::string& placementId, engine::Color background) override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner(const std::string& placementId) override;

 private:
  AdCallbacks callbacks_;
  std::vector<std::string> calls_;
  bool initialized_ = false;
  std::set<std::string> readyInterstitials_;
  std::set<std::string> readyRewarded_;
  std::vector<std::function<void(const SdkConfiguration&)>> pendingInitCallbacks_;
};

}  // namespace sdk::ads
