/*
 * Plays an ad network on game time, with outcomes drawn from a seeded random source. A request
 * changes the state at once and hands its answer to Later, so listeners are called from the
 * engine's scheduler and not from inside the request. Fullscreen ads live in one slot per
 * placement and move from loading to held to showing, with a single ad on screen across both
 * fullscreen formats. Banners keep their ad and renew it through a chain of load, answer and
 * refresh. The order of random draws is part of the behaviour: changing it changes what a given
 * seed produces.
 */
#include "sdk/ads/SimulatedAdNetwork.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

// "NoFill (204): no ad to show for this placement", for log lines.
template <>
struct fmt::formatter<sdk::ads::ErrorInfo> : fmt::formatter<std::string_view> {
  // Parsing comes from the string_view formatter, but the text is written straight to the output,
  // so a width or fill in the format spec has no effect.
  template <class Context>
  auto format(const sdk::ads::ErrorInfo& error, Context& context) const {
    return fmt::format_to(context.out(), "{} ({}): {}", sdk::ads::ErrorCodeName(error.code),
                          static_cast<int>(error.code), error.message);
  }
};

namespace sdk::ads {
namespace {

constexpr const char* kNetworkName = "Simulated";
// "interstitial-" and an ad's number fit.
constexpr std::size_t kCreativeIdRoom = 32;
// Game time is a sum of frame steps; allow for its rounding when comparing with a length.
constexpr float kTimeTolerance = 1e-4f;

}  // namespace

// random_ and verbose_ read settings_, not the moved-from parameter, so settings_ has to be
// declared before them in the class. Settings out of range make the constructor throw
// AdsSettingsError.
SimulatedAdNetwork::SimulatedAdNetwork(AdsSettings settings)
    : settings_(std::move(settings)), random_(settings_.randomSeed), verbose_(settings_.verboseLogging) {
  ValidateAdsSettings(settings_);
}

// Scheduled calls may outlive this object and hold a raw this. They share the flag cleared here
// and do nothing once it is false.
SimulatedAdNetwork::~SimulatedAdNetwork() { *alive_ = false; }

// Runs fn after delaySeconds unless the network has been destroyed by then. Needs a current
// Engine. The wrapper is mutable because some of the functions passed in move from their own
// captures, and a const copy of fn could not be called.
template <class F>
void SimulatedAdNetwork::Later(float delaySeconds, F fn) {
  engine::Engine::Current().GetScheduler().Invoke(
      [alive = alive_, fn = std::move(fn)]() mutable {
        if (*alive) fn();
      },
      delaySeconds);
}

// The arguments themselves are still evaluated at the call, logged or not, so keep costly work out
// of them.
template <class... T>
void SimulatedAdNetwork::Verbose(fmt::format_string<T...> format, T&&... args) const {
  // Nothing is formatted unless it is logged.
  if (verbose_) engine::Log::Info("Ads: " + fmt::format(format, std::forward<T>(args)...));
}

bool SimulatedAdNetwork::Chance(float rate) {
  // Always draw, so how many numbers a call takes does not depend on the rate.
  const float roll = random_.Value();
  // A rate of 1 succeeds whatever the roll, even if the roll could be exactly 1. Otherwise a roll
  // of 0.3 succeeds at rate 0.5 and fails at rate 0.25, and at rate 0 no roll from 0 up succeeds.
  return rate >= 1.0f || roll < rate;
}

// An id counts only for its own format: loading the rewarded id as an interstitial ends in
// InvalidPlacementId unless the settings use the same text for both.
bool SimulatedAdNetwork::IsKnownPlacement(AdFormat format, const std::string& placementId) const {
  switch (format) {
    case AdFormat::Interstitial: return placementId == settings_.placements.interstitial;
    case AdFormat::Rewarded: return placementId == settings_.placements.rewarded;
    case AdFormat::Banner: return placementId == settings_.placements.banner;
  }
  return false;
}

double SimulatedAdNetwork::RevenueFor(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial: return settings_.revenuePerImpressionUsd.interstitial;
    case AdFormat::Rewarded: return settings_.revenuePerImpressionUsd.rewarded;
    case AdFormat::Banner: return settings_.revenuePerImpressionUsd.banner;
  }
  return 0.0;
}

