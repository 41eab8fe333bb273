/*
 * Runs interstitial, rewarded and banner ads through one ad network and reports back to the game
 * by events. AdsInitialize starts the network, and its report reaches OnSdkInitialized, which
 * stores each enabled kind's placement id, subscribes to the callbacks and asks for the first ad.
 * From then on the callbacks drive the flow: they log, update state, fire an event and, for
 * fullscreen ads, request the next load. Lists of finished creatives filter out repeated and late
 * callbacks, and a clock advanced in Update limits how long rewarded retries go on.
 */
#include "services/AdsManager.h"

#include <fmt/format.h>

#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkHost.h"

namespace NuvixLab {
namespace {

using sdk::ads::AdInfo;
using sdk::ads::ErrorInfo;
using sdk::ads::Reward;

constexpr const char* kSdkNotReady = "AppLovin Max SDK가 준비되지 않았습니다.\nThe AppLovin MAX SDK is not ready";
constexpr const char* kInterstitialOff = "전면 광고를 활성화 했는지 확인 하세요.\nInterstitial ads have no placement id: check that they are enabled";
constexpr const char* kRewardedOff = "리워드 비디오 광고를 활성화 했는지 확인 하세요.\nRewarded video ads have no placement id: check that they are enabled";
constexpr const char* kBannerOff = "배너 광고를 활성화 했는지 확인 하세요.\nBanner ads have no placement id: check that they are enabled";

void Info(std::string_view text) { engine::Log::Info(text); }

// "<what> failed to ... with error code: <code>", put together without allocating (an ad that
// fails to load is retried in the middle of a race).
void InfoFailed(std::string_view what, const ErrorInfo& error) {
  // The buffer is not null-terminated, so the view below is built with an explicit size.
  fmt::memory_buffer line;
  fmt::format_to(std::back_inserter(line), "{}{}", what, sdk::ads::ErrorCodeName(error.code));
  Info(std::string_view(line.data(), line.size()));
}

// The network keeps its listeners after this manager is destroyed; they must then do nothing.
template <class Fn>
auto Guarded(const std::shared_ptr<engine::Liveness>& life, Fn fn) {
  // The lambda shares ownership of the life flag, so the flag can still be read after the manager
  // is gone. The wrapped fn holds a raw this and must not run once alive is false.
  return [life, fn = std::move(fn)](const auto&... args) {
    if (life->alive) fn(args...);
  };
}

// A failed show uses the ad up, unless the network refused it because another ad is on screen
// or no ad was there to show.
bool UsesTheAdUp(const ErrorInfo& error) {
  // For these two codes the ad was never consumed. Its creative must stay off the finished list,
  // or its real close later on would be ignored.
  return error.code != sdk::ads::ErrorCode::FullscreenAdAlreadyShowing &&
         error.code != sdk::ads::ErrorCode::FullscreenAdNotReady;
}

}  // namespace

// ---- events ----

AdsManager::AdEvent::HandlerId AdsManager::AdEvent::Add(OnAdEvent handler) {
  // The name is copied into the wrapper, so logging a failure does not depend on the AdEvent
  // object.
  return handlers_.Subscribe([name = name_, handler = std::move(handler)] {
    // An empty handler still gets an id but does nothing. Calling it would throw and log an error
    // at each firing.
    if (!handler) return;
    try {
      handler();
    } catch (const std::exception& e) {
      engine::Log::Error("AdsManager: a handler of " + name + " failed: " + e.what());
    } catch (...) {
      engine::Log::Error("AdsManager: a handler of " + name + " failed");
    }
  });
}

// ---- which ad a callback is about ----

bool AdsManager::FinishedAds::Contains(const std::string& creative) const {
  // Unused slots of latest_ hold empty strings, so without this test a callback that names no
  // creative would match one and be dropped.
  if (creative.empty()) return false;
  for (const std::string& ad : latest_)
    if (ad == creative) return true;
  return false;
}

// A ring of 16 ids. The 17th distinct id overwrites slot 0, the oldest. Ids already present are
// skipped so that a repeated callback cannot push out an older entry.
void AdsManager::FinishedAds::Add(const std::string& creative) {
  if (creative.empty() || Contains(creative)) return;
  latest_[next_] = creative;
  next_ = (next_ + 1) % latest_.size();
}

// ---- start-up ----

sdk::ads::IAdNetwork* AdsManager::Network() const {
  // Looked up on each call rather than cached. Callers must handle nullptr; AdsInitialize is where
  // its absence is logged.
  auto& host = GetScene().GetEngine().Get<sdk::ads::AdNetworkHost>();
  return host.HasNetwork() ? &host.Network() : nullptr;
}

const GameSettingSharedInfo* AdsManager::SharedInfo() const {
  // Borrowed from kGameSetting, so the pointer must not be kept beyond that object's life.
  return kGameSetting ? kGameSetting->SharedInfo.get() : nullptr;
}

// Can be called again at any time: mIsInitializing blocks a second request while one is pending,
// and mIsSetUp blocks a second setup.
void AdsManager::AdsInitialize() {
  sdk::ads::IAdNetwork* network = Network();
  if (!network) {
    engine::Log::Error("AdsManager: no ad network is installed; no ad will be served");
    return;
  }
  if (!network->IsInitialized()) {
    Initialization();
  } else if (!mIsSetUp) {
    // The network was started before this manager existed: it will not report again.
    OnSdkInitialized(true);
  }
}

void AdsManager::Initialization() {
  sdk::ads::IAdNetwork* network = Network();
  if (!network || mIsInitializing) return;
  // Set before Initialize, because a network that reports back during the call clears it in
  // OnSdkInitialized. Set afterwards, it would stay true and block later attempts.
  mIsInitializing = true;
  network->SetSdkKey(maxSdkKey);
  network->Initialize(Guarded(Life(), [this](const sdk::ads::SdkConfiguration& configuration) {
                        OnSdkInitialized(configuration.isSuccessfullyInitialized);
                      }));
}

void AdsManager::OnSdkInitialized(bool succeeded) {
  // Cleared for success and failure alike, so that a failed start can be tried again.
  mIsInitializing = false;
  sdk::ads::IAdNetwork* network = Network();
  // A second setup would subscribe the callbacks twice, and each event would fire twice.
  if (!network || mIsSetUp) return;
  if (!succeeded) {
    // Nothing would load; a later AdsInitialize may try again.
    engine::Log::Error("AdsManager: the ad network did not initialise; no ad will be served");
    return;
  }
  mIsSetUp = true;
  Info("AppLovin MAX SDK Initialized");

  const GameSettingSharedInfo* info = SharedInfo();
  // Not fatal. Setup goes on with empty ids, and the show methods then log that the kind is off
  // and return.
  if (!info && (kIsInterstitialActive || kIsRewardVideoActive || kIsBannerActive)) {
    engine::Log::Error("AdsManager: kGameSetting or its SharedInfo is not set; every placement id is empty");
  }
  if (kIsInterstitialActive) {
    const std::string id = info ? info->appLovin_PlacementID_AOS_Interstitial : std::string();
    if (id.empty()) Info(
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Interstitial 설정값이 없습니다.\n"
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Interstitial is not set");
    // The order matters: LoadInterstitial reads the stored id, and the callbacks must be
    // subscribed before the load so that an early result is not missed. The rewarded and banner
    // blocks follow the same order.
    interstitialAdUnitId = id;
    RegisterInterstitialCallbacks(*network);
    LoadInterstitial();
  }
  if (kIsRewardVideoActive) {
    const std::string id = info ? info->appLovin_PlacementID_AOS_Reward : std::string();
    if (id.empty()) Info(
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Reward 설정값이 없습니다.\n"
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Reward is not set");
    rewardedAdUnitId = id;
    RegisterRewardedCallbacks(*network);
    LoadRewardedAd();
  }
  if (kIsBannerActive) {
    const std::string id = info ? info->appLovin_PlacementID_AOS_Banner : std::string();
    if (id.empty()) Info(
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner 설정값이 없습니다.\n"
        "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner is not set");
    bannerAdUnitId = id;
    RegisterBannerCallbacks(*network);
    // This only creates the banner; putting it on screen is left to ShowBanner.
    CreateBanner();
  }
}

// ---- interstitial ----

bool AdsManager::IsInterstitialReady() {
  // The checks run from the most general cause to the most specific, and each false result logs
  // its own reason, so frequent polling also fills the log.
  sdk::ads::IAdNetwork* network = Network();
  if (!network || !network->IsInitialized()) {
    Info(kSdkNotReady);
    return false;
  }
  if (interstitialAdUnitId.empty()) {
    Info(kInterstitialOff);
    return false;
  }
  if (network->IsInterstitialReady(interstitialAdUnitId)) return true;
  Info("전면 광고가 준비되지 않았습니다.\nNo interstitial ad is ready");
  return false;
}

void AdsManager::ShowInterstitial() {
  // An empty id ends the call with a log line and no event. A missing network or an ad that is not
  // ready fires OnInterstitialNotReady instead.
  if (interstitialAdUnitId.empty()) {
    Info(kInterstitialOff);
    return;
  }
  sdk::ads::IAdNetwork* network = Network();
  if (network && network->IsInterstitialReady(interstitialAdUnitId)) {
    Info("ShowInterstitial");
    network->ShowInterstitial(interstitialAdUnitId);
  } else {
    Info("Ad not ready");
    OnInterstitialNotReady.Fire();
  }
}

// Only sends the request; the outcome arrives through onAdLoaded or onAdLoadFailed.
void AdsManager::LoadInterstitial() {
  Info("Loading...");
  if (sdk::ads::IAdNetwork* network = Network()) network->LoadInterstitial(interstitialAdUnitId);
}

void AdsManager::RegisterInterstitialCallbacks(sdk::ads::IAdNetwork& network) {
  auto& callbacks = network.Callbacks().interstitial;
  const auto& life = Life();
  callbacks.onAdLoaded.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Interstitial loaded");
    OnInterstitialLoaded.Fire();
  }));
  callbacks.onAdLoadFailed.Subscribe(Guarded(life, [this](const std::string&, const ErrorInfo& error) {
    InfoFailed("Interstitial failed to load with error code: ", error);
    OnInterstitialLoadFailed.Fire();
    // Each failure schedules one more load after 0.1 seconds. There is no time limit here, unlike
    // RewardedRetry.
    Invoke([this] { LoadInterstitial(); }, SHOW_FAILED_RETRY_DELAY);
  }));
  callbacks.onAdDisplayed.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Interstitial Display");
    OnInterstitialDisplayed.Fire();
  }));
  callbacks.onAdDisplayFailed.Subscribe(
      Guarded(life, [this](const std::string&, const ErrorInfo& error, const AdInfo& info) {
        // If creative A has closed and a late display failure for A arrives, it stops here, so no
        // failure is reported and no extra load is scheduled.
        if (closedInterstitials_.Contains(info.creativeId)) {
          Info("Interstitial: a display failure of an ad that is over is ignored");
          return;
        }
        // Recorded before the event fires, so a repeat of the same failure is caught by the check
        // above. The reload below is scheduled whether or not the ad was used up.
        if (UsesTheAdUp(error)) closedInterstitials_.Add(info.creativeId);
        InfoFailed("Interstitial failed to display with error code: ", error);
        OnInterstitialDisplayFailed.Fire();
        Invoke([this] { LoadInterstitial(); }, SHOW_FAILED_RETRY_DELAY);
      }));
  callbacks.onAdClicked.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Interstitial Click");
    OnInterstitialClicked.Fire();
  }));
  callbacks.onAdHidden.Subscribe(Guarded(life, [this](const std::string&, const AdInfo& info) {
    if (closedInterstitials_.Contains(info.creativeId)) {
      Info("Interstitial: a close of an ad that is over is ignored");
      return;
    }
    closedInterstitials_.Add(info.creativeId);
    Info("Interstitial dismissed");
    // The next ad is requested before the handlers run, so a handler that takes long does not
    // delay the request.
    LoadInterstitial();
    OnInterstitialHidden.Fire();
  }));
  callbacks.onAdRevenuePaid.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Interstitial revenue paid");
    OnInterstitialAdRevenuePaid.Fire();
  }));
}

