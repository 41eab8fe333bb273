/*
 * Drives AdsManager through a ScriptedAdNetwork and checks what it logs, which events it raises
 * and which network calls it makes. The fixture installs the network in the engine's
 * AdNetworkHost, gives the manager its placement ids and makes its events write log lines, so one
 * ordered log holds messages and events together. Tests play the network by invoking its
 * callbacks, and they move time by stepping the engine in fixed frames. Call and log records pile
 * up until they are cleared, so most tests clear both just before the step they measure. The last
 * section swaps in a SimulatedAdNetwork, which runs a whole rewarded video by itself as frames
 * pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "services/AdsManager.h"
#include "services/GameSetting.h"
#include "services/GameSettingLoader.h"
#include "game/services/AdPlacements.h"

using engine::Engine;
using engine::LogCapture;
using NuvixLab::AdsManager;
using NuvixLab::GameSetting;
using NuvixLab::GameSettingSharedInfo;
using sdk::ads::AdCallbacks;
using sdk::ads::AdInfo;
using sdk::ads::ErrorCode;
using sdk::ads::ErrorInfo;
using sdk::ads::ScriptedAdNetwork;
using Lines = std::vector<std::string>;

namespace {

using adtest::kBanner;
using adtest::kFrame;
using adtest::kInter;
using adtest::kReward;
// Logged once by each readiness check made before the network has initialised. The Korean and the
// English text form one log entry joined by a newline, so the comparison needs both halves to
// match exactly.
constexpr const char* kSdkNotReady = "AppLovin Max SDK가 준비되지 않았습니다.\nThe AppLovin MAX SDK is not ready";

// Fills the three Android placement ids. The ids sit behind a shared pointer, so a test can still
// change one later through ads->kGameSetting->SharedInfo, as long as it does so before
// AdsInitialize.
std::shared_ptr<GameSetting> MakeSetting(std::string inter, std::string reward, std::string banner) {
  auto info = std::make_shared<GameSettingSharedInfo>();
  info->appLovin_PlacementID_AOS_Interstitial = std::move(inter);
  info->appLovin_PlacementID_AOS_Reward = std::move(reward);
  info->appLovin_PlacementID_AOS_Banner = std::move(banner);
  auto setting = std::make_shared<GameSetting>();
  setting->SharedInfo = info;
  return setting;
}

// The list is kept by hand: an event added to AdsManager must be added here too, or it leaves no
// trace in the log and ordered comparisons cannot see it. The pointers refer to members of the
// manager and are valid only while it exists.
std::vector<AdsManager::AdEvent*> AllEvents(AdsManager& m) {
  return {&m.OnInterstitialClicked,       &m.OnInterstitialDisplayed,    &m.OnInterstitialDisplayFailed,
          &m.OnInterstitialLoaded,        &m.OnInterstitialHidden,       &m.OnInterstitialLoadFailed,
          &m.OnInterstitialAdRevenuePaid, &m.OnInterstitialNotReady,     &m.OnRewardVideoClicked,
          &m.OnRewardVideoDisplayed,      &m.OnRewardVideoDisplayFailed, &m.OnRewardVideoLoaded,
          &m.OnRewardVideoHidden,         &m.OnRewardVideoLoadFailed,    &m.OnRewardVideoAdRevenuePaid,
          &m.OnRewardVideoAdReceivedReward, &m.OnRewardVideoNotReady,    &m.OnRewardVideoTryAgainFailed,
          &m.OnBannerClicked,             &m.OnBannerLoaded,             &m.OnBannerLoadFailed,
          &m.OnBannerAdExpanded,          &m.OnBannerAdCollapsed,        &m.OnBannerResultAdRevenuePaid};
}

// Every event writes "event <name>" to the log, so a test reads log lines and events in one order.
void TraceEvents(AdsManager& ads) {
  for (AdsManager::AdEvent* event : AllEvents(ads)) {
    // The name is captured when the handler is added, so the handler needs nothing but its own
    // copy of the capture when it runs.
    event->Add([name = event->Name()] { engine::Log::Info("event " + name); });
  }
}

// Keeps the entries written by TraceEvents, in order, and cuts off the six characters of "event ".
// For example, "event OnBannerLoaded" becomes "OnBannerLoaded", while "Banner ad loaded" is
// dropped.
Lines EventLines(const LogCapture& log) {
  Lines events;
  for (const std::string& line : log.Infos())
    if (line.starts_with("event ")) events.push_back(line.substr(6));
  return events;
}

// Counts entries equal to the whole text, not entries that contain it, so a call with another
// placement id does not count.
int Count(const Lines& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Builds an error in which the code is the one part that varies between tests; the wrapper's log
// lines are expected to end with the name of that code.
ErrorInfo Error(ErrorCode code) { return ErrorInfo{code, "test", 0.0f}; }

// A wrapper on a scripted network with placements inter-main, reward-main and banner-main.
class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() {
    auto owned = std::make_unique<ScriptedAdNetwork>();
    // The raw pointer has to be taken before the move below, which hands ownership to the host and
    // leaves the unique_ptr empty.
    network = owned.get();
    engine.Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));
    // Fetched after the network is installed, and given its settings before any test calls
    // AdsInitialize, which is when the placement ids matter.
    ads = AdsManager::Instance();
    ads->kGameSetting = MakeSetting(kInter, kReward, kBanner);
    TraceEvents(*ads);
  }

  // Starts the wrapper, lets the network report that it is initialised, and forgets what that did.
  void StartServing() {
    // The order matters: the manager has to ask for initialisation before the network reports it.
    // The report then sets off the first loads and their log lines, so both records are cleared
    // last and a test starts with empty ones.
    ads->AdsInitialize();
    network->CompleteInitialization();
    network->ClearCalls();
    log.Clear();
  }
  // One frame is 0.02 s, so Frames(5) covers the 0.1 s retry delay and Frames(4), at 0.08 s, stops
  // just short of it.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  // The callback set the manager subscribes to. Invoking one of its members runs the manager's
  // handling at once, inside the call, with no frame needed.
  AdCallbacks& Sdk() { return network->Callbacks(); }
  // The text must include the arguments as the network records them, such as
  // "LoadInterstitial(inter-main)". The count covers the calls since the last ClearCalls.
  int Calls(const std::string& call) const { return Count(network->Calls(), call); }

  // Declared first, so the engine exists before the constructor body uses it and is destroyed
  // after the log capture.
  Engine engine;
  LogCapture log;
  // Neither pointer owns its object: the network belongs to the host it was installed in, and the
  // manager lives on a game object in the engine's scene.
  ScriptedAdNetwork* network = nullptr;
  AdsManager* ads = nullptr;
};

// ---- start-up ----

TEST_F(AdsManagerTest, BeforeInitialisationNothingLoadsAndNoKindIsReady) {
  EXPECT_FALSE(ads->IsInterstitialReady());
  EXPECT_FALSE(ads->IsRewardedAdReady());
  EXPECT_FALSE(ads->IsBannerReady());
  // Three entries for three checks: the message is the same for each kind and is not held back
  // when it repeats. The calls list being empty shows that asking for readiness does not start a
  // load.
  EXPECT_EQ(log.Infos(), (Lines{kSdkNotReady, kSdkNotReady, kSdkNotReady}));
  EXPECT_TRUE(network->Calls().empty());
}

TEST_F(AdsManagerTest, InitialisationHandsTheEmptyKeyThenLoadsEveryKindWhenTheNetworkReports) {
  ads->AdsInitialize();
  ads->AdsInitialize();  // still initialising: not asked twice
  EXPECT_EQ(network->Calls(), (Lines{"SetSdkKey()", "Initialize"}));
  EXPECT_TRUE(log.Infos().empty());

  network->ClearCalls();
  network->CompleteInitialization();
  // The whole list is compared, so the order counts and an extra call would fail: interstitial,
  // rewarded, then the banner, which is created before its background colour is set.
  EXPECT_EQ(network->Calls(), (Lines{"LoadInterstitial(inter-main)", "LoadRewardedAd(reward-main)",
                                     "CreateBanner(banner-main, TopCenter, 0 0 0 1)",
                                     "SetBannerBackgroundColor(banner-main, 0 0 0 1)"}));
  // Creating the banner writes no log line of its own, which is why three entries stand against
  // four network calls.
  EXPECT_EQ(log.Infos(), (Lines{"AppLovin MAX SDK Initialized", "Loading...", "Load Rewarded Ad"}));

  network->ClearCalls();
  // Once the network is up, another call is ignored as well: it neither initialises again nor
  // repeats the loads.
  ads->AdsInitialize();
  EXPECT_TRUE(network->Calls().empty());
}

TEST_F(AdsManagerTest, ANetworkStartedEarlierIsServedAtOnce) {
  // With the network already up there is no report to wait for, so AdsInitialize itself must start
  // the loads, without a CompleteInitialization from the test.
  network->SetInitialized(true);
  ads->AdsInitialize();
  EXPECT_EQ(network->Calls().front(), "LoadInterstitial(inter-main)");
  EXPECT_EQ(Calls("Initialize"), 0);
  EXPECT_EQ(log.Infos().front(), "AppLovin MAX SDK Initialized");
}

TEST_F(AdsManagerTest, AFailedInitialisationServesNothingAndCanBeTriedAgain) {
  ads->AdsInitialize();
  network->ClearCalls();
  // The first field reports failure. The manager must then leave its initialising state, or the
  // second AdsInitialize below would be ignored like a repeated one.
  network->CompleteInitialization({false, "KR"});
  EXPECT_TRUE(network->Calls().empty());
  EXPECT_EQ(log.Errors(), (Lines{"AdsManager: the ad network did not initialise; no ad will be served"}));
  EXPECT_FALSE(ads->IsInterstitialReady());

  ads->AdsInitialize();
  network->CompleteInitialization();
  // The count also covers the failed attempt, because calls were last cleared before it; one load
  // in total means that only the second report started any.
  EXPECT_EQ(Calls("LoadInterstitial(inter-main)"), 1);
}

// Stands outside the fixture because the fixture's constructor installs a network. AdsInitialize
// logs an error here and returns, and the readiness check gives the same answer as before
// initialisation.
TEST(AdsManagerWithoutNetworkTest, SaysSoAndAnswersNotReady) {
  Engine engine;
  LogCapture log;
  AdsManager* ads = AdsManager::Instance();
  ads->AdsInitialize();
  EXPECT_EQ(log.Errors(), (Lines{"AdsManager: no ad network is installed; no ad will be served"}));
  EXPECT_FALSE(ads->IsRewardedAdReady());
  EXPECT_EQ(log.Infos(), (Lines{kSdkNotReady}));
}

// ---- network callbacks ----

struct CallbackCase {
  // Shown by SCOPED_TRACE when a case fails. It is not part of a test name, so it may contain
  // spaces.
  std::string name;
  std::function<void(AdCallbacks&)> fire;
  Lines lines;  // log lines, with the events raised, in order
  Lines calls;  // network calls made at once
};

// The tables fix the order of log line, event and reload, which differs by kind. When an
// interstitial hides, the next load is requested before the event is raised; when a rewarded video
// hides, the event comes first, so its handlers run before the next load is requested. The failure
// cases expect no network call, since their retry comes only after a delay.
TEST_F(AdsManagerTest, EachNetworkCallbackIsLoggedAndRaisesItsEvent) {
  const AdInfo info;
  const sdk::ads::Reward reward{"Reward", 1};
  const std::vector<CallbackCase> cases = {
      {"interstitial loaded", [&](AdCallbacks& c) { c.interstitial.onAdLoaded.Invoke(kInter, info); },
       {"Interstitial loaded", "event OnInterstitialLoaded"}, {}},
      {"interstitial load failed",
       [&](AdCallbacks& c) { c.interstitial.onAdLoadFailed.Invoke(kInter, Error(ErrorCode::NoFill)); },
       {"Interstitial failed to load with error code: NoFill", "event OnInterstitialLoadFailed"}, {}},
      {"interstitial displayed", [&](AdCallbacks& c) { c.interstitial.onAdDisplayed.Invoke(kInter, info); },
       {"Interstitial Display", "event OnInterstitialDisplayed"}, {}},
      {"interstitial display failed",
       [&](AdCallbacks& c) {
         c.interstitial.onAdDisplayFailed.Invoke(kInter, Error(ErrorCode::AdDisplayFailed), info);
       },
       {"Interstitial failed to display with error code: AdDisplayFailed", "event OnInterstitialDisplayFailed"}, {}},
      {"interstitial clicked", [&](AdCallbacks& c) { c.interstitial.onAdClicked.Invoke(kInter, info); },
       {"Interstitial Click", "event OnInterstitialClicked"}, {}},
      {"interstitial hidden", [&](AdCallbacks& c) { c.interstitial.onAdHidden.Invoke(kInter, info); },
       {"Interstitial dismissed", "Loading...", "event OnInterstitialHidden"}, {"LoadInterstitial(inter-main)"}},
      {"interstitial revenue", [&](AdCallbacks& c) { c.interstitial.onAdRevenuePaid.Invoke(kInter, info); },
       {"Interstitial revenue paid", "event OnInterstitialAdRevenuePaid"}, {}},

      {"rewarded loaded", [&](AdCallbacks& c) { c.rewarded.onAdLoaded.Invoke(kReward, info); },
       {"Rewarded ad loaded", "event OnRewardVideoLoaded"}, {}},
      {"rewarded load failed",
       [&](AdCallbacks& c) { c.rewarded.onAdLoadFailed.Invoke(kReward, Error(ErrorCode::NetworkTimeout)); },
       {"Rewarded ad failed to load with error code: NetworkTimeout", "event OnRewardVideoLoadFailed"}, {}},
      {"rewarded display failed",
       [&](AdCallbacks& c) {
         c.rewarded.onAdDisplayFailed.Invoke(kReward, Error(ErrorCode::FullscreenAdAlreadyShowing), info);
       },
       {"Rewarded ad failed to display with error code: FullscreenAdAlreadyShowing",
        "event OnRewardVideoDisplayFailed"},
       {}},
      {"rewarded displayed", [&](AdCallbacks& c) { c.rewarded.onAdDisplayed.Invoke(kReward, info); },
       {"Rewarded ad displayed", "event OnRewardVideoDisplayed"}, {}},
      {"rewarded clicked", [&](AdCallbacks& c) { c.rewarded.onAdClicked.Invoke(kReward, info); },
       {"Rewarded ad clicked", "event OnRewardVideoClicked"}, {}},
      {"rewarded hidden", [&](AdCallbacks& c) { c.rewarded.onAdHidden.Invoke(kReward, info); },
       {"Rewarded ad dismissed", "event OnRewardVideoHidden", "Load Rewarded Ad"}, {"LoadRewardedAd(reward-main)"}},
      {"rewarded revenue", [&](AdCallbacks& c) { c.rewarded.onAdRevenuePaid.Invoke(kReward, info); },
       {"Rewarded ad revenue paid", "event OnRewardVideoAdRevenuePaid"}, {}},
      {"rewarded reward", [&](AdCallbacks& c) { c.rewarded.onAdReceivedReward.Invoke(kReward, reward, info); },
       {"Rewarded ad received reward", "event OnRewardVideoAdReceivedReward"}, {}},

      {"banner loaded", [&](AdCallbacks& c) { c.banner.onAdLoaded.Invoke(kBanner, info); },
       {"Banner ad loaded", "event OnBannerLoaded"}, {}},
      {"banner load failed",
       [&](AdCallbacks& c) { c.banner.onAdLoadFailed.Invoke(kBanner, Error(ErrorCode::NoNetwork)); },
       {"Banner ad failed to load with error code: NoNetwork", "event OnBannerLoadFailed"}, {}},
      {"banner clicked", [&](AdCallbacks& c) { c.banner.onAdClicked.Invoke(kBanner, info); },
       {"Banner ad clicked", "event OnBannerClicked"}, {}},
      {"banner expanded", [&](AdCallbacks& c) { c.banner.onAdExpanded.Invoke(kBanner, info); },
       {"Banner ad Expanded", "event OnBannerAdExpanded"}, {}},
      {"banner collapsed", [&](AdCallbacks& c) { c.banner.onAdCollapsed.Invoke(kBanner, info); },
       {"Banner ad Collapsed", "event OnBannerAdCollapsed"}, {}},
      {"banner revenue", [&](AdCallbacks& c) { c.banner.onAdRevenuePaid.Invoke(kBanner, info); },
       {"Banner ad revenue paid", "event OnBannerResultAdRevenuePaid"}, {}},
  };
  StartServing();
  // No frame is stepped between the cases, so the retries that the failure cases schedule never
  // come due and cannot add calls to a later case.
  for (const CallbackCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    network->ClearCalls();
    c.fire(Sdk());
    EXPECT_EQ(log.Infos(), c.lines);
    EXPECT_EQ(network->Calls(), c.calls);
  }
}

TEST_F(AdsManagerTest, AThrowingHandlerNeitherStopsTheOtherHandlersNorTheRetry) {
  StartServing();
  bool laterHandlerRan = false;
  // Added before the counting handler, so that an exception that got out of it would keep the
  // second handler from running.
  ads->OnInterstitialLoadFailed.Add([] { throw std::runtime_error("boom"); });
  ads->OnInterstitialLoadFailed.Add([&] { laterHandlerRan = true; });
  Sdk().interstitial.onAdLoadFailed.Invoke(kInter, Error(ErrorCode::NoFill));
  EXPECT_TRUE(laterHandlerRan);
  // The error entry joins the event's name with the exception's what() text, and the exception
  // does not reach the code that invoked the callback.
  EXPECT_EQ(log.Errors(), (Lines{"AdsManager: a handler of OnInterstitialLoadFailed failed: boom"}));
  // Five frames make up the 0.1 s delay, so the reload shows that the retry was scheduled in spite
  // of the exception.
  Frames(5);
  EXPECT_EQ(Calls("LoadInterstitial(inter-main)"), 1);
}

TEST_F(AdsManagerTest, HandlersCanBeRemoved) {
  int calls = 0;
  // Add returns the id that Remove needs. Remove answers true when it takes the handler out and
  // false when the id is no longer registered, so a second Remove is harmless.
  const auto id = ads->OnBannerLoaded.Add([&] { ++calls; });
  StartServing();
  Sdk().banner.onAdLoaded.Invoke(kBanner, AdInfo{});
  EXPECT_TRUE(ads->OnBannerLoaded.Remove(id));
  EXPECT_FALSE(ads->OnBannerLoaded.Remove(id));
  Sdk().banner.onAdLoaded.Invoke(kBanner, AdInfo{});
  // Two loads were reported, but the second came after the removal, so the count stays at one.
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsManagerTest, CallbacksAfterTheManagerIsGoneDoNothing) {
  StartServing();
  Sdk().interstitial.onAdLoadFailed.Invoke(kInter, Error(ErrorCode::NoFill));  // a retry is pending
  // From here on ads points to a destroyed object and must not be used. The network is still alive
  // and can still invoke its callbacks, which is the situation under test.
  engine.GetScene().DestroyImmediate(&ads->GetGameObject());
  log.Clear();
  network->ClearCalls();
  Sdk().interstitial.onAdHidden.Invoke(kInter, AdInfo{});
  Sdk().rewarded.onAdLoadFailed.Invoke(kReward, Error(ErrorCode::NoFill));
  Sdk().banner.onAdLoaded.Invoke(kBanner, AdInfo{});
  // Ten frames are 0.2 s, twice the retry delay, so both the retry pending at destruction and one
  // wrongly scheduled by the later failure would have shown up.
  Frames(10);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(network->Calls().empty());
}

// ---- repeated and late callbacks ----

AdInfo Ad(const std::string& creative) {
  // The placement stays the same for each video, so the creative id is what tells one video from
  // the next.
  AdInfo info;
  info.format = sdk::ads::AdFormat::Rewarded;
  info.placementId = kReward;
  info.creativeId = creative;
  return info;
}

// What the game can read after a sequence of network callbacks that name their ads.
struct LateCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits or underscores.
  std::string name;
  std::function<void(AdsManager&, AdCallbacks&)> run;
  bool granted;  // IsRewardVideoRewardGranted() at the end
  // Counts the events that reached the game, which can be fewer than the callbacks invoked: two
  // closes that both name rewarded-1 give one event.
  int hiddenEvents;
  int rewardEvents;
};

// AdsManagerTest already derives from testing::Test, so the parameter is mixed in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class AdsLateCallbackTest : public AdsManagerTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(AdsLateCallbackTest, ACallbackOfAnAdThatIsOverChangesNothing) {
  const LateCase& c = GetParam();
  StartServing();
  // Set once for the whole case. The cases call ShowRewardedAd up to twice and none of them sets
  // readiness again, so the second show relies on this too.
  network->SetRewardedAdReady(kReward, true);
  int hidden = 0, rewards = 0;
  ads->OnRewardVideoHidden.Add([&] { ++hidden; });
  ads->OnRewardVideoAdReceivedReward.Add([&] { ++rewards; });
  c.run(*ads, Sdk());
  EXPECT_EQ(ads->IsRewardVideoRewardGranted(), c.granted);
  EXPECT_EQ(hidden, c.hiddenEvents);
  EXPECT_EQ(rewards, c.rewardEvents);
}

// Has static storage, so the case lambdas can use it without a capture.
const sdk::ads::Reward kOneReward{"Reward", 1};

INSTANTIATE_TEST_SUITE_P(
    Orders, AdsLateCallbackTest,
    ::testing::Values(
        LateCase{"ALateRewardOfTheLastVideoDoesNotPayForTheNext",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // The first close ends rewarded-1 and raises one event. The reward that arrives
                   // during the second show names rewarded-1, so it is dropped and grants nothing.
                   // The close of rewarded-2 raises the second event, which gives not granted, two
                   // closes and no reward.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                   ads.ShowRewardedAd();
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, Ad("rewarded-1"));
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-2"));
                 },
                 false, 2, 0},
        LateCase{"ARepeatedCloseOfTheLastVideoDoesNotCloseTheNext",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // The second close still names rewarded-1, which is already over, so the video
                   // now on screen counts as open and the event is raised once rather than twice.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                   ads.ShowRewardedAd();
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                 },
                 false, 1, 0},
        LateCase{"ARepeatedRewardCountsOnce",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // The first reward sets the granted flag and raises the event. The second names
                   // the same ad and is dropped, so a game that pays in the event handler pays
                   // once.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, Ad("rewarded-1"));
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, Ad("rewarded-1"));
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                 },
                 true, 1, 1},
        LateCase{"ARewardAfterTheCloseIsTooLate",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // The close ends rewarded-1, so a reward for it afterwards neither sets the
                   // flag nor raises the event, even though no other video has been shown since.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, Ad("rewarded-1"));
                 },
                 false, 1, 0},
        // Refused because another ad was up: the placement keeps that ad, and its show later counts.
        LateCase{"ARefusedShowKeepsItsAd",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // The refusal must not mark rewarded-1 as over. If it did, the reward and the
                   // close after the second show would both be dropped, and the case would end at
                   // not granted, no close and no reward.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdDisplayFailed.Invoke(kReward, Error(ErrorCode::FullscreenAdAlreadyShowing),
                                                       Ad("rewarded-1"));
                   ads.ShowRewardedAd();
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, Ad("rewarded-1"));
                   c.rewarded.onAdHidden.Invoke(kReward, Ad("rewarded-1"));
                 },
                 true, 1, 1},
        // A network that names no ad: every callback is taken as it comes.
        LateCase{"UnnamedAdsAreTakenAsTheyCome",
                 [](AdsManager& ads, AdCallbacks& c) {
                   // Without a creative id the second close cannot be recognised as a repeat of
                   // the first. Dropping unnamed callbacks would leave the second show without its
                   // reward, so both closes and the reward are counted.
                   ads.ShowRewardedAd();
                   c.rewarded.onAdHidden.Invoke(kReward, AdInfo{});
                   ads.ShowRewardedAd();
                   c.rewarded.onAdReceivedReward.Invoke(kReward, kOneReward, AdInfo{});
                   c.rewarded.onAdHidden.Invoke(kReward, AdInfo{});
                 },
                 true, 2, 1}),
    [](const auto& info) { return info.param.name; });

// ---- retries ----

struct RetryCase {
  std::string name;
  std::function<void(AdCallbacks&)> fail;
  std::string event;
  // The exact network call expected for the retry, with its placement id.
  std::string reload;
};

class AdsRetryTest : public AdsManagerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(AdsRetryTest, AFailureIsRetriedAfterATenthOfASecondForAsLongAsFailuresGoOn) {
  const RetryCase& c = GetParam();
  StartServing();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    network->ClearCalls();
    c.fail(Sdk());
    Frames(4);
    EXPECT_EQ(Calls(c.reload), 0);
    Frames(1);
    EXPECT_EQ(Calls(c.reload), 1);
    // The log is not cleared between the rounds, so the event total equals the round number, while
    // calls are cleared and counted afresh each time.
    EXPECT_EQ(Count(EventLines(log), c.event), round);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdsRetryTest,
    ::testing::Values(
        RetryCase{"InterstitialLoad",
                  [](AdCallbacks& c) { c.interstitial.onAdLoadFailed.Invoke(kInter, Error(ErrorCode::NoFill)); },
                  "OnInterstitialLoadFailed", "LoadInterstitial(inter-main)"},
        RetryCase{"InterstitialDisplay",
                  [](AdCallbacks& c) {
                    c.interstitial.onAdDisplayFailed.Invoke(kInter, Error(ErrorCode::AdDisplayFailed), AdInfo{});
                  },
                  "OnInterstitialDisplayFailed", "LoadInterstitial(inter-main)"},
        RetryCase{"RewardedLoad",
                  [](AdCallbacks& c) { c.rewarded.onAdLoadFailed.Invoke(kReward, Error(ErrorCode::NetworkError)); },
                  "OnRewardVideoLoadFailed", "LoadRewardedAd(reward-main)"},
        RetryCase{"RewardedDisplay",
                  [](AdCallbacks& c) {
                    c.rewarded.onAdDisplayFailed.Invoke(kReward, Error(ErrorCode::AdDisplayFailed), AdInfo{});
                  },
                  "OnRewardVideoDisplayFailed", "LoadRewardedAd(reward-main)"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AdsManagerTest, RetriesWaitWhileGameTimeIsStopped) {
  StartServing();
  // Frames still run but game time stands still, so the 50 frames below are one second of real
  // time and no game time. The retry delay counts game time and resumes once the scale is back at
  // 1.
  engine::Time::SetTimeScale(0.0f);
  Sdk().interstitial.onAdLoadFailed.Invoke(kInter, Error(ErrorCode::NoFill));
  Frames(50);
  EXPECT_EQ(Calls("LoadInterstitial(inter-main)"), 0);
  engine::Time::SetTimeScale(1.0f);
  Frames(5);
  EXPECT_EQ(Calls("LoadInterstitial(inter-main)"), 1);
}

// Fails every rewarded load the wrapper asks for, for about `seconds`; returns the real time
// at which the wrapper gave up, or a negative number when it kept retrying.
class RewardedBudgetTest : public AdsManagerTest {
 protected:
  // The handler is added before serving starts, so no give-up can be missed. gaveUp already holds
  // 0 here, because member initialisers run before the constructor body.
  RewardedBudgetTest() {
    ads->OnRewardVideoTryAgainFailed.Add([this] { ++gaveUp; });
    StartServing();
  }
  // Keeps the wrapper in a loop of failure, delay and reload by failing each load as soon as it is
  // asked for. Time is measured unscaled, as the budget is. gaveUp is not reset, so a call made
  // after the wrapper has given up returns after a single frame.
  double FailFor(double seconds) {
    const double start = engine::Time::UnscaledNow();
    FailOnce();
    while (engine::Time::UnscaledNow() - start < seconds) {
      // Cleared before each step, so a load found below was asked for in this very frame and is
      // failed once.
      network->ClearCalls();
      engine.Step(kFrame);
      if (Calls("LoadRewardedAd(reward-main)") > 0) FailOnce();
      // Checked after the failure, because the wrapper gives up while handling a failure, not
      // simply because time has passed.
      if (gaveUp > 0) return engine::Time::UnscaledNow() - start;
    }
    return -1.0;
  }
  void FailOnce() { Sdk().rewarded.onAdLoadFailed.Invoke(kReward, Error(ErrorCode::NoFill)); }

  int gaveUp = 0;
};

TEST_F(RewardedBudgetTest, RetriesStopAtTheFirstFailureAfterThirtySecondsOfRealTime) {
  // Ten seconds more than the budget, so a wrapper that never gives up returns -1 and fails the
  // lower bound below.
  const double gaveUpAt = FailFor(40.0);
  // The wrapper sums frame times in a float, which may put the 30 s mark one frame early.
  EXPECT_GT(gaveUpAt, AdsManager::SHOW_FAILED_RETRY_LIMIT - kFrame);
  // Passing the limit is noticed only at the next failure, which may come a full retry delay
  // later, and two frames allow for rounding. With a limit of 30 s and a delay of 0.1 s, the
  // accepted range runs from just over 29.98 s to 30.14 s.
  EXPECT_LE(gaveUpAt, AdsManager::SHOW_FAILED_RETRY_LIMIT + AdsManager::SHOW_FAILED_RETRY_DELAY + 2 * kFrame);
  EXPECT_EQ(gaveUp, 1);

  network->ClearCalls();
  // A hundred frames are 2 s, or twenty retry delays, so a retry still scheduled after giving up
  // would show.
  Frames(100);
  EXPECT_EQ(Calls("LoadRewardedAd(reward-main)"), 0);
}

TEST_F(RewardedBudgetTest, ASuccessfulLoadResetsTheBudget) {
  // Each run is shorter than the 30 s budget. Without the reset by onAdLoaded, the second run
  // would reach the limit after about 10 s. The third has no successful load before it, so its
  // time adds to the second run's and the limit passes about 10 s in.
  EXPECT_LT(FailFor(20.0), 0.0);
  Sdk().rewarded.onAdLoaded.Invoke(kReward, AdInfo{});
  Frames(1);
  EXPECT_LT(FailFor(20.0), 0.0);
  EXPECT_GT(FailFor(20.0), 0.0);
}

TEST_F(RewardedBudgetTest, TheBudgetCountsRealTimeEvenWhileGameTimeIsStopped) {
  engine::Time::SetTimeScale(0.0f);
  FailOnce();
  // About 1550 frames, or 31 s of real time. The retry waits for game time and never fires, so no
  // new failure arrives and the wrapper does not give up although the limit has passed. The next
  // failure makes it do so at once.
  Frames(static_cast<int>(31.0f / kFrame));
  EXPECT_EQ(gaveUp, 0);
  FailOnce();
  EXPECT_EQ(gaveUp, 1);
}

// ---- readiness and show ----

struct ShowCase {
  std::string name;
  std::function<void(ScriptedAdNetwork&, bool)> setReady;
  std::function<bool(AdsManager&)> isReady;
  std::function<void(AdsManager&)> show;
  Lines readyShow;      // log when shown ready
  // The one network call a successful show makes, compared as the whole list.
  std::string showCall;
  Lines notReadyCheck;  // log of the readiness check without an ad
  Lines notReadyShow;   // log (and events) of a show without an ad
};

// The order of message and event differs when no ad is ready: the interstitial logs "Ad not ready"
// before its event, the rewarded kind raises its event first.
TEST_F(AdsManagerTest, ReadinessAndShowOfTheFullscreenKinds) {
  const std::vector<ShowCase> cases = {
      {"interstitial", [](ScriptedAdNetwork& n, bool r) { n.SetInterstitialReady(kInter, r); },
       [](AdsManager& a) { return a.IsInterstitialReady(); }, [](AdsManager& a) { a.ShowInterstitial(); },
       {"ShowInterstitial"}, "ShowInterstitial(inter-main)", {"전면 광고가 준비되지 않았습니다.\nNo interstitial ad is ready"},
       {"Ad not ready", "event OnInterstitialNotReady"}},
      {"rewarded", [](ScriptedAdNetwork& n, bool r) { n.SetRewardedAdReady(kReward, r); },
       [](AdsManager& a) { return a.IsRewardedAdReady(); }, [](AdsManager& a) { a.ShowRewardedAd(); },
       {"Show Rewarded Ad"}, "ShowRewardedAd(reward-main)", {"리워드 비디오 광고가 준비되지 않았습니다.\nNo rewarded video ad is ready"},
       {"event OnRewardVideoNotReady", "Ad not ready"}},
  };
  StartServing();
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.setReady(*network, true);
    log.Clear();
    network->ClearCalls();
    // The check and the show share one log window, so expecting only the show's line also proves
    // that a successful check logs nothing.
    EXPECT_TRUE(c.isReady(*ads));
    c.show(*ads);
    EXPECT_EQ(log.Infos(), c.readyShow);
    EXPECT_EQ(network->Calls(), Lines{c.showCall});

    c.setReady(*network, false);
    log.Clear();
    network->ClearCalls();
    EXPECT_FALSE(c.isReady(*ads));
    EXPECT_EQ(log.Infos(), c.notReadyCheck);
    // Cleared between the check and the show to keep their messages apart: a refused show logs its
    // own text, not that of the readiness check.
    log.Clear();
    c.show(*ads);
    EXPECT_EQ(log.Infos(), c.notReadyShow);
    EXPECT_TRUE(network->Calls().empty());
  }
}

TEST_F(AdsManagerTest, TheHiddenHandlerKnowsWhetherTheVideoGrantedItsReward) {
  StartServing();
  std::vector<bool> grantedWhenHidden;
  // Reads the flag from inside the event, as a game would, so the manager must not reset it until
  // the handlers of the close have run.
  ads->OnRewardVideoHidden.Add([&] { grantedWhenHidden.push_back(ads->IsRewardVideoRewardGranted()); });
  // Plays one video from show to close. The reward, if there is one, comes before the close, and
  // the callbacks name no ad, so none is dropped as late.
  const auto watch = [&](bool toTheEnd) {
    network->SetRewardedAdReady(kReward, true);
    ads->ShowRewardedAd();
    Sdk().rewarded.onAdDisplayed.Invoke(kReward, AdInfo{});
    if (toTheEnd) Sdk().rewarded.onAdReceivedReward.Invoke(kReward, sdk::ads::Reward{"Reward", 1}, AdInfo{});
    Sdk().rewarded.onAdHidden.Invoke(kReward, AdInfo{});
  };
  watch(true);
  watch(false);  // the flag of the video before does not carry over
  watch(true);
  EXPECT_EQ(grantedWhenHidden, (std::vector<bool>{true, false, true}));
}

// ---- banner ----

TEST_F(AdsManagerTest, TheBannerIsReadyOnceItsIdIsSetEvenBeforeItLoads) {
  ads->AdsInitialize();
  EXPECT_FALSE(ads->IsBannerReady());
  network->CompleteInitialization();
  log.Clear();
  // No onAdLoaded has been invoked for the banner, so the answer rests on its placement id being
  // set once the network is up, not on a loaded ad.
  EXPECT_TRUE(ads->IsBannerReady());
  EXPECT_TRUE(log.Infos().empty());
}

// The steps share one manager, so their order matters. The expected calls follow from one flag
// used by both methods. Starting clear, the first show calls the network and sets it, the second
// only clears it, the third calls and sets it again. The first hide then calls and clears it, the
// second only sets it, and the third calls and clears it.
TEST_F(AdsManagerTest, ShowAndHideBannerToggle) {
  struct Step {
    bool show;
    Lines calls;
  };
  const std::vector<Step> steps = {
      {true, {"ShowBanner(banner-main)"}},
      {true, {}},  // only clears the flag
      {true, {"ShowBanner(banner-main)"}},
      {false, {"HideBanner(banner-main)"}},
      {false, {}},  // only sets the flag
      {false, {"HideBanner(banner-main)"}},
  };
  StartServing();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    network->ClearCalls();
    log.Clear();
    steps[i].show ? ads->ShowBanner() : ads->HideBanner();
    EXPECT_EQ(network->Calls(), steps[i].calls);
    // A step that touches only the flag logs nothing, so the log line is expected exactly where a
    // network call is.
    const Lines expectedLog = steps[i].calls.empty() ? Lines{} : Lines{steps[i].show ? "Show Banner" : "Hide Banner"};
    EXPECT_EQ(log.Infos(), expectedLog);
  }
}

// ---- configuration ----

struct EmptyIdCase {
  std::string name;
  // Blanks the id of one kind and leaves the other two as the fixture set them.
  std::function<void(GameSettingSharedInfo&)> clear;
  // Logged once during start-up and names the setting that has no value.
  std::string message;
  std::string startCall;  // asked of the network for the empty id all the same
  std::function<bool(AdsManager&)> isReady;
  std::function<void(AdsManager&)> show;
  // Logged instead of the usual not-ready text, both by the readiness check and by the show.
  std::string reminder;
};

class AdsEmptyIdTest : public AdsManagerTest, public ::testing::WithParamInterface<EmptyIdCase> {};

TEST_P(AdsEmptyIdTest, LogsTheConfigurationMessageAndIsNeverReady) {
  const EmptyIdCase& c = GetParam();
  // Must happen before AdsInitialize; the settings object is the one the manager already holds, so
  // there is no need to assign it again.
  c.clear(*ads->kGameSetting->SharedInfo);
  ads->AdsInitialize();
  // The network claims an ad is ready for the empty id, so the refusal below has to come from the
  // wrapper's own check of the id.
  network->SetInterstitialReady("", true);
  network->SetRewardedAdReady("", true);
  network->CompleteInitialization();
  EXPECT_EQ(Count(log.Infos(), c.message), 1);
  EXPECT_EQ(Calls(c.startCall), 1);

  log.Clear();
  network->ClearCalls();
  EXPECT_FALSE(c.isReady(*ads));
  c.show(*ads);
  // One reminder comes from the check and one from the show. The show stops there, with no network
  // call and no NotReady event, since an event would add a line.
  EXPECT_EQ(log.Infos(), (Lines{c.reminder, c.reminder}));
  EXPECT_TRUE(network->Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdsEmptyIdTest,
    ::testing::Values(
        EmptyIdCase{"Interstitial",
                    [](GameSettingSharedInfo& i) { i.appLovin_PlacementID_AOS_Interstitial.clear(); },
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Interstitial 설정값이 없습니다.\n"
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Interstitial is not set",
                    "LoadInterstitial()", [](AdsManager& a) { return a.IsInterstitialReady(); },
                    [](AdsManager& a) { a.ShowInterstitial(); }, "전면 광고를 활성화 했는지 확인 하세요.\nInterstitial ads have no placement id: check that they are enabled"},
        EmptyIdCase{"Rewarded", [](GameSettingSharedInfo& i) { i.appLovin_PlacementID_AOS_Reward.clear(); },
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Reward 설정값이 없습니다.\n"
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Reward is not set", "LoadRewardedAd()",
                    [](AdsManager& a) { return a.IsRewardedAdReady(); }, [](AdsManager& a) { a.ShowRewardedAd(); },
                    "리워드 비디오 광고를 활성화 했는지 확인 하세요.\nRewarded video ads have no placement id: check that they are enabled"},
        EmptyIdCase{"Banner", [](GameSettingSharedInfo& i) { i.appLovin_PlacementID_AOS_Banner.clear(); },
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner 설정값이 없습니다.\n"
                    "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner is not set",
                    "CreateBanner(, TopCenter, 0 0 0 1)", [](AdsManager& a) { return a.IsBannerReady(); },
                    [](AdsManager& a) { a.ShowBanner(); }, "배너 광고를 활성화 했는지 확인 하세요.\nBanner ads have no placement id: check that they are enabled"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AdsManagerTest, ADisabledKindLoadsNothingAndHearsNothing) {
  // Set before start-up, because that is when the manager decides which kinds to serve. A kind
  // switched off then answers with the same reminder as one without an id, and its network
  // callbacks produce no log line.
  ads->kIsRewardVideoActive = false;
  StartServing();
  EXPECT_FALSE(ads->IsRewardedAdReady());
  EXPECT_EQ(log.Infos(), (Lines{"리워드 비디오 광고를 활성화 했는지 확인 하세요.\nRewarded video ads have no placement id: check that they are enabled"}));
  log.Clear();
  Sdk().rewarded.onAdLoaded.Invoke(kReward, AdInfo{});
  EXPECT_TRUE(log.Infos().empty());
}

TEST_F(AdsManagerTest, WithoutSettingsEveryIdIsEmpty) {
  ads->kGameSetting = nullptr;
  ads->AdsInitialize();
  network->CompleteInitialization();
  // Missing settings are reported as a single error, after which each id counts as empty and takes
  // the same path as a blank one, as the banner's message shows.
  EXPECT_EQ(log.Errors(),
            (Lines{"AdsManager: kGameSetting or its SharedInfo is not set; every placement id is empty"}));
  EXPECT_EQ(Count(log.Infos(), "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner 설정값이 없습니다.\n"
                                 "GameSetting.SharedInfo.appLovin_PlacementID_AOS_Banner is not set"), 1);
  EXPECT_FALSE(ads->IsInterstitialReady());
}

// ---- a session on the simulated network ----

// How the game flow settles a pending rewarded request: only from rewarded events, and a close
// counts as a success only when the reward came first.
struct RewardedRequest {
  // The handlers keep references to this object and to the manager and are never removed, so the
  // object must not be copied or moved, and must exist for as long as these events can be raised.
  explicit RewardedRequest(AdsManager& ads) {
    ads.OnRewardVideoHidden.Add([this, &ads] { Settle(ads.IsRewardVideoRewardGranted()); });
    ads.OnRewardVideoDisplayFailed.Add([this] { Settle(false); });
    ads.OnRewardVideoLoadFailed.Add([this] { Settle(false); });
  }
  void Settle(bool success) {
    // Only the first event after pending is set decides the outcome. A failed load of the next
    // video after a close, for instance, finds pending cleared and adds nothing.
    if (pending) outcomes.push_back(success);
    pending = false;
  }
  bool pending = false;
  std::vector<bool> outcomes;
};

struct SessionCase {
  std::string name;
  // The chance that the viewer stays to the end: 1 makes the reward certain and 0 rules it out, so
  // neither case depends on luck.
  float watchToEndRate;
  Lines events;  // from the show until the video has closed
  bool success;
};

class AdsSessionTest : public ::testing::TestWithParam<SessionCase> {
 protected:
  // Called by the test body rather than a constructor, because the viewer's rate comes from the
  // case. The stored settings supply the timings and placements, and only the rates are
  // overridden.
  void Install(float watchToEndRate) {
    sdk::ads::AdsSettings settings =
        sdk::ads::LoadAdsSettings(std::string(KORVANE_ASSETS_DIR) + "/" + sdk::ads::kAdsSettingsFile);
    // Certain outcomes: every load fills, every show displays; the viewer decides by the case.
    settings.fillRate = 1.0f;
    settings.networkErrorRate = 0.0f;
    settings.displayFailureRate = 0.0f;
    settings.watchToEndRate = watchToEndRate;
    auto owned = std::make_unique<sdk::ads::SimulatedAdNetwork>(settings);
    network = owned.get();
    engine.Get<sdk::ads::AdNetworkHost>().Install(std::move(owned));
    ads = AdsManager::Instance();
    // Loaded from the game's own settings file. Its rewarded placement id has to match the one in
    // the ad settings, because the test waits on the network's id and then asks the manager about
    // its own.
    ads->kGameSetting =
        NuvixLab::LoadGameSetting(std::string(KORVANE_ASSETS_DIR) + "/" + NuvixLab::kGameSettingFile);
    TraceEvents(*ads);
  }
  // Steps frames until done() or 120 s of game time have passed.
  bool StepUntil(const std::function<bool()>& done) {
    // At most 6000 frames of 0.02 s. The condition is tested before each step and once more after
    // the last, so one that is met in the final frame still counts.
    for (int i = 0; i < static_cast<int>(120.0f / kFrame); ++i) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    return done();
  }

  Engine engine;
  LogCapture log;
  sdk::ads::SimulatedAdNetwork* network = nullptr;
  AdsManager* ads = nullptr;
};

TEST_P(AdsSessionTest, ARewardedVideoIsShownAndSettlesItsRequestOnlyFromItsOwnEvents) {
  const SessionCase& c = GetParam();
  Install(c.watchToEndRate);
  // Needs Install to have run, since ads is null until then.
  RewardedRequest request(*ads);
  const std::string rewarded = network->Settings().placements.rewarded;

  ads->AdsInitialize();
  // A fatal check: without a loaded video, the show below would be refused and the wait for its
  // close would run out.
  ASSERT_TRUE(StepUntil([&] { return network->IsRewardedAdReady(rewarded); }));
  ASSERT_TRUE(ads->IsRewardedAdReady());

  // Drops the first load's events, so that the OnRewardVideoLoaded counted at the end can only be
  // that of the next video.
  log.Clear();
  // Set before the show, so that even an event raised inside ShowRewardedAd would settle the
  // request.
  request.pending = true;
  ads->ShowRewardedAd();
  ASSERT_TRUE(StepUntil([&] { return Count(EventLines(log), "OnRewardVideoHidden") == 1; }));
  Lines events = EventLines(log);
  // The other kinds load and refresh on their own timers.
  std::erase_if(events, [](const std::string& e) { return !e.starts_with("OnRewardVideo"); });
  EXPECT_EQ(events, c.events);
  // Exactly one outcome: the request settles once, with success only if the reward came before the
  // close.
  EXPECT_EQ(request.outcomes, std::vector<bool>{c.success});

  // The next video is loaded as soon as this one has closed.
  EXPECT_EQ(ads->IsRewardVideoRewardGranted(), c.success);
  EXPECT_TRUE(StepUntil([&] { return Count(EventLines(log), "OnRewardVideoLoaded") == 1; }));
  // Covers the time since the log was cleared, from the show to the load of the next video.
  EXPECT_TRUE(log.Errors().empty());
}

// Revenue is expected in both cases, so it says nothing about whether the viewer stayed; the
// reward event is the only difference between the two sequences.
INSTANTIATE_TEST_SUITE_P(
    Viewers, AdsSessionTest,
    ::testing::Values(SessionCase{"WatchedToTheEnd", 1.0f,
                                  {"OnRewardVideoDisplayed", "OnRewardVideoAdRevenuePaid",
                                   "OnRewardVideoAdReceivedReward", "OnRewardVideoHidden"},
                                  true},
                      SessionCase{"ClosedEarly", 0.0f,
                                  {"OnRewardVideoDisplayed", "OnRewardVideoAdRevenuePaid", "OnRewardVideoHidden"},
                                  false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