// Describes a placement with no loaded ad, for display failures: the creative id is empty and the
// revenue 0.
AdInfo SimulatedAdNetwork::MakeInfo(AdFormat format, const std::string& placementId) const {
  AdInfo info;
  FillInfo(format, placementId, info);
  return info;
}

// Overwrites every field, so nothing of an earlier ad stays behind in a reused record. It assigns
// into the existing strings to reuse their room.
void SimulatedAdNetwork::FillInfo(AdFormat format, const std::string& placementId, AdInfo& info) const {
  info.format = format;
  info.placementId = placementId;
  info.networkName = kNetworkName;
  info.creativeId.clear();
  info.revenueUsd = 0.0;
}

// Meant for the two fullscreen formats: a Banner would fall through to the interstitial callbacks,
// and likewise to the interstitial slots in Slots.
FullscreenAdCallbacks& SimulatedAdNetwork::FullscreenCallbacks(AdFormat format) {
  if (format == AdFormat::Rewarded) return callbacks_.rewarded;
  return callbacks_.interstitial;
}

std::map<std::string, SimulatedAdNetwork::FullscreenSlot>& SimulatedAdNetwork::Slots(AdFormat format) {
  return format == AdFormat::Rewarded ? rewarded_ : interstitials_;
}

const std::map<std::string, SimulatedAdNetwork::FullscreenSlot>& SimulatedAdNetwork::Slots(AdFormat format) const {
  return format == AdFormat::Rewarded ? rewarded_ : interstitials_;
}

// Decides the whole outcome of a load up front and puts it in result; the caller delivers it after
// delaySeconds. On failure result.ad is not touched and may still describe an older ad, so check
// failed first.
void SimulatedAdNetwork::DrawLoad(AdFormat format, const std::string& placementId, LoadResult& result) {
  // Assigned into the result's own strings: no new room once they have had some.
  const auto fail = [&result](ErrorCode code, std::string_view message, float latency) {
    result.failed = true;
    result.error.code = code;
    result.error.message.assign(message);
    result.error.latencySeconds = latency;
  };
  result.failed = false;
  result.delaySeconds = 0.0f;
  // These two refusals come before any draw: they answer with no delay and do not advance the
  // random sequence.
  if (!initialized_) {
    fail(ErrorCode::NotInitialized, "the SDK has not finished initialising", 0.0f);
    return;
  }
  if (!IsKnownPlacement(format, placementId)) {
    fail(ErrorCode::InvalidPlacementId,
         fmt::format("no {} placement \"{}\" on the network", AdFormatName(format), placementId), 0.0f);
    return;
  }
  // All three draws are made before any is looked at, so each load that gets this far takes the
  // same steps from the generator, whatever its outcome.
  const float latency = random_.Range(settings_.loadLatencySeconds.min, settings_.loadLatencySeconds.max);
  const bool networkError = Chance(settings_.networkErrorRate);
  const bool filled = Chance(settings_.fillRate);
  // A timeout wins over a network error, which wins over a missing fill. With a 30 second limit, a
  // latency of 35 fails with NetworkTimeout at 30 whatever the other draws said; a latency of 2
  // with no error and no fill fails with NoFill at 2.
  if (latency > settings_.loadTimeoutSeconds) {
    result.delaySeconds = settings_.loadTimeoutSeconds;
    fail(ErrorCode::NetworkTimeout, "the ad server did not answer in time", result.delaySeconds);
  } else if (networkError) {
    result.delaySeconds = latency;
    fail(ErrorCode::NetworkError, "the request to the ad server failed", latency);
  } else if (!filled) {
    result.delaySeconds = latency;
    fail(ErrorCode::NoFill, "no ad to show for this placement", latency);
  } else {
    result.delaySeconds = latency;
    AdInfo& info = result.ad;
    FillInfo(format, placementId, info);
    // "interstitial-3": the format's name in lower case, then the ad's number.
    for (const char c : AdFormatName(format))
      info.creativeId.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // One counter serves all formats and moves only on a filled load: after "interstitial-3" the
    // next filled banner is "banner-4".
    fmt::format_to(std::back_inserter(info.creativeId), "-{}", ++lastCreativeNumber_);
    info.revenueUsd = RevenueFor(format);
  }
}

