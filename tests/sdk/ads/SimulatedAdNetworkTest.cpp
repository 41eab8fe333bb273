/*
 * Drives the simulated ad network through initialisation, loading, showing, the overlay, banners
 * and logging, in game time that moves only when the engine is stepped. A test edits the settings,
 * makes the network, sends requests and advances frames, while a Recorder turns the callbacks into
 * text lines with their times. Requests answer on a later frame and not inside the call, so tests
 * advance at least one frame before they read the lines. Settings must be final before Make,
 * because the network is built from them.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ads/SimulatedAdNetwork.h"

using namespace sdk::ads;
using Events = std::vector<std::string>;

namespace {

// One step of game time, and so the finest time a test can tell apart. An answer "on the next
// frame" arrives 0.02 s after the request.
constexpr float kFrame = 0.02f;
constexpr const char* kKey = "k3y-SECRET-0123456789abcdef";

// Small, certain settings: every load fills after 1 s, nothing fails, videos are watched.
AdsSettings TestSettings() {
  AdsSettings s;
  s.sdkKey = kKey;
  s.placements = {"inter-main", "reward-main", "banner-main"};
  s.randomSeed = 42;
  s.countryCode = "KR";
  s.initializationSeconds = 0.5f;
  s.fillRate = 1.0f;
  s.networkErrorRate = 0.0f;
  // Equal ends leave the random draw just one result, so a load takes 1 s whatever the seed.
  s.loadLatencySeconds = {1.0f, 1.0f};
  s.loadTimeoutSeconds = 10.0f;
  s.displayFailureRate = 0.0f;
  s.interstitialSeconds = 5.0f;
  s.rewardedVideoSeconds = 10.0f;
  s.watchToEndRate = 1.0f;
  s.closeButtonDelaySeconds = 2.0f;
  // Zero keeps refreshes out of the tests that list banner lines. The refresh test sets its own
  // interval.
  s.bannerRefreshSeconds = 0.0f;
  s.revenuePerImpressionUsd = {0.01, 0.02, 0.001};
  s.reward = {"Coins", 25};
  return s;
}

// Every callback of the network as one line, with the game time it came at.
class Recorder {
 public:
  // The listeners hold this and are not unsubscribed, so a Recorder must stay at one address and
  // the network must not call back once it is gone.
  explicit Recorder(IAdNetwork& network) {
    AdCallbacks& c = network.Callbacks();
    Fullscreen("interstitial", c.interstitial);
    Fullscreen("rewarded", c.rewarded);
    // Subscribed apart from the shared fullscreen callbacks, because only rewarded ads have a
    // reward.
    c.rewarded.onAdReceivedReward.Subscribe([this](const std::string& id, const Reward& reward, const AdInfo&) {
      Add(fmt::format("rewarded reward {} {} x{}", id, reward.label, reward.amount));
    });
    c.banner.onAdLoaded.Subscribe([this](const std::string& id, const AdInfo&) { Add("banner loaded " + id); });
    c.banner.onAdLoadFailed.Subscribe([this](const std::string& id, const ErrorInfo& e) {
      Add(fmt::format("banner load failed {} {}", id, ErrorCodeName(e.code)));
    });
    c.banner.onAdClicked.Subscribe([this](const std::string& id, const AdInfo&) { Add("banner clicked " + id); });
    c.banner.onAdRevenuePaid.Subscribe([this](const std::string& id, const AdInfo& info) {
      Add(fmt::format("banner revenue {} {}", id, info.revenueUsd));
    });
    c.banner.onAdExpanded.Subscribe([this](const std::string& id, const AdInfo&) { Add("banner expanded " + id); });
    c.banner.onAdCollapsed.Subscribe([this](const std::string& id, const AdInfo&) { Add("banner collapsed " + id); });
  }

  const Events& Lines() const { return lines_; }
  const std::vector<double>& Times() const { return times_; }
  // Clears both lists together, since a line and its time are matched by index.
  void Clear() {
    lines_.clear();
    times_.clear();
  }

 private:
  // Subscribes to what both fullscreen formats share. The lambdas copy kind because the parameter
  // refers to a string that may be gone once this function returns, long before a callback runs.
  void Fullscreen(const std::string& kind, FullscreenAdCallbacks& c) {
    c.onAdLoaded.Subscribe([this, kind](const std::string& id, const AdInfo&) { Add(kind + " loaded " + id); });
    c.onAdLoadFailed.Subscribe([this, kind](const std::string& id, const ErrorInfo& e) {
      Add(fmt::format("{} load failed {} {}", kind, id, ErrorCodeName(e.code)));
    });
    c.onAdDisplayed.Subscribe([this, kind](const std::string& id, const AdInfo&) { Add(kind + " displayed " + id); });
    c.onAdDisplayFailed.Subscribe([this, kind](const std::string& id, const ErrorInfo& e, const AdInfo&) {
      Add(fmt::format("{} display failed {} {}", kind, id, ErrorCodeName(e.code)));
    });
    c.onAdClicked.Subscribe([this, kind](const std::string& id, const AdInfo&) { Add(kind + " clicked " + id); });
    c.onAdHidden.Subscribe([this, kind](const std::string& id, const AdInfo&) { Add(kind + " hidden " + id); });
    c.onAdRevenuePaid.Subscribe([this, kind](const std::string& id, const AdInfo& info) {
      Add(fmt::format("{} revenue {} {}", kind, id, info.revenueUsd));
    });
  }
  // The single place where lines are added, so lines_ and times_ stay equally long. The time is
  // read as the callback runs, which makes it the frame of delivery.
  void Add(std::string line) {
    lines_.push_back(std::move(line));
    times_.push_back(engine::Time::Now());
  }

  Events lines_;
  std::vector<double> times_;
};

class SimulatedAdNetworkTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the network and destroyed after it.
  engine::Engine engine;
  AdsSettings settings = TestSettings();
  std::unique_ptr<SimulatedAdNetwork> network;
  std::unique_ptr<Recorder> recorder;

  // Settings are edited in a test before the network is made.
  void Make() {
    // On a repeated call the old network goes first, while the Recorder its listeners point to
    // still exists. Only then is that Recorder replaced.
    network = std::make_unique<SimulatedAdNetwork>(settings);
    recorder = std::make_unique<Recorder>(*network);
  }
  void MakeInitialized() {
    Make();
    network->Initialize({});
    Advance(settings.initializationSeconds);
    // A failed ASSERT leaves only this helper. The calling test would carry on with a network that
    // is not initialised.
    ASSERT_TRUE(network->IsInitialized());
  }
  void Advance(float seconds) {
    // Rounds because the division may land just under a whole number; truncating could then lose a
    // frame. For example, 0.5 s gives 25 steps and 0.48 s gives 24.
    const long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  const Events& Lines() const { return recorder->Lines(); }
};

// ---- initialisation ----

TEST_F(SimulatedAdNetworkTest, InitializesAfterItsDelayThroughTheScheduler) {
  Make();
  std::vector<std::string> completions;
  auto record = [&](const SdkConfiguration& c) {
    completions.push_back(fmt::format("{} {} at {:.2f}", c.isSuccessfullyInitialized, c.countryCode,
                                      engine::Time::Now()));
  };
  network->Initialize(record);
  // A second request during the delay neither restarts it nor replaces the first callback: both
  // are answered at 0.50.
  network->Initialize(record);
  EXPECT_TRUE(completions.empty()) << "never from inside the call";
  // Stops after 24 of the 25 frames, so the next single step must be the one that completes
  // initialisation.
  Advance(0.48f);
  EXPECT_FALSE(network->IsInitialized());
  EXPECT_TRUE(completions.empty());
  Advance(kFrame);
  EXPECT_TRUE(network->IsInitialized());
  EXPECT_EQ(completions, (Events{"true KR at 0.50", "true KR at 0.50"}));

  network->Initialize(record);
  EXPECT_EQ(completions.size(), 2u) << "already initialised: the answer still comes on a later frame";
  Advance(kFrame);
  EXPECT_EQ(completions.back(), "true KR at 0.52");
}

TEST_F(SimulatedAdNetworkTest, TheKeyHandedToTheSdkMustBeTheNetworksOwn) {
  struct Case {
    const char* key;
    bool initialized;
  };
  // The game may hand no key at all; the configured one is used then.
  const Case cases[] = {{"", true}, {kKey, true}, {"some-other-key-000000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case needs a fresh network, since an earlier one is already initialised or refused. The
    // engine and its clock carry on.
    Make();
    engine::LogCapture log;
    std::optional<bool> reported;
    network->SetSdkKey(c.key);
    network->Initialize([&](const SdkConfiguration& config) { reported = config.isSuccessfullyInitialized; });
    Advance(settings.initializationSeconds);
    // An empty optional equals neither true nor false, so this also fails when the callback never
    // came.
    EXPECT_EQ(reported, c.initialized);
    EXPECT_EQ(network->IsInitialized(), c.initialized);
    if (!c.initialized) {
      EXPECT_EQ(log.Errors(), (Events{"Ads: the network does not know SDK key ****0000; no ad will load"}));
      // After a refused key, loads fail on the next frame just as they do before initialisation.
      network->LoadInterstitial("inter-main");
      Advance(kFrame);
      EXPECT_EQ(Lines(), (Events{"interstitial load failed inter-main NotInitialized"}));
    } else {
      EXPECT_TRUE(log.Errors().empty());
    }
  }
}

TEST_F(SimulatedAdNetworkTest, BeforeInitialisationEveryRequestFailsWithNotInitialized) {
  Make();
  network->LoadInterstitial("inter-main");
  network->LoadRewardedAd("reward-main");
  network->CreateBanner("banner-main", BannerPosition::TopCenter, engine::Color::Black());
  network->ShowRewardedAd("reward-main");
  // Starting initialisation in the same frame does not rescue the earlier requests. Their failures
  // arrive one frame later, in the order of the calls, long before the 0.5 s delay ends.
  network->Initialize({});
  EXPECT_TRUE(Lines().empty()) << "failures come on the next frame, not inside the call";
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"interstitial load failed inter-main NotInitialized",
                             "rewarded load failed reward-main NotInitialized",
                             "banner load failed banner-main NotInitialized",
                             "rewarded display failed reward-main NotInitialized"}));
  EXPECT_FALSE(network->IsInterstitialReady("inter-main"));
}

// ---- loading ----

struct LoadCase {
  const char* name;
  AdFormat format;
  std::string placementId;
  float fillRate;
  float networkErrorRate;
  float latency;
  float timeout;
  std::string expected;
  // Seconds from the request to its answer. A value of kFrame stands for a refusal that involves
  // no latency.
  float expectedAt;
};

class LoadOutcomeTest : public SimulatedAdNetworkTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadOutcomeTest, ALoadEndsOnceAtItsTime) {
  const LoadCase& c = GetParam();
  // The case's values go in before MakeInitialized, which builds the network from them. Using one
  // latency for both ends makes the answer's time exact.
  settings.fillRate = c.fillRate;
  settings.networkErrorRate = c.networkErrorRate;
  settings.loadLatencySeconds = {c.latency, c.latency};
  settings.loadTimeoutSeconds = c.timeout;
  MakeInitialized();
  const double start = engine::Time::Now();
  auto load = [&] {
    switch (c.format) {
      case AdFormat::Interstitial: network->LoadInterstitial(c.placementId); break;
      case AdFormat::Rewarded: network->LoadRewardedAd(c.placementId); break;
      // Banners have no separate load call here: creating one also requests its ad.
      case AdFormat::Banner:
        network->CreateBanner(c.placementId, BannerPosition::BottomCenter, engine::Color::Black());
        break;
    }
  };
  auto ready = [&] {
    switch (c.format) {
      case AdFormat::Interstitial: return network->IsInterstitialReady(c.placementId);
      case AdFormat::Rewarded: return network->IsRewardedAdReady(c.placementId);
      // Relies on load() having run first, since at(0) throws when there is no banner.
      case AdFormat::Banner: return network->Banners().at(0).hasAd;
    }
    return false;
  };
  load();
  // Refusals come on the very next frame and leave no quiet time to check. A 3.5 s load is checked
  // after 3.48 s, one frame early.
  if (c.expectedAt > kFrame) {
    Advance(c.expectedAt - kFrame);
    EXPECT_TRUE(Lines().empty()) << "nothing before the load's time";
    EXPECT_FALSE(ready());
  }
  load();  // a second request while one is in flight changes nothing
  Advance(kFrame);
  // For refused placements both requests fall into the same frame, and still only one line may
  // come.
  ASSERT_EQ(Lines(), (Events{c.expected}));
  // Half a frame of tolerance absorbs rounding but rejects an answer one frame early or late.
  EXPECT_NEAR(recorder->Times().at(0) - start, c.expectedAt, kFrame / 2);
  EXPECT_EQ(ready(), c.expected.find("failed") == std::string::npos);
  // Runs well past every latency in the table. In the timeout case the load fails at 3 s, and the
  // fill that would have come at 5 s must stay silent.
  Advance(20.0f);
  EXPECT_EQ(Lines().size(), 1u) << "one answer per load";
}

// The four numbers after the placement are fill rate, error rate, latency and timeout. With fill
// and error rate both 1 the error wins, and a latency of 5 against a timeout of 3 ends at 3. Wrong
// placements are refused after one frame although the latency is 1.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, LoadOutcomeTest,
    ::testing::Values(
        LoadCase{"InterstitialFills", AdFormat::Interstitial, "inter-main", 1, 0, 1, 10,
                 "interstitial loaded inter-main", 1},
        LoadCase{"SlowRewardedFillsAfterItsLatency", AdFormat::Rewarded, "reward-main", 1, 0, 3.5f, 10,
                 "rewarded loaded reward-main", 3.5f},
        LoadCase{"InterstitialNoFill", AdFormat::Interstitial, "inter-main", 0, 0, 1, 10,
                 "interstitial load failed inter-main NoFill", 1},
        LoadCase{"RewardedNoFill", AdFormat::Rewarded, "reward-main", 0, 0, 2, 10,
                 "rewarded load failed reward-main NoFill", 2},
        LoadCase{"BannerNoFill", AdFormat::Banner, "banner-main", 0, 0, 1, 10,
                 "banner load failed banner-main NoFill", 1},
        LoadCase{"NetworkErrorComesBeforeTheFill", AdFormat::Rewarded, "reward-main", 1, 1, 1.5f, 10,
                 "rewarded load failed reward-main NetworkError", 1.5f},
        LoadCase{"TooSlowTimesOut", AdFormat::Interstitial, "inter-main", 1, 0, 5, 3,
                 "interstitial load failed inter-main NetworkTimeout", 3},
        LoadCase{"UnknownPlacement", AdFormat::Interstitial, "inter-other", 1, 0, 1, 10,
                 "interstitial load failed inter-other InvalidPlacementId", kFrame},
        LoadCase{"PlacementOfAnotherFormat", AdFormat::Rewarded, "inter-main", 1, 0, 1, 10,
                 "rewarded load failed inter-main InvalidPlacementId", kFrame}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST_F(SimulatedAdNetworkTest, LatencyIsDrawnWithinItsRange) {
  settings.loadLatencySeconds = {0.5f, 2.0f};
  MakeInitialized();
  std::vector<double> latencies;
  for (int i = 0; i < 10; ++i) {
    const double start = engine::Time::Now();
    network->LoadInterstitial("inter-main");
    while (!network->IsInterstitialReady("inter-main")) engine.Step(kFrame);
    latencies.push_back(engine::Time::Now() - start);
    // Showing uses up the ad. Otherwise the next load would be answered on the next frame and its
    // measured time would say nothing about latency.
    network->ShowInterstitial("inter-main");
    // Lets the interstitial run out, as the next show would be refused while it is on screen.
    Advance(settings.interstitialSeconds + kFrame);
  }
  const auto [low, high] = std::minmax_element(latencies.begin(), latencies.end());
  EXPECT_GE(*low, 0.5 - 1e-4);
  // Readiness is seen only at frame ends, so a draw close to 2.0 may measure up to one frame more.
  // The lower bound needs room only for rounding.
  EXPECT_LE(*high, 2.0 + kFrame);
  // Without this check a network that always used the same latency would pass.
  EXPECT_GT(*high - *low, 0.1) << "latencies vary within the range";
}

TEST_F(SimulatedAdNetworkTest, LoadingAPlacementThatHoldsAnAdReportsItAgain) {
  MakeInitialized();
  network->LoadInterstitial("inter-main");
  Advance(1.0f);
  network->LoadInterstitial("inter-main");
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"interstitial loaded inter-main", "interstitial loaded inter-main"}));
  // The repeated report comes one frame after the first, although a real load would take 1 s.
  EXPECT_NEAR(recorder->Times().at(1) - recorder->Times().at(0), kFrame, 1e-4) << "at once, not after a latency";
}

TEST_F(SimulatedAdNetworkTest, AnEmptyPlacementIdIsRefusedWithAnError) {
  MakeInitialized();
  engine::LogCapture log;
  network->LoadInterstitial("");
  network->LoadRewardedAd("");
  network->CreateBanner("", BannerPosition::TopCenter, engine::Color::Black());
  Advance(5.0f);
  // An empty id gets no callback at all, only an error in the log. That differs from an unknown
  // id, which fails with InvalidPlacementId.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(log.Errors(), (Events{"Ads: Interstitial load ignored: the placement id is empty",
                                  "Ads: Rewarded load ignored: the placement id is empty",
                                  "Ads: banner not created: the placement id is empty"}));
}

TEST_F(SimulatedAdNetworkTest, CallbacksWaitWhileGameTimeIsStopped) {
  MakeInitialized();
  network->LoadInterstitial("inter-main");
  engine::Time::SetTimeScale(0.0f);
  // Steps 250 frames while game time stands still, so none of the load's latency passes.
  Advance(5.0f);
  EXPECT_TRUE(Lines().empty());
  engine::Time::SetTimeScale(1.0f);
  // The load was requested just before the stop, so it still needs its full second.
  Advance(1.0f);
  EXPECT_EQ(Lines(), (Events{"interstitial loaded inter-main"}));
}

// ---- showing ----

struct ShowCase {
  const char* name;
  AdFormat format;
  bool loadFirst;
  float displayFailureRate;
  float watchToEndRate;
  Events expected;
  // When the ad is hidden, in seconds after the show; no range when it never is.
  float hiddenFrom;
  float hiddenTo;
};

class ShowOutcomeTest : public SimulatedAdNetworkTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowOutcomeTest, AShownAdPlaysOutInGameTime) {
  const ShowCase& c = GetParam();
  settings.displayFailureRate = c.displayFailureRate;
  settings.watchToEndRate = c.watchToEndRate;
  MakeInitialized();
  const bool rewarded = c.format == AdFormat::Rewarded;
  const std::string id = rewarded ? "reward-main" : "inter-main";
  if (c.loadFirst) {
    rewarded ? network->LoadRewardedAd(id) : network->LoadInterstitial(id);
    Advance(1.0f);
  }
  // Drops the "loaded" line, so the expected lists start with the show.
  recorder->Clear();
  const double start = engine::Time::Now();
  rewarded ? network->ShowRewardedAd(id) : network->ShowInterstitial(id);
  EXPECT_TRUE(Lines().empty()) << "never from inside the call";
  Advance(kFrame);
  ASSERT_FALSE(Lines().empty()) << "the first callback comes on the next frame";
  // Longer than the longest ad, 10 s, so a late or repeated callback would also be in the list.
  Advance(30.0f);
  EXPECT_EQ(Lines(), c.expected);
  const auto hidden = std::find_if(Lines().begin(), Lines().end(),
                                   [](const std::string& l) { return l.find(" hidden ") != std::string::npos; });
  // Cases whose ad is never hidden have zero here. The full list compared above already proves
  // that no hidden line came.
  if (c.hiddenTo > 0) {
    ASSERT_NE(hidden, Lines().end());
    // The position of the line in Lines() is also the index of its time.
    const double at = recorder->Times().at(static_cast<std::size_t>(hidden - Lines().begin())) - start;
    EXPECT_GE(at, c.hiddenFrom - 1e-4);
    EXPECT_LE(at, c.hiddenTo + 1e-4);
  }
  EXPECT_FALSE(network->ShowingAd().has_value());
  // Holds for the failed display as well: that ad was loaded, and the attempt to show it used it
  // up.
  EXPECT_FALSE(rewarded ? network->IsRewardedAdReady(id) : network->IsInterstitialReady(id))
      << "a shown ad is used up";
}

// The last two numbers bound the time of hiding. With a watch rate of 0 the simulated viewer
// closes the video somewhere between the close button at 2 s and the last frame before 10 s, so no
// reward is listed.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShowOutcomeTest,
    ::testing::Values(
        ShowCase{"InterstitialRunsItsLength",
                 AdFormat::Interstitial,
                 true,
                 0,
                 1,
                 {"interstitial displayed inter-main", "interstitial revenue inter-main 0.01",
                  "interstitial hidden inter-main"},
                 5,
                 5},
        ShowCase{"RewardedWatchedToTheEnd",
                 AdFormat::Rewarded,
                 true,
                 0,
                 1,
                 {"rewarded displayed reward-main", "rewarded revenue reward-main 0.02",
                  "rewarded reward reward-main Coins x25", "rewarded hidden reward-main"},
                 10,
                 10},
        ShowCase{"RewardedClosedEarlyGivesNoReward",
                 AdFormat::Rewarded,
                 true,
                 0,
                 0,
                 {"rewarded displayed reward-main", "rewarded revenue reward-main 0.02",
                  "rewarded hidden reward-main"},
                 2,
                 10 - kFrame},
        ShowCase{"DisplayFailureIsNeverHidden",
                 AdFormat::Rewarded,
                 true,
                 1,
                 1,
                 {"rewarded display failed reward-main AdDisplayFailed"},
                 0,
                 0},
        ShowCase{"InterstitialNotReady",
                 AdFormat::Interstitial,
                 false,
                 0,
                 1,
                 {"interstitial display failed inter-main FullscreenAdNotReady"},
                 0,
                 0}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

TEST_F(SimulatedAdNetworkTest, OnlyOneFullscreenAdShowsAtATime) {
  MakeInitialized();
  network->LoadInterstitial("inter-main");
  network->LoadRewardedAd("reward-main");
  Advance(1.0f);
  recorder->Clear();
  network->ShowInterstitial("inter-main");
  network->ShowRewardedAd("reward-main");
  // The same placement is refused too. Its ad is the one on screen, and the answer names the
  // showing ad as the reason.
  network->ShowInterstitial("inter-main");
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"interstitial displayed inter-main", "interstitial revenue inter-main 0.01",
                             "rewarded display failed reward-main FullscreenAdAlreadyShowing",
                             "interstitial display failed inter-main FullscreenAdAlreadyShowing"}))
      << "in the order of the calls";
  EXPECT_TRUE(network->IsRewardedAdReady("reward-main")) << "the refused ad is kept for later";
  // With the frame already advanced this makes 5.02 s, so the interstitial's 5 s are over and the
  // rewarded ad can take the screen.
  Advance(5.0f);
  recorder->Clear();
  network->ShowRewardedAd("reward-main");
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"rewarded displayed reward-main", "rewarded revenue reward-main 0.02"}));
}

TEST_F(SimulatedAdNetworkTest, AHiddenListenerCanLoadTheNextAdAtOnce) {
  MakeInitialized();
  // Loads from inside the hidden callback, so the network must already accept requests at that
  // moment. The Recorder subscribed earlier and therefore writes its line first.
  network->Callbacks().interstitial.onAdHidden.Subscribe(
      [&](const std::string& id, const AdInfo&) { network->LoadInterstitial(id); });
  network->LoadInterstitial("inter-main");
  Advance(1.0f);
  network->ShowInterstitial("inter-main");
  Advance(5.0f);
  // The ad was hidden at 5 s and the new load has only just begun; it needs another second.
  EXPECT_FALSE(network->IsInterstitialReady("inter-main"));
  Advance(1.0f);
  EXPECT_TRUE(network->IsInterstitialReady("inter-main"));
  EXPECT_EQ(Lines(), (Events{"interstitial loaded inter-main", "interstitial displayed inter-main",
                             "interstitial revenue inter-main 0.01", "interstitial hidden inter-main",
                             "interstitial loaded inter-main"}));
}

// ---- the overlay ----

TEST_F(SimulatedAdNetworkTest, OverlaySeesTheShowingAdAndClosesItAfterTheEnd) {
  MakeInitialized();
  // Without the simulated viewer nobody closes the ad, which leaves the closing to CloseShowingAd.
  network->SetSimulatedViewer(false);
  network->LoadRewardedAd("reward-main");
  Advance(1.0f);
  recorder->Clear();
  EXPECT_FALSE(network->ShowingAd().has_value());
  network->ShowRewardedAd("reward-main");
  Advance(1.0f);
  auto state = network->ShowingAd();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->format, AdFormat::Rewarded);
  EXPECT_EQ(state->placementId, "reward-main");
  EXPECT_NEAR(state->elapsedSeconds, 1.0f, 1e-3f);
  EXPECT_EQ(state->lengthSeconds, 10.0f);
  EXPECT_FALSE(state->canCloseNow);
  // One second has passed and the button needs two, so the call is refused and the ad plays on.
  EXPECT_FALSE(network->CloseShowingAd()) << "the close button has not appeared yet";
  Advance(1.0f);
  EXPECT_TRUE(network->ShowingAd()->canCloseNow);

  Advance(8.0f);
  state = network->ShowingAd();
  ASSERT_TRUE(state.has_value()) << "without the simulated viewer the ad waits for its close button";
  EXPECT_TRUE(state->rewardGranted);
  // Compared exactly, unlike the reading at 1 s: at the end the elapsed time must equal the
  // length, without rounding drift.
  EXPECT_EQ(state->elapsedSeconds, 10.0f);
  Advance(3.0f);
  EXPECT_TRUE(network->CloseShowingAd());
  EXPECT_FALSE(network->CloseShowingAd()) << "pressed once";
  // Closing takes effect on the next frame. Until then the ad is still reported as showing but can
  // no longer be closed, which is why the second press returned false.
  EXPECT_FALSE(network->ShowingAd()->canCloseNow);
  Advance(kFrame);
  EXPECT_FALSE(network->ShowingAd().has_value());
  // The reward was granted when the video reached its end, so it stands before the hidden line
  // even though the close came 3 s later.
  EXPECT_EQ(Lines(), (Events{"rewarded displayed reward-main", "rewarded revenue reward-main 0.02",
                             "rewarded reward reward-main Coins x25", "rewarded hidden reward-main"}));
}

TEST_F(SimulatedAdNetworkTest, ClosingBeforeTheEndEndsTheAdWithoutReward) {
  struct Case {
    AdFormat format;
    bool viewer;
    Events expected;
  };
  // The interstitial keeps the simulated viewer on, so a manual close competes with the automatic
  // end at 5 s.
  const Case cases[] = {
      {AdFormat::Rewarded, false,
       {"rewarded displayed reward-main", "rewarded revenue reward-main 0.02", "rewarded hidden reward-main"}},
      {AdFormat::Interstitial, true,
       {"interstitial displayed inter-main", "interstitial revenue inter-main 0.01",
        "interstitial hidden inter-main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AdFormatName(c.format));
    MakeInitialized();
    network->SetSimulatedViewer(c.viewer);
    const bool rewarded = c.format == AdFormat::Rewarded;
    rewarded ? network->LoadRewardedAd("reward-main") : network->LoadInterstitial("inter-main");
    Advance(1.0f);
    recorder->Clear();
    rewarded ? network->ShowRewardedAd("reward-main") : network->ShowInterstitial("inter-main");
    // Three seconds lie after the close button at 2 s and before either end, at 5 s and 10 s.
    Advance(3.0f);
    EXPECT_TRUE(network->CloseShowingAd());
    Advance(kFrame);
    EXPECT_FALSE(network->ShowingAd().has_value());
    // Passes the moment at which either ad would have ended. A leftover end must not add a second
    // hidden line or a late reward.
    Advance(15.0f);
    EXPECT_EQ(Lines(), c.expected) << "one hidden, and the end of the ad changes nothing";
  }
}

TEST_F(SimulatedAdNetworkTest, TappingTheShowingAdReportsAClick) {
  MakeInitialized();
  // With no ad on screen there is nothing to tap, and the call reports that by returning false.
  EXPECT_FALSE(network->ClickShowingAd());
  network->LoadInterstitial("inter-main");
  Advance(1.0f);
  recorder->Clear();
  network->ShowInterstitial("inter-main");
  Advance(1.0f);
  EXPECT_TRUE(network->ClickShowingAd());
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"interstitial displayed inter-main", "interstitial revenue inter-main 0.01",
                             "interstitial clicked inter-main"}));
}

// ---- banners ----

TEST_F(SimulatedAdNetworkTest, BannerLoadsShowsHidesAndExpands) {
  MakeInitialized();
  network->CreateBanner("banner-main", BannerPosition::TopCenter, engine::Color::Black());
  // Replaces the colour given at creation, before the banner has an ad or is visible.
  network->SetBannerBackgroundColor("banner-main", engine::Color::Red());
  ASSERT_EQ(network->Banners().size(), 1u);
  // A copy taken at this moment. Later checks read Banners() again to see changes.
  BannerState state = network->Banners()[0];
  EXPECT_EQ(state.placementId, "banner-main");
  EXPECT_EQ(state.position, BannerPosition::TopCenter);
  EXPECT_EQ(state.background, engine::Color::Red());
  EXPECT_FALSE(state.visible) << "a banner is created hidden";
  EXPECT_FALSE(state.hasAd);
  Advance(1.0f);
  // A hidden banner loads its ad, but no revenue line comes before it is shown.
  EXPECT_EQ(Lines(), (Events{"banner loaded banner-main"}));
  EXPECT_TRUE(network->Banners()[0].hasAd);

  network->ShowBanner("banner-main");
  // Showing a banner that is already visible is not a new impression, so these two calls give one
  // revenue line. The second revenue line comes from the show after the hide.
  network->ShowBanner("banner-main");
  Advance(kFrame);
  EXPECT_TRUE(network->Banners()[0].visible);
  network->HideBanner("banner-main");
  Advance(1.0f);
  EXPECT_FALSE(network->Banners()[0].visible);
  EXPECT_FALSE(network->ClickBanner("banner-main")) << "a hidden banner cannot be tapped";
  network->ShowBanner("banner-main");
  Advance(kFrame);
  EXPECT_TRUE(network->ClickBanner("banner-main"));
  // The first tap already counts as expanded within the same frame, although its callbacks have
  // yet to arrive.
  EXPECT_FALSE(network->ClickBanner("banner-main")) << "already expanded";
  Advance(kFrame);
  EXPECT_TRUE(network->Banners()[0].expanded);
  EXPECT_TRUE(network->CollapseBanner("banner-main"));
  EXPECT_FALSE(network->CollapseBanner("banner-main"));
  Advance(kFrame);
  EXPECT_EQ(Lines(), (Events{"banner loaded banner-main", "banner revenue banner-main 0.001",
                             "banner revenue banner-main 0.001", "banner clicked banner-main",
                             "banner expanded banner-main", "banner collapsed banner-main"}))
      << "each time the banner comes on screen is an impression; hiding reports nothing";
}

TEST_F(SimulatedAdNetworkTest, ABannerWithoutAnAdPaysNothing) {
  settings.fillRate = 0.0f;
  MakeInitialized();
  network->CreateBanner("banner-main", BannerPosition::BottomCenter, engine::Color::Black());
  network->ShowBanner("banner-main");
  // The banner is visible the whole time but its load failed after 1 s, so there is neither an
  // impression nor anything to tap.
  Advance(5.0f);
  EXPECT_EQ(Lines(), (Events{"banner load failed banner-main NoFill"}));
  EXPECT_FALSE(network->ClickBanner("banner-main"));
}

TEST_F(SimulatedAdNetworkTest, AVisibleBannerRefreshesAndAHiddenOneWaits) {
  settings.bannerRefreshSeconds = 30.0f;
  MakeInitialized();
  network->CreateBanner("banner-main", BannerPosition::BottomCenter, engine::Color::Black());
  network->ShowBanner("banner-main");
  Advance(1.0f);
  EXPECT_EQ(Lines(), (Events{"banner loaded banner-main", "banner revenue banner-main 0.001"}));
  recorder->Clear();
  // The refresh is due after 30 s and its load takes 1 s. The new ad then appears on a visible
  // banner and counts as another impression.
  Advance(31.0f);
  EXPECT_EQ(Lines(), (Events{"banner loaded banner-main", "banner revenue banner-main 0.001"}));
  recorder->Clear();
  network->HideBanner("banner-main");
  // Longer than the interval, so a refresh falls due while the banner is hidden and is held back.
  Advance(40.0f);
  EXPECT_TRUE(Lines().empty()) << "a hidden banner does not refresh";
  network->ShowBanner("banner-main");
  // Just enough for the waiting refresh: its load starts with the show and fills 1 s later.
  Advance(1.0f);
  EXPECT_EQ(Lines(), (Events{"banner revenue banner-main 0.001", "banner loaded banner-main",
                             "banner revenue banner-main 0.001"}))
      << "shown again: the old ad's impression, then the refresh that was due";
}

TEST_F(SimulatedAdNetworkTest, BannerCallsForAnUncreatedBannerAreErrors) {
  MakeInitialized();
  engine::LogCapture log;
  network->ShowBanner("banner-main");
  network->HideBanner("banner-main");
  network->SetBannerBackgroundColor("banner-main", engine::Color::White());
  Advance(1.0f);
  // Misuse of banner calls shows up only in the log, never as a callback.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(log.Errors(), (Events{"Ads: ShowBanner: no banner was created for placement \"banner-main\"",
                                  "Ads: HideBanner: no banner was created for placement \"banner-main\"",
                                  "Ads: no banner was created for placement \"banner-main\""}));
}

// ---- logging and determinism ----

TEST_F(SimulatedAdNetworkTest, TheSdkKeyNeverReachesTheLog) {
  settings.verboseLogging = true;
  // Half of the loads fail on average, which brings both filled and unfilled loads into the
  // search. The fixed seed keeps the run repeatable.
  settings.fillRate = 0.5f;
  // Starts before Make, so anything logged while the network is built is searched too.
  engine::LogCapture log;
  Make();
  network->SetSdkKey(kKey);
  network->Initialize({});
  Advance(1.0f);
  for (int i = 0; i < 4; ++i) {
    network->LoadInterstitial("inter-main");
    network->LoadRewardedAd("reward-main");
    Advance(1.0f);
    network->ShowInterstitial("inter-main");
    Advance(6.0f);
    network->ShowRewardedAd("reward-main");
    Advance(11.0f);
  }
  network->CreateBanner("banner-main", BannerPosition::TopCenter, engine::Color::Black());
  network->ShowBanner("banner-main");
  Advance(2.0f);
  const std::string otherKey = "another-secret-key-4711";
  // A second network on the same engine takes the path of the refused key, whose error message
  // must mask that key as well.
  SimulatedAdNetwork refused(settings);
  refused.SetSdkKey(otherKey);
  refused.Initialize({});
  Advance(1.0f);

  // Guards against an empty success: with hardly any log lines the search below would prove
  // nothing.
  ASSERT_GT(log.Lines().size(), 20u);
  int masked = 0;
  for (const engine::LogLine& line : log.Lines()) {
    EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(otherKey), std::string::npos) << line.text;
    if (line.text.find(MaskSdkKey(kKey)) != std::string::npos) ++masked;
  }
  // With verbose logging the key is named at least when it is set and when initialisation starts,
  // so two lines are the minimum.
  EXPECT_GE(masked, 2) << "the key is named by its masked form";
  EXPECT_EQ(log.Errors(), (Events{"Ads: the network does not know SDK key ****4711; no ad will load"}));
}

TEST_F(SimulatedAdNetworkTest, VerboseLoggingTellsEveryStep) {
  settings.verboseLogging = true;
  Make();
  engine::LogCapture log;
  network->SetSdkKey(kKey);
  network->Initialize({});
  Advance(1.0f);
  network->LoadInterstitial("inter-main");
  network->LoadRewardedAd("reward-other");
  Advance(1.0f);
  network->ShowInterstitial("inter-main");
  // No rewarded ad has been loaded yet, but the log names the showing interstitial as the reason.
  // That check therefore comes before the one for readiness.
  network->ShowRewardedAd("reward-main");
  Advance(6.0f);
  network->LoadRewardedAd("reward-main");
  Advance(1.0f);
  network->ShowRewardedAd("reward-main");
  Advance(11.0f);
  network->CreateBanner("banner-main", BannerPosition::TopCenter, engine::Color::Black());
  network->ShowBanner("banner-main");
  Advance(1.0f);
  network->HideBanner("banner-main");
  // Compares the complete list, so adding, dropping or reordering a log line changes this test.
  // The banner is "shown" before it is "loaded" because ShowBanner runs while its load is still
  // under way.
  EXPECT_EQ(log.Infos(),
            (Events{"Ads: SDK key set to ****cdef", "Ads: initialising with SDK key ****cdef",
                    "Ads: initialised (country KR)", "Ads: Interstitial inter-main: loading",
                    "Ads: Rewarded reward-other: loading",
                    "Ads: Rewarded reward-other: failed to load: InvalidPlacementId (-5603): no Rewarded placement "
                    "\"reward-other\" on the network",
                    "Ads: Interstitial inter-main: loaded", "Ads: Interstitial inter-main: showing",
                    "Ads: Rewarded reward-main: failed to display: FullscreenAdAlreadyShowing (-23): the Interstitial "
                    "ad of placement \"inter-main\" is still showing",
                    "Ads: Interstitial inter-main: hidden", "Ads: Rewarded reward-main: loading",
                    "Ads: Rewarded reward-main: loaded", "Ads: Rewarded reward-main: showing",
                    "Ads: Rewarded reward-main: reward granted", "Ads: Rewarded reward-main: hidden",
                    "Ads: Banner banner-main: created at TopCenter", "Ads: Banner banner-main: loading",
                    "Ads: Banner banner-main: shown", "Ads: Banner banner-main: loaded",
                    "Ads: Banner banner-main: hidden"}));
}

// Plays a fixed session on an uncertain network and writes down what happened when.
Events PlaySession(std::uint32_t seed) {
  // Each session has its own engine, so its clock and pending work do not carry over from the one
  // before.
  engine::Engine engine;
  AdsSettings settings = TestSettings();
  settings.randomSeed = seed;
  settings.fillRate = 0.6f;
  settings.networkErrorRate = 0.1f;
  settings.loadLatencySeconds = {0.3f, 2.5f};
  settings.displayFailureRate = 0.2f;
  settings.watchToEndRate = 0.5f;
  SimulatedAdNetwork network(settings);
  Recorder recorder(network);
  auto advance = [&](float seconds) {
    for (long i = 0; i < std::lround(seconds / kFrame); ++i) engine.Step(kFrame);
  };
  network.Initialize({});
  advance(1.0f);
  for (int round = 0; round < 12; ++round) {
    network.LoadInterstitial("inter-main");
    network.LoadRewardedAd("reward-main");
    // The slowest load takes 2.5 s, so both loads are settled before the first show. The later
    // pauses of 6 s and 11 s likewise outlast the 5 s and 10 s ads.
    advance(3.0f);
    network.ShowInterstitial("inter-main");
    advance(6.0f);
    network.ShowRewardedAd("reward-main");
    advance(11.0f);
  }
  Events timed;
  for (std::size_t i = 0; i < recorder.Lines().size(); ++i) {
    // The time is part of the text, so two sessions with the same events at different moments
    // count as different.
    timed.push_back(fmt::format("{:.2f} {}", recorder.Times()[i], recorder.Lines()[i]));
  }
  return timed;
}

TEST(SimulatedAdNetworkSeedTest, TheSameSeedGivesTheSameSession) {
  const Events first = PlaySession(7);
  EXPECT_EQ(PlaySession(7), first);
  // Shows that the seed really drives the session. Without it, a network that ignored the seed
  // would pass the comparison above.
  EXPECT_NE(PlaySession(8), first);
  auto count = [&](const std::string& part) {
    return std::count_if(first.begin(), first.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  // The session must exercise the uncertain outcomes for the comparison to mean something.
  EXPECT_GT(count("NoFill"), 0);
  // The spaces keep the match to successful loads such as "interstitial loaded inter-main"; a
  // "load failed" line does not contain it.
  EXPECT_GT(count(" loaded "), 0);
  EXPECT_GT(count("AdDisplayFailed"), 0);
  EXPECT_GT(count("rewarded reward"), 0);
  // A watched video gives a reward line and a hidden line, one closed early only the hidden line,
  // so the surplus counts the early closes. These counts depend on seed 7: a change in the number
  // or order of random draws can call for another seed.
  EXPECT_GT(count("rewarded hidden"), count("rewarded reward")) << "some videos were closed early";
}

}  // namespace