// ---- rewarded video ----

bool AdsManager::IsRewardedAdReady() {
  sdk::ads::IAdNetwork* network = Network();
  if (!network || !network->IsInitialized()) {
    Info(kSdkNotReady);
    return false;
  }
  if (rewardedAdUnitId.empty()) {
    Info(kRewardedOff);
    return false;
  }
  if (network->IsRewardedAdReady(rewardedAdUnitId)) return true;
  Info("리워드 비디오 광고가 준비되지 않았습니다.\nNo rewarded video ad is ready");
  return false;
}

void AdsManager::ShowRewardedAd() {
  if (rewardedAdUnitId.empty()) {
    Info(kRewardedOff);
    return;
  }
  sdk::ads::IAdNetwork* network = Network();
  if (network && network->IsRewardedAdReady(rewardedAdUnitId)) {
    Info("Show Rewarded Ad");
    // Cleared only when a video is really about to show, so the flag belongs to that video. If
    // nothing can be shown, the previous video's outcome stays readable.
    mIsRewardVideoRewardGranted = false;
    network->ShowRewardedAd(rewardedAdUnitId);
  } else {
    OnRewardVideoNotReady.Fire();
    Info("Ad not ready");
  }
}

void AdsManager::LoadRewardedAd() {
  Info("Load Rewarded Ad");
  if (sdk::ads::IAdNetwork* network = Network()) network->LoadRewardedAd(rewardedAdUnitId);
}