// ---- initialisation ----

void SimulatedAdNetwork::SetSdkKey(std::string sdkKey) {
  // The key is compared only when initialisation finishes, so one set while it is still running
  // counts. Once initialisation has succeeded, a new key changes nothing.
  sdkKey_ = std::move(sdkKey);
  Verbose("SDK key set to {}", MaskSdkKey(sdkKey_));
}

void SimulatedAdNetwork::Initialize(std::function<void(const SdkConfiguration&)> onComplete) {
  // Already initialised: the stored configuration is captured by value and reported again through
  // the scheduler, so a late caller gets its answer the same way as an early one.
  if (initialized_) {
    if (onComplete) Later(0.0f, [onComplete = std::move(onComplete), configuration = configuration_] {
        onComplete(configuration);
      });
    return;
  }
  if (onComplete) pendingInitCallbacks_.push_back(std::move(onComplete));
  // Callers that arrive during a running initialisation share its result. After a refused key both
  // flags are false, so a further call starts a new attempt.
  if (initializing_) return;
  initializing_ = true;
  Verbose("initialising with SDK key {}", MaskSdkKey(sdkKey_.empty() ? settings_.sdkKey : sdkKey_));
  Later(settings_.initializationSeconds, [this] { FinishInitialize(); });
}

void SimulatedAdNetwork::FinishInitialize() {
  // When no key was set, the settings' own key is compared with itself and accepted.
  const std::string& key = sdkKey_.empty() ? settings_.sdkKey : sdkKey_;
  // Cleared before the callbacks run, so one that hears of a refusal can set another key and call
  // Initialize again.
  initializing_ = false;
  initialized_ = key == settings_.sdkKey;
  configuration_ = SdkConfiguration{initialized_, settings_.countryCode};
  if (initialized_) {
    Verbose("initialised (country {})", settings_.countryCode);
  } else {
    engine::Log::Error("Ads: the network does not know SDK key " + MaskSdkKey(key) + "; no ad will load");
  }
  // Callbacks may call Initialize again; take the list first.
  auto callbacks = std::move(pendingInitCallbacks_);
  pendingInitCallbacks_.clear();
  for (auto& callback : callbacks) callback(configuration_);
}

// ---- interstitials and rewarded videos ----

void SimulatedAdNetwork::LoadFullscreen(AdFormat format, const std::string& placementId) {
  const std::string_view kind = AdFormatName(format);
  if (placementId.empty()) {
    engine::Log::Error(fmt::format("Ads: {} load ignored: the placement id is empty", kind));
    return;
  }
  // Slots are never removed, so the answer below may hold on to this one and its id.
  const auto [at, made] = Slots(format).try_emplace(placementId);
  // Inserting into a std::map does not move its elements, so these references, and the pointers
  // captured below, survive loads of other placements.
  auto& [id, slot] = *at;
  if (made) {
    // Both of the slot's ads get their room now: the loads that follow only swap them.
    for (AdInfo* info : {&slot.ad, &slot.next.ad}) {
      FillInfo(format, placementId, *info);
      info->creativeId.reserve(kCreativeIdRoom);
    }
  }
  // The answer already on its way serves this call too; it gets none of its own.
  if (slot.loading) return;
  // The ad is captured by value because it may be shown, and its slot loaded anew, before this
  // answer runs.
  if (slot.hasAd) {
    // Every load gets an answer: the ad already held is reported again.
    Later(0.0f, [this, format, info = slot.ad] { FullscreenCallbacks(format).onAdLoaded.Invoke(info.placementId, info); });
    return;
  }
  slot.loading = true;
  Verbose("{} {}: loading", kind, placementId);
  // The outcome goes into next, which nothing else writes while loading is set. That flag is what
  // keeps a second load from overwriting an answer still waiting.
  DrawLoad(format, placementId, slot.next);
  // The answer holds on to the slot and its id, never copies: a load in the middle of a race
  // allocates nothing.
  Later(slot.next.delaySeconds, [this, format, id = &id, done = &slot] {
    // Cleared before any callback, so a listener can ask for another load from inside
    // onAdLoadFailed.
    done->loading = false;
    const std::string_view kind = AdFormatName(format);
    if (done->next.failed) {
      Verbose("{} {}: failed to load: {}", kind, *id, done->next.error);
      FullscreenCallbacks(format).onAdLoadFailed.Invoke(*id, done->next.error);
      return;
    }
    // Swapped, not copied: the ad shown before keeps its room for the next load.
    std::swap(done->ad, done->next.ad);
    // Set after the swap and before onAdLoaded, so a listener that shows the ad at once finds it
    // ready.
    done->hasAd = true;
    Verbose("{} {}: loaded", kind, *id);
    FullscreenCallbacks(format).onAdLoaded.Invoke(*id, done->ad);
  });
}

