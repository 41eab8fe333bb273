#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/NuvixLab/MonoSingleton.h"
#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdTypes.h"
#include "services/GameSetting.h"

namespace sdk::ads {
class IAdNetwork;
}

namespace NuvixLab {

// The game's only contact with the ad mediation network (the sdk::ads::IAdNetwork installed in
// the engine's AdNetworkHost). It starts the network, keeps one interstitial, one rewarded video
// and a banner loaded, shows them on request, retries failed loads and turns every network
// callback into a parameterless event. Created on first use; it does nothing until
// AdsInitialize().
//
// Telling a request's outcome (what the game flow should listen to):
// - interstitial: OnInterstitialHidden is a success; OnInterstitialDisplayFailed and
//   OnInterstitialLoadFailed are failures;
// - rewarded video: OnRewardVideoHidden is a success only when the network granted the reward
//   first (OnRewardVideoAdReceivedReward, or IsRewardVideoRewardGranted() in the hidden
//   handler); a close without it, OnRewardVideoDisplayFailed and OnRewardVideoLoadFailed are
//   failures;
// - the *Loaded events only say that an ad is ready; they settle nothing.
class AdsManager : public MonoSingleton<AdsManager> {
 public:
  using OnAdEvent = std::function<void()>;

  // A multicast event of OnAdEvent handlers, called in the order they were added. A handler that
  // throws is logged and the others still run, so a subscriber can never break the wrapper's own
  // follow-up (a reload or a retry). Handlers may add or remove handlers while it fires.
  class AdEvent {
   public:
    using HandlerId = sdk::ads::SubscriptionId;

    explicit AdEvent(std::string_view name) : name_(name) {}
    // A copied manager starts without the original's subscribers.
    AdEvent(const AdEvent& other) : name_(other.name_) {}
    AdEvent& operator=(const AdEvent&) = delete;

    HandlerId Add(OnAdEvent handler);
    // False when id is not (or no longer) added.
    bool Remove(HandlerId id) { return handlers_.Unsubscribe(id); }
    std::size_t HandlerCount() const { return handlers_.ListenerCount(); }
    const std::string& Name() const { return name_; }

   private:
    friend class AdsManager;
    void Fire() const { handlers_.Invoke(); }

    std::string name_;
    sdk::ads::AdEvent<> handlers_;
  };

  static constexpr float SHOW_FAILED_RETRY_DELAY = 0.1f;
  // Seconds of real time that rewarded failures may go on before the retries stop.
  static constexpr float SHOW_FAILED_RETRY_LIMIT = 30.0f;

 private:
  // Handed to the network at initialisation. Empty: the network's own configured key is used.
  std::string maxSdkKey;
  // Placement ids in use: empty until the network is initialised, then copied from the settings
  // for each enabled kind. Empty means the kind is off.
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string rewardedInterstitialAdUnitId;
  std::string bannerAdUnitId;
  std::string mrecAdUnitId;
  std::string crosspromoUnitId;
  bool mIsBannerShowing = false;
  // Kept for the MREC format, which the game does not serve.
  [[maybe_unused]] bool isMRecShowing = false;

 public:
  AdEvent OnInterstitialClicked{"OnInterstitialClicked"};
  AdEvent OnInterstitialDisplayed{"OnInterstitialDisplayed"};
  AdEvent OnInterstitialDisplayFailed{"OnInterstitialDisplayFailed"};
  AdEvent OnInterstitialLoaded{"OnInterstitialLoaded"};
  AdEvent OnInterstitialHidden{"OnInterstitialHidden"};
  AdEvent OnInterstitialLoadFailed{"OnInterstitialLoadFailed"};
  AdEvent OnInterstitialAdRevenuePaid{"OnInterstitialAdRevenuePaid"};
  AdEvent OnInterstitialNotReady{"OnInterstitialNotReady"};
  AdEvent OnRewardVideoClicked{"OnRewardVideoClicked"};
  AdEvent OnRewardVideoDisplayed{"OnRewardVideoDisplayed"};
  AdEvent OnRewardVideoDisplayFailed{"OnRewardVideoDisplayFailed"};
  AdEvent OnRewardVideoLoaded{"OnRewardVideoLoaded"};
  AdEvent OnRewardVideoHidden{"OnRewardVideoHidden"};
  AdEvent OnRewardVideoLoadFailed{"OnRewardVideoLoadFailed"};
  AdEvent OnRewardVideoAdRevenuePaid{"OnRewardVideoAdRevenuePaid"};
  AdEvent OnRewardVideoAdReceivedReward{"OnRewardVideoAdReceivedReward"};
  AdEvent OnRewardVideoNotReady{"OnRewardVideoNotReady"};
  AdEvent OnRewardVideoTryAgainFailed{"OnRewardVideoTryAgainFailed"};
  AdEvent OnBannerClicked{"OnBannerClicked"};
  AdEvent OnBannerLoaded{"OnBannerLoaded"};
  AdEvent OnBannerLoadFailed{"OnBannerLoadFailed"};
  AdEvent OnBannerAdExpanded{"OnBannerAdExpanded"};
  AdEvent OnBannerAdCollapsed{"OnBannerAdCollapsed"};
  AdEvent OnBannerResultAdRevenuePaid{"OnBannerResultAdRevenuePaid"};

