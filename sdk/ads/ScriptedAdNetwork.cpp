/*
 * Stands in for an ad network in tests by writing each request down as text and doing nothing else
 * with it. Load and show requests leave the readiness sets alone; those change only through the
 * two setters, so a test plays the network's part itself. Initialisation is split in two:
 * Initialize queues its callback, and CompleteInitialization later runs the queue.
 */
#include "sdk/ads/ScriptedAdNetwork.h"

#include <fmt/format.h>

#include <utility>

namespace sdk::ads {
namespace {

// Components are separated by spaces, so the commas in a recorded call separate arguments only.
std::string ColorText(const engine::Color& c) { return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a); }

}  // namespace

void ScriptedAdNetwork::SetInterstitialReady(const std::string& placementId, bool ready) {
  if (ready) {
    readyInterstitials_.insert(placementId);
  } else {
    readyInterstitials_.erase(placementId);
  }
}

void ScriptedAdNetwork::SetRewardedAdReady(const std::string& placementId, bool ready) {
  if (ready) {
    readyRewarded_.insert(placementId);
  } else {
    readyRewarded_.erase(placementId);
  }
}

void ScriptedAdNetwork::CompleteInitialization(SdkConfiguration configuration) {
  // An unsuccessful configuration leaves the flag as it was; going back to uninitialised takes
  // SetInitialized(false).
  if (configuration.isSuccessfullyInitialized) initialized_ = true;
  // The queue is emptied before any callback runs. A callback that calls Initialize again then
  // adds to a fresh list, to be run by the next completion, and does not grow the vector being
  // looped over.
  auto callbacks = std::move(pendingInitCallbacks_);
  pendingInitCallbacks_.clear();
  for (auto& callback : callbacks) callback(configuration);
}

void ScriptedAdNetwork::SetSdkKey(std::string sdkKey) { calls_.push_back("SetSdkKey(" + sdkKey + ")"); }

void ScriptedAdNetwork::Initialize(std::function<void(const SdkConfiguration&)> onComplete) {
  calls_.push_back("Initialize");
  // An empty function is recorded as a call but not queued, since invoking it later would throw
  // std::bad_function_call.
  if (onComplete) pendingInitCallbacks_.push_back(std::move(onComplete));
}

void ScriptedAdNetwork::LoadInterstitial(const std::string& placementId) {
  calls_.push_back("LoadInterstitial(" + placementId + ")");
}

// Reads only the set the test filled, and is not recorded in the call list. Readiness does not
// depend on the initialised flag either.
bool ScriptedAdNetwork::IsInterstitialReady(const std::string& placementId) const {
  return readyInterstitials_.contains(placementId);
}

void ScriptedAdNetwork::ShowInterstitial(const std::string& placementId) {
  calls_.push_back("ShowInterstitial(" + placementId + ")");
}

void ScriptedAdNetwork::LoadRewardedAd(const std::string& placementId) {
  calls_.push_back("LoadRewardedAd(" + placementId + ")");
}

bool ScriptedAdNetwork::IsRewardedAdReady(const std::string& placementId) const {
  return readyRewarded_.contains(placementId);
}

void ScriptedAdNetwork::ShowRewardedAd(const std::string& placementId) {
  calls_.push_back("ShowRewardedAd(" + placementId + ")");
}

void ScriptedAdNetwork::CreateBanner(const std::string& placementId, BannerPosition position,
                                     engine::Color background) {
  // Gives, for example, "CreateBanner(<id>, BottomCenter, <r> <g> <b> <a>)", so a test must spell
  // the position by its enum name.
  calls_.push_back(
      fmt::format("CreateBanner({}, {}, {})", placementId, BannerPositionName(position), ColorText(background)));
}

void ScriptedAdNetwork::SetBannerBackgroundColor(const std::string& placementId, engine::Color background) {
  calls_.push_back(fmt::format("SetBannerBackgroundColor({}, {})", placementId, ColorText(background)));
}

void ScriptedAdNetwork::ShowBanner(const std::string& placementId) {
  calls_.push_back("ShowBanner(" + placementId + ")");
}

void ScriptedAdNetwork::HideBanner(const std::string& placementId) {
  calls_.push_back("HideBanner(" + placementId + ")");
}

}  // namespace sdk::ads