// Looks the slot up without creating one. It ignores whether another ad is on screen, so a true
// answer can still be followed by FullscreenAdAlreadyShowing.
bool SimulatedAdNetwork::IsFullscreenReady(AdFormat format, const std::string& placementId) const {
  const auto& slots = Slots(format);
  const auto it = slots.find(placementId);
  return initialized_ && it != slots.end() && it->second.hasAd;
}

// The scheduled call owns copies of the id, error and info, so the caller's arguments may be gone
// by the time it runs. The error's latency is 0, as a show does not wait on the network.
void SimulatedAdNetwork::FailDisplay(AdFormat format, const std::string& placementId, ErrorCode code,
                                     std::string message, const AdInfo& info) {
  ErrorInfo error{code, std::move(message), 0.0f};
  Verbose("{} {}: failed to display: {}", AdFormatName(format), placementId, error);
  Later(0.0f, [this, format, placementId, error = std::move(error), info] {
    FullscreenCallbacks(format).onAdDisplayFailed.Invoke(placementId, error, info);
  });
}

void SimulatedAdNetwork::ShowFullscreen(AdFormat format, const std::string& placementId) {
  auto& slots = Slots(format);
  const auto it = slots.find(placementId);
  const bool ready = it != slots.end() && it->second.hasAd;
  // A copy, because the placement can load its next ad while this one is still on screen.
  const AdInfo info = ready ? it->second.ad : MakeInfo(format, placementId);
  // The three refusals below come before hasAd is cleared, so a show attempted too early or over
  // another ad does not use up a loaded one.
  if (!initialized_) {
    FailDisplay(format, placementId, ErrorCode::NotInitialized, "the SDK has not finished initialising", info);
    return;
  }
  if (showing_) {
    FailDisplay(format, placementId, ErrorCode::FullscreenAdAlreadyShowing,
                fmt::format("the {} ad of placement \"{}\" is still showing", AdFormatName(showing_->info.format),
                            showing_->info.placementId),
                info);
    return;
  }
  if (!ready) {
    FailDisplay(format, placementId, ErrorCode::FullscreenAdNotReady, "no ad is loaded for this placement", info);
    return;
  }
  // An ad is shown once: whatever happens now, the placement needs a new load.
  it->second.hasAd = false;
  // All three values are drawn for each show that gets here, used or not, so the outcome and the
  // format do not shift later draws.
  const bool displayFails = Chance(settings_.displayFailureRate);
  const bool watchesToEnd = Chance(settings_.watchToEndRate);
  const float closeFraction = static_cast<float>(random_.Range(0, 1000)) / 1000.0f;
  if (displayFails) {
    FailDisplay(format, placementId, ErrorCode::AdDisplayFailed, "the ad could not be shown", info);
    return;
  }

  Showing showing;
  showing.info = info;
  showing.startedAt = engine::Time::Now();
  showing.lengthSeconds = format == AdFormat::Rewarded ? settings_.rewardedVideoSeconds : settings_.interstitialSeconds;
  // Capped at the length, so the button works by the end of even a very short ad.
  showing.closeButtonAt = std::min(settings_.closeButtonDelaySeconds, showing.lengthSeconds);
  // Scheduled calls carry this number instead of a pointer. A call left over from an ad already
  // closed finds another serial, or no ad, and does nothing.
  showing.serial = ++lastShowSerial_;
  const std::uint64_t serial = showing.serial;
  const float length = showing.lengthSeconds;
  // Lands between the button's appearance and the end: with the button at 5, a length of 30 and a
  // fraction of 0.4, the viewer closes at 5 + 25 * 0.4 = 15 seconds.
  const float earlyCloseAt = showing.closeButtonAt + (length - showing.closeButtonAt) * closeFraction;
  showing_ = std::move(showing);
  Verbose("{} {}: showing", AdFormatName(format), placementId);

  // The impression is paid as soon as the ad is on screen, whether or not it is watched.
  Later(0.0f, [this, format, info] {
    FullscreenCallbacks(format).onAdDisplayed.Invoke(info.placementId, info);
    FullscreenCallbacks(format).onAdRevenuePaid.Invoke(info.placementId, info);
  });

  // Read once as the ad starts; changing the setting later does not affect an ad already on
  // screen.
  const bool viewer = simulatedViewer_;
  const bool closesEarly = viewer && format == AdFormat::Rewarded && !watchesToEnd;
  if (closesEarly) {
    Later(earlyCloseAt, [this, serial] { FinishShowing(serial); });
    return;
  }
  // Runs at the natural end. If a close is already pending, that call settles the reward and the
  // hiding. Without a simulated viewer the ad stays on screen, reward granted, until
  // CloseShowingAd.
  Later(length, [this, serial, viewer] {
    if (!showing_ || showing_->serial != serial || showing_->closing) return;
    GrantReward(*showing_);
    if (viewer) FinishShowing(serial);
  });
}