// Load and display failures share this path and one clock. With 12 seconds on the clock another
// load is scheduled in 0.1 seconds; at 30.5 the give-up event fires and no load follows. The flag
// stays set after giving up, so until an ad loads, a further failure goes straight to that event.
void AdsManager::RewardedRetry() {
  mIsRewardVideoFailedTryAgain = true;
  if (mRewardVideoFailedTime <= SHOW_FAILED_RETRY_LIMIT) {
    Invoke([this] { LoadRewardedAd(); }, SHOW_FAILED_RETRY_DELAY);
  } else {
    OnRewardVideoTryAgainFailed.Fire();
  }
}

void AdsManager::Update() {
  if (mIsRewardVideoFailedTryAgain) {
    // Unscaled time keeps the clock running while the game's time scale is zero.
    mRewardVideoFailedTime += engine::Time::UnscaledDeltaTime();
  } else {
    mRewardVideoFailedTime = 0.0f;
  }
}

void AdsManager::RegisterRewardedCallbacks(sdk::ads::IAdNetwork& network) {
  auto& callbacks = network.Callbacks().rewarded;
  const auto& life = Life();
  callbacks.onAdLoaded.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Rewarded ad loaded");
    // Ends the run of failures. The clock itself goes back to zero in the next Update, not here.
    mIsRewardVideoFailedTryAgain = false;
    OnRewardVideoLoaded.Fire();
  }));
  callbacks.onAdLoadFailed.Subscribe(Guarded(life, [this](const std::string&, const ErrorInfo& error) {
    InfoFailed("Rewarded ad failed to load with error code: ", error);
    OnRewardVideoLoadFailed.Fire();
    RewardedRetry();
  }));
  callbacks.onAdDisplayFailed.Subscribe(
      Guarded(life, [this](const std::string&, const ErrorInfo& error, const AdInfo& info) {
        if (closedRewarded_.Contains(info.creativeId)) {
          Info("Rewarded ad: a display failure of an ad that is over is ignored");
          return;
        }
        // A refused show is not recorded, so that ad can still be shown, closed and rewarded
        // later.
        if (UsesTheAdUp(error)) closedRewarded_.Add(info.creativeId);
        InfoFailed("Rewarded ad failed to display with error code: ", error);
        OnRewardVideoDisplayFailed.Fire();
        RewardedRetry();
      }));
  callbacks.onAdDisplayed.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Rewarded ad displayed");
    OnRewardVideoDisplayed.Fire();
  }));
  callbacks.onAdClicked.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Rewarded ad clicked");
    OnRewardVideoClicked.Fire();
  }));
  callbacks.onAdHidden.Subscribe(Guarded(life, [this](const std::string&, const AdInfo& info) {
    if (closedRewarded_.Contains(info.creativeId)) {
      Info("Rewarded ad: a close of an ad that is over is ignored");
      return;
    }
    // Recorded before the handlers run. From here on a reward naming this creative is refused, so
    // the outcome read in the hidden event is final for it.
    closedRewarded_.Add(info.creativeId);
    Info("Rewarded ad dismissed");
    // Handlers run before the next load is requested, the reverse of the interstitial order.
    OnRewardVideoHidden.Fire();
    LoadRewardedAd();
  }));
  callbacks.onAdRevenuePaid.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Rewarded ad revenue paid");
    OnRewardVideoAdRevenuePaid.Fire();
  }));
  callbacks.onAdReceivedReward.Subscribe(Guarded(life, [this](const std::string&, const Reward&, const AdInfo& info) {
    // A reward for an ad no longer on screen (a late or repeated one) must not pay for the next.
    if (closedRewarded_.Contains(info.creativeId) || rewardedVideos_.Contains(info.creativeId)) {
      Info("Rewarded ad: a reward of a video that is over, or rewarded already, is ignored");
      return;
    }
    // Kept apart from closedRewarded_ because a rewarded video still has to close. Putting the id
    // in that list would make its real close look like a repeat and be ignored.
    rewardedVideos_.Add(info.creativeId);
    Info("Rewarded ad received reward");
    // Set before the event, so its handlers already see the reward as granted.
    mIsRewardVideoRewardGranted = true;
    OnRewardVideoAdReceivedReward.Fire();
  }));
}

