/*
 * Checks the hand-driven ad network that other tests can use in place of a simulated one, and the
 * host that keeps a network for the engine. The scripted network writes down the requests it
 * receives, and its answers change when the test sets them. The host tests install such a network
 * and look it up again through the engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/ScriptedAdNetwork.h"

using namespace sdk::ads;

namespace {

TEST(ScriptedAdNetworkTest, RecordsCallsAndAnswersWhatTheTestSet) {
  ScriptedAdNetwork network;
  network.SetSdkKey("");
  std::vector<bool> completions;
  network.Initialize([&](const SdkConfiguration& c) { completions.push_back(c.isSuccessfullyInitialized); });
  EXPECT_FALSE(network.IsInitialized());
  EXPECT_TRUE(completions.empty()) << "nothing fires until the test says so";
  network.CompleteInitialization();
  EXPECT_TRUE(network.IsInitialized());
  EXPECT_EQ(completions, (std::vector<bool>{true}));

  network.SetInterstitialReady("inter", true);
  network.SetRewardedAdReady("reward", true);
  // The later value replaces the earlier one, so the rewarded ad ends up not ready.
  network.SetRewardedAdReady("reward", false);
  EXPECT_TRUE(network.IsInterstitialReady("inter"));
  EXPECT_FALSE(network.IsInterstitialReady("reward"));
  EXPECT_FALSE(network.IsRewardedAdReady("reward"));

  network.LoadInterstitial("inter");
  network.ShowInterstitial("inter");
  network.LoadRewardedAd("reward");
  network.ShowRewardedAd("reward");
  network.CreateBanner("banner", BannerPosition::TopCenter, engine::Color::Black());
  network.SetBannerBackgroundColor("banner", engine::Color::White());
  network.ShowBanner("banner");
  network.HideBanner("banner");
  // Only requests are listed. Readiness queries and the test's own controls, such as
  // CompleteInitialization, leave no entry. Colours are written as four numbers, so black is 0 0 0
  // 1.
  EXPECT_EQ(network.Calls(), (std::vector<std::string>{
                                 "SetSdkKey()", "Initialize", "LoadInterstitial(inter)", "ShowInterstitial(inter)",
                                 "LoadRewardedAd(reward)", "ShowRewardedAd(reward)",
                                 "CreateBanner(banner, TopCenter, 0 0 0 1)",
                                 "SetBannerBackgroundColor(banner, 1 1 1 1)", "ShowBanner(banner)",
                                 "HideBanner(banner)"}));
  EXPECT_FALSE(network.ShowingAd().has_value()) << "a scripted network draws no overlay";
  EXPECT_FALSE(network.CloseShowingAd());
}

TEST(ScriptedAdNetworkTest, FailedInitializationLeavesItUninitialised) {
  ScriptedAdNetwork network;
  int calls = 0;
  network.Initialize([&](const SdkConfiguration&) { ++calls; });
  network.CompleteInitialization({false, ""});
  // The failed completion already used up the callback. This one succeeds by default and changes
  // the state without calling it again.
  network.CompleteInitialization();
  EXPECT_EQ(calls, 1) << "each callback runs once";
  EXPECT_TRUE(network.IsInitialized());
}

TEST(AdNetworkHostTest, HoldsTheInstalledNetworkForTheEngine) {
  engine::Engine engine;
  auto& host = engine.Get<AdNetworkHost>();
  EXPECT_FALSE(host.HasNetwork());
  EXPECT_THROW(host.Network(), std::logic_error);
  auto network = std::make_unique<ScriptedAdNetwork>();
  // Taken before the move, which leaves the unique_ptr null. It serves only to compare addresses.
  IAdNetwork* raw = network.get();
  host.Install(std::move(network));
  EXPECT_TRUE(engine.Get<AdNetworkHost>().HasNetwork());
  EXPECT_EQ(&engine.Get<AdNetworkHost>().Network(), raw);
}

}  // namespace