float SimulatedAdNetwork::Elapsed(const Showing& showing) const {
  const float elapsed = static_cast<float>(engine::Time::Now() - showing.startedAt);
  // Held at the length for an ad left open: 42 seconds into a 30 second video this still gives 30.
  return std::clamp(elapsed, 0.0f, showing.lengthSeconds);
}

void SimulatedAdNetwork::GrantReward(Showing& showing) {
  // Both the end of the video and a late close press can lead here. The flag, set before the
  // callback runs, keeps the reward to one per showing, and interstitials drop out.
  if (showing.info.format != AdFormat::Rewarded || showing.rewardGranted) return;
  showing.rewardGranted = true;
  const Reward reward{settings_.reward.label, settings_.reward.amount};
  const AdInfo info = showing.info;
  Verbose("Rewarded {}: reward granted", info.placementId);
  callbacks_.rewarded.onAdReceivedReward.Invoke(info.placementId, reward, info);
}

void SimulatedAdNetwork::FinishShowing(std::uint64_t serial) {
  if (!showing_ || showing_->serial != serial) return;
  // Copied before the reset below destroys the original.
  const AdInfo info = showing_->info;
  // Gone before the callback, so a listener can load and show the next ad at once.
  showing_.reset();
  Verbose("{} {}: hidden", AdFormatName(info.format), info.placementId);
  FullscreenCallbacks(info.format).onAdHidden.Invoke(info.placementId, info);
}

std::optional<ShowingAdState> SimulatedAdNetwork::ShowingAd() const {
  if (!showing_) return std::nullopt;
  ShowingAdState state;
  state.format = showing_->info.format;
  state.placementId = showing_->info.placementId;
  state.elapsedSeconds = Elapsed(*showing_);
  state.lengthSeconds = showing_->lengthSeconds;
  // The tolerance lets rounding pass: with the button due at 5 seconds, an elapsed time of 4.99995
  // already counts. Once a close is pending the button stops working.
  state.canCloseNow = !showing_->closing && state.elapsedSeconds + kTimeTolerance >= showing_->closeButtonAt;
  state.rewardGranted = showing_->rewardGranted;
  return state;
}