// ---- banner ----

bool AdsManager::IsBannerReady() {
  sdk::ads::IAdNetwork* network = Network();
  if (!network || !network->IsInitialized()) {
    Info(kSdkNotReady);
    return false;
  }
  if (bannerAdUnitId.empty()) {
    Info(kBannerOff);
    return false;
  }
  return true;
}

void AdsManager::ShowBanner() {
  if (bannerAdUnitId.empty()) {
    Info(kBannerOff);
    return;
  }
  // Starting from false, the first call shows the banner and sets the flag, a second only clears
  // the flag, and a third calls the network again.
  if (mIsBannerShowing) {
    mIsBannerShowing = false;
    return;
  }
  Info("Show Banner");
  if (sdk::ads::IAdNetwork* network = Network()) network->ShowBanner(bannerAdUnitId);
  mIsBannerShowing = true;
}

void AdsManager::HideBanner() {
  if (bannerAdUnitId.empty()) {
    Info(kBannerOff);
    return;
  }
  // The flag starts out false, so a HideBanner made before any ShowBanner only sets it to true and
  // does not reach the network.
  if (!mIsBannerShowing) {
    mIsBannerShowing = true;
    return;
  }
  Info("Hide Banner");
  if (sdk::ads::IAdNetwork* network = Network()) network->HideBanner(bannerAdUnitId);
  mIsBannerShowing = false;
}