  // Source of the placement ids (its SharedInfo's _AOS_ ids).
  std::shared_ptr<GameSetting> kGameSetting;
  bool kIsInterstitialActive = true;
  bool kIsRewardVideoActive = true;
  bool kIsBannerActive = true;
  // Formats the game does not serve; nothing reads these switches.
  bool kIsInterstitialVideoActive = false;
  bool kIsMrecActive = false;
  bool kIsCrossPromoActive = false;

 private:
  // The latest fullscreen ads that are over, by the creative id the network names in each
  // callback. A network now and then repeats a callback, or sends one late (a reward after the
  // close, a close after the next ad is up): a close or a reward of an ad that is over must not
  // settle, or pay for, the ad shown next. A callback that names no creative is taken as it comes.
  class FinishedAds {
   public:
    bool Contains(const std::string& creative) const;
    void Add(const std::string& creative);

   private:
    std::array<std::string, 16> latest_;
    std::size_t next_ = 0;
  };
  FinishedAds closedInterstitials_;
  FinishedAds closedRewarded_;
  FinishedAds rewardedVideos_;

  bool mIsRewardVideoFailedTryAgain = false;
  float mRewardVideoFailedTime = 0.0f;
  // Set by the network's reward callback, cleared when the next rewarded video is shown.
  bool mIsRewardVideoRewardGranted = false;
  // Initialisation asked for (so a second AdsInitialize does not ask again) and done (so the
  // network callbacks are registered once).
  bool mIsInitializing = false;
  bool mIsSetUp = false;

 public:
  // Starts the network unless it is initialised already.
  void AdsInitialize();
  // Hands the network maxSdkKey and starts its initialisation; the kinds are set up when it reports back.
  void Initialization();

  bool IsInterstitialReady();
  void ShowInterstitial();
  void LoadInterstitial();

  bool IsRewardedAdReady();
  void ShowRewardedAd();
  void LoadRewardedAd();
  // Whether the rewarded video shown last has granted its reward (so far). The network grants it
  // before the video closes, so an OnRewardVideoHidden handler can read the outcome here.
  bool IsRewardVideoRewardGranted() const { return mIsRewardVideoRewardGranted; }

  // True once the network is initialised and a banner id is set; whether a banner has loaded is not asked.
  bool IsBannerReady();
  // ShowBanner and HideBanner each toggle: a call that finds the banner in the state it asks
  // for only flips the flag, and the next call acts.
  void ShowBanner();
  void HideBanner();
  // Creates the banner at the top centre with an opaque black background.
  void CreateBanner();

 protected:
  // Keeps the rewarded failure clock (real time).
  void Update() override;

 private:
  // The installed network, or nullptr (logged) when the app installed none.
  sdk::ads::IAdNetwork* Network() const;
  const GameSettingSharedInfo* SharedInfo() const;
  // Sets up each enabled kind once the network reports a successful initialisation.
  void OnSdkInitialized(bool succeeded);
  void RegisterInterstitialCallbacks(sdk::ads::IAdNetwork& network);
  void RegisterRewardedCallbacks(sdk::ads::IAdNetwork& network);
  void RegisterBannerCallbacks(sdk::ads::IAdNetwork& network);
  void RewardedRetry();
};

}  // namespace NuvixLab