// Takes the press now but hides the ad in a scheduled call. Setting closing makes a second press
// return false and stops the end-of-video call from acting as well.
bool SimulatedAdNetwork::CloseShowingAd() {
  const auto state = ShowingAd();
  if (!state || !state->canCloseNow) return false;
  showing_->closing = true;
  // The moment of the press decides the reward, not the moment the scheduled call runs. In a 30
  // second video a press at 29.99995 counts as watched, while one at 29 earns nothing.
  showing_->closePressedAt = state->elapsedSeconds;
  const std::uint64_t serial = showing_->serial;
  Later(0.0f, [this, serial] {
    if (!showing_ || showing_->serial != serial) return;
    // Pressed at the very end, before the end-of-video call ran: the video was watched.
    if (showing_->closePressedAt + kTimeTolerance >= showing_->lengthSeconds) GrantReward(*showing_);
    FinishShowing(serial);
  });
  return true;
}

bool SimulatedAdNetwork::ClickShowingAd() {
  if (!showing_) return false;
  // A click leaves the showing as it is: the ad goes on, and a further click is reported again.
  Later(0.0f, [this, info = showing_->info] { FullscreenCallbacks(info.format).onAdClicked.Invoke(info.placementId, info); });
  return true;
}

// ---- banners ----

void SimulatedAdNetwork::CreateBanner(const std::string& placementId, BannerPosition position,
                                      engine::Color background) {
  if (placementId.empty()) {
    engine::Log::Error("Ads: banner not created: the placement id is empty");
    return;
  }
  auto [it, created] = banners_.try_emplace(placementId);
  Banner& banner = it->second;
  banner.state.placementId = placementId;
  banner.state.position = position;
  banner.state.background = background;
  // For an existing banner the call only moves and recolours it; the first load is started just
  // once, on creation.
  if (!created) return;
  Verbose("Banner {}: created at {}", placementId, BannerPositionName(position));
  StartBannerLoad(placementId);
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& placementId, engine::Color background) {
  const auto it = banners_.find(placementId);
  if (it == banners_.end()) {
    engine::Log::Error("Ads: no banner was created for placement \"" + placementId + "\"");
    return;
  }
  it->second.state.background = background;
}

void SimulatedAdNetwork::StartBannerLoad(const std::string& placementId) {
  // Expects the banner to exist already, because operator[] would otherwise add an empty one.
  Banner& banner = banners_[placementId];
  if (banner.loading) return;
  banner.loading = true;
  // This load is the refresh that was owed, so the debt is cleared here.
  banner.refreshDue = false;
  Verbose("Banner {}: loading", placementId);
  LoadResult result;
  DrawLoad(AdFormat::Banner, placementId, result);
  // The lambda is mutable so that it can move the ad out of its captured result.
  Later(result.delaySeconds, [this, placementId, result = std::move(result)]() mutable {
    Banner& done = banners_[placementId];
    done.loading = false;
    // Scheduled from the answer, whether it succeeded or failed, so one refresh at most is pending
    // per banner. With a period of 30 and a latency of 2, requests are 32 seconds apart.
    ScheduleBannerRefresh(placementId);
    if (result.failed) {
      // A failed refresh keeps the ad already in the banner.
      Verbose("Banner {}: failed to load: {}", placementId, result.error);
      callbacks_.banner.onAdLoadFailed.Invoke(placementId, result.error);
      return;
    }
    done.ad = std::move(result.ad);
    done.state.hasAd = true;
    // Read before onAdLoaded runs. A listener may call ShowBanner there, which schedules its own
    // revenue call for the new ad; reading the flag afterwards would pay the same impression
    // twice.
    const bool onScreen = done.state.visible && !done.state.expanded;
    const AdInfo& info = *done.ad;
    Verbose("Banner {}: loaded", placementId);
    callbacks_.banner.onAdLoaded.Invoke(placementId, info);
    if (onScreen) callbacks_.banner.onAdRevenuePaid.Invoke(placementId, info);
  });
}