void AdsManager::CreateBanner() {
  sdk::ads::IAdNetwork* network = Network();
  // With no network installed, nothing is created or logged.
  if (!network) return;
  network->CreateBanner(bannerAdUnitId, sdk::ads::BannerPosition::TopCenter, engine::Color::Black());
  network->SetBannerBackgroundColor(bannerAdUnitId, engine::Color::Black());
}

// These callbacks only log and pass the event on. Unlike the fullscreen kinds, nothing here
// retries a failed load or asks for another banner.
void AdsManager::RegisterBannerCallbacks(sdk::ads::IAdNetwork& network) {
  auto& callbacks = network.Callbacks().banner;
  const auto& life = Life();
  callbacks.onAdLoaded.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Banner ad loaded");
    OnBannerLoaded.Fire();
  }));
  callbacks.onAdLoadFailed.Subscribe(Guarded(life, [this](const std::string&, const ErrorInfo& error) {
    InfoFailed("Banner ad failed to load with error code: ", error);
    OnBannerLoadFailed.Fire();
  }));
  callbacks.onAdClicked.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Banner ad clicked");
    OnBannerClicked.Fire();
  }));
  callbacks.onAdExpanded.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Banner ad Expanded");
    OnBannerAdExpanded.Fire();
  }));
  callbacks.onAdCollapsed.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Banner ad Collapsed");
    OnBannerAdCollapsed.Fire();
  }));
  callbacks.onAdRevenuePaid.Subscribe(Guarded(life, [this](const std::string&, const AdInfo&) {
    Info("Banner ad revenue paid");
    OnBannerResultAdRevenuePaid.Fire();
  }));
}

}  // namespace NuvixLab