void SimulatedAdNetwork::ScheduleBannerRefresh(const std::string& placementId) {
  if (settings_.bannerRefreshSeconds <= 0.0f) return;
  // Banners are never removed: the call holds on to the map's own key, not a copy of the id, so
  // that scheduling a refresh in the middle of a race allocates nothing.
  const std::string* id = &banners_.try_emplace(placementId).first->first;
  Later(settings_.bannerRefreshSeconds, [this, id] {
    // A banner that is hidden or expanded is not reloaded now. The refresh is marked as due, and
    // ShowBanner or CollapseBanner starts it once the banner is back on screen.
    Banner& banner = banners_[*id];
    if (banner.state.visible && !banner.state.expanded) {
      StartBannerLoad(*id);
    } else {
      banner.refreshDue = true;
    }
  });
}

void SimulatedAdNetwork::ShowBanner(const std::string& placementId) {
  const auto it = banners_.find(placementId);
  if (it == banners_.end()) {
    engine::Log::Error("Ads: ShowBanner: no banner was created for placement \"" + placementId + "\"");
    return;
  }
  Banner& banner = it->second;
  // Showing a visible banner again does nothing, so revenue is paid per change from hidden to
  // visible.
  if (banner.state.visible) return;
  banner.state.visible = true;
  Verbose("Banner {}: shown", placementId);
  // With no ad yet there is nothing to pay here; the load's answer pays when it finds the banner
  // on screen.
  if (banner.ad) {
    Later(0.0f, [this, info = *banner.ad] { callbacks_.banner.onAdRevenuePaid.Invoke(info.placementId, info); });
  }
  if (banner.refreshDue) StartBannerLoad(placementId);
}

void SimulatedAdNetwork::HideBanner(const std::string& placementId) {
  const auto it = banners_.find(placementId);
  if (it == banners_.end()) {
    engine::Log::Error("Ads: HideBanner: no banner was created for placement \"" + placementId + "\"");
    return;
  }
  if (!it->second.state.visible) return;
  // Only visibility changes: the ad, a running load and a pending refresh all carry on.
  it->second.state.visible = false;
  Verbose("Banner {}: hidden", placementId);
}

std::vector<BannerState> SimulatedAdNetwork::Banners() const {
  std::vector<BannerState> states;
  for (const auto& [id, banner] : banners_) states.push_back(banner.state);
  return states;
}

bool SimulatedAdNetwork::ClickBanner(const std::string& placementId) {
  const auto it = banners_.find(placementId);
  if (it == banners_.end()) return false;
  Banner& banner = it->second;
  // An expanded banner takes no further click until it is collapsed, so onAdExpanded is reported
  // once per expansion.
  if (!banner.state.visible || !banner.ad || banner.state.expanded) return false;
  banner.state.expanded = true;
  Later(0.0f, [this, info = *banner.ad] {
    callbacks_.banner.onAdClicked.Invoke(info.placementId, info);
    callbacks_.banner.onAdExpanded.Invoke(info.placementId, info);
  });
  return true;
}

bool SimulatedAdNetwork::CollapseBanner(const std::string& placementId) {
  const auto it = banners_.find(placementId);
  if (it == banners_.end() || !it->second.state.expanded) return false;
  Banner& banner = it->second;
  banner.state.expanded = false;
  // An expanded banner has an ad: ClickBanner requires one, and a later load replaces it but does
  // not remove it.
  Later(0.0f, [this, info = *banner.ad] { callbacks_.banner.onAdCollapsed.Invoke(info.placementId, info); });
  // If the banner was hidden while expanded, the refresh stays due and ShowBanner starts it.
  if (banner.refreshDue && banner.state.visible) StartBannerLoad(placementId);
  return true;
}

}  // namespace sdk::ads
