/*
 * Checks how the analytics, social and notification managers drive the back ends installed in the
 * engine's hosts, and how the simulated back ends behave on their own. The fixtures share an
 * engine and a settable clock, and install a scripted back end before loading the scene whose
 * manager uses it. A test calls the manager, has the scripted side answer at a moment it picks,
 * and reads the recorded calls or the captured log. Simulated back ends are mostly built directly;
 * those with a file are created again on the same path to see what survives a restart.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/gameservices/GameServices.h"
#include "sdk/notifications/LocalNotifications.h"
#include "services/AnalyticsManager.h"
#include "services/GameAnalyticsController.h"
#include "services/GameSetting.h"
#include "services/NotificationManager.h"
#include "services/SocialManager.h"

using namespace NuvixLab;
using Calls = std::vector<std::string>;

namespace {

constexpr std::int64_t kNow = 1773144000;

// Two kinds of time are kept apart: adding to now moves the wall clock at once, because the source
// reads it on each call, while Step moves game time by 0.02 s.
struct Services : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.seed = 1}};
  std::int64_t now = kNow;
  void SetUp() override { engine.Get<engine::WallClock>().SetSource([this] { return now; }); }
  void Step() { engine.Step(0.02f); }
};

// ---- analytics ----

struct Analytics : Services {
  // Set by Build, which gives the object itself to AnalyticsHost; this pointer is for looking at
  // the recorded calls and owns nothing.
  sdk::analytics::ScriptedAnalytics* sdk = nullptr;
  AnalyticsManager* manager = nullptr;
  GameAnalyticsController* backEnd = nullptr;
  // The SDK goes into its host before the scene is loaded, so the components find it there. Once
  // the final step is over the manager has initialised its back ends or logged the missing
  // setting, so a test that wants that log line must begin its LogCapture before calling Build.
  void Build(bool withSetting, bool withBackEnd = true) {
    auto owned = std::make_unique<sdk::analytics::ScriptedAnalytics>();
    sdk = owned.get();
    engine.Get<sdk::analytics::AnalyticsHost>().Install(std::move(owned));
    engine.GetScene().Load([&](engine::Scene& s) {
      engine::GameObject* object = s.CreateGameObject("Analytics");
      if (withBackEnd) backEnd = object->AddComponent<GameAnalyticsController>();
      manager = object->AddComponent<AnalyticsManager>();
      if (withSetting) manager->kGameSetting = std::make_shared<GameSetting>();
    });
    Step();
  }
};

TEST_F(Analytics, TheManagerStartsItsBackEndsAndForwardsLevelsAndTimers) {
  Build(true);
  ASSERT_EQ(manager->AnalyticsInterfaces.size(), 1u);
  // The level is padded to three digits: 7 becomes Level_007, while 1234 stays as it is. A score
  // makes the event a Complete; leaving it out or passing -1 makes it a Start with no score.
  manager->LevelEvent(7);
  manager->LevelEvent(42, 3);
  manager->LevelEvent(1234, -1);
  manager->AdStartTimerEvent("reward");
  manager->AdPauseTimerEvent("reward");
  manager->AdResumeTimerEvent("reward");
  EXPECT_EQ(sdk->Calls(), (Calls{"SetDebugLogging(off)", "Initialize", "AddProgressionEvent(Start, Level_007, Level_Progress)",
                                 "AddProgressionEvent(Complete, Level_042, Level_Progress, 3)",
                                 "AddProgressionEvent(Start, Level_1234, Level_Progress)", "StartTimer(reward)",
                                 "PauseTimer(reward)", "ResumeTimer(reward)"}));
}

TEST_F(Analytics, TheSdkIsInitialisedOnceHoweverManyAnswersArrive) {
  Build(true);
  // Build has already initialised the SDK, so both answers and the direct call come late and must
  // add no second Initialize.
  backEnd->OnTrackingAnswer(sdk::analytics::TrackingAnswer::Denied);
  backEnd->OnTrackingAnswer(sdk::analytics::TrackingAnswer::Authorized);
  backEnd->Initialize(nullptr);
  int initializations = 0;
  for (const std::string& call : sdk->Calls()) initializations += call == "Initialize" ? 1 : 0;
  EXPECT_EQ(initializations, 1);
}

TEST_F(Analytics, AMissingSettingIsLoggedOnceAndTheEventsStillGoThrough) {
  engine::LogCapture log;
  Build(false);
  EXPECT_EQ(log.Errors(), Calls{AnalyticsManager::kNoSettingLog});
  manager->LevelEvent(3);
  // Without a setting the SDK gets neither SetDebugLogging nor Initialize, yet the level event
  // still reaches it.
  EXPECT_EQ(sdk->Calls(), Calls{"AddProgressionEvent(Start, Level_003, Level_Progress)"});
}

TEST_F(Analytics, WithNoBackEndEveryOperationDoesNothing) {
  Build(true, false);
  manager->LevelEvent(3, 1);
  manager->AdStartTimerEvent("x");
  EXPECT_TRUE(sdk->Calls().empty());
}

TEST_F(Services, TheSimulatedSdksStayOnTheMachineAndTellTheListenerEverything) {
  auto record = std::make_shared<sdk::analytics::SentRecord>();
  std::vector<std::string> heard;
  record->listener = [&](const sdk::analytics::SentEvent& e) { heard.push_back(e.kind + " " + e.name); };
  sdk::analytics::SimulatedAnalytics analytics({0.1f, 0.1f}, record);
  sdk::analytics::SimulatedSocial social({0.1f, 0.1f}, record);
  engine::LogCapture log;
  analytics.Initialize();
  analytics.Initialize();
  EXPECT_FALSE(analytics.IsInitialized()) << "the answer comes later";
  int socialReady = 0;
  social.Init([&] { ++socialReady; });
  // Ten steps make 0.2 s of game time, by which both answers have arrived.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_TRUE(analytics.IsInitialized());
  EXPECT_EQ(analytics.Initializations(), 1);
  EXPECT_EQ(socialReady, 1);
  analytics.AddProgressionEvent(sdk::analytics::ProgressionStatus::Complete, "Level_001", "Level_Progress", 3);
  social.ActivateApp();
  // An activation has an empty name, so its entry is the kind followed by the joining space.
  EXPECT_EQ(heard, (Calls{"progression Level_001/Level_Progress", "activate_app "}));
  for (const std::string& line : log.Infos()) EXPECT_NE(line.find("(simulated)"), std::string::npos) << line;
}

// Room kept for a race's events (off a race) changes nothing of what is sent or logged, and
// the events sent into it leave the record where it was: no list grown, the names in the room.
TEST_F(Services, TheSimulatedAnalyticsSendIntoTheRoomKeptForThem) {
  auto record = std::make_shared<sdk::analytics::SentRecord>();
  sdk::analytics::SimulatedAnalytics analytics({0.1f, 0.1f}, record);
  engine::LogCapture log;
  using Status = sdk::analytics::ProgressionStatus;
  // One race is three events: a start, a timer and a completion with score 2. The index arithmetic
  // below relies on that count and order.
  const auto sendARace = [&] {
    analytics.AddProgressionEvent(Status::Start, "Level_030", "Level_Progress", std::nullopt);
    analytics.StartTimer("interstitial_placement_with_a_long_name");
    analytics.AddProgressionEvent(Status::Complete, "Level_030", "Level_Progress", 2);
  };
  // Sent before initialisation on purpose: these events are kept back, and must still be recorded
  // once and ahead of the later races.
  sendARace();
  analytics.Initialize();
  for (int i = 0; i < 10; ++i) Step();
  for (int race = 0; race < 3; ++race) {
    analytics.KeepRoom();
    // Taken after KeepRoom and compared after sending. A vector that outgrows its capacity moves
    // its storage, so an unchanged address means the three events fitted.
    const sdk::analytics::SentEvent* list = record->events.data();
    sendARace();
    EXPECT_EQ(record->events.data(), list) << "race " << race << ": the list grew";
    // The names are 24 and 39 characters long, so a capacity of at least 40 points to a string
    // reserved beforehand and not one sized to its text.
    for (std::size_t i = record->events.size() - 3; i < record->events.size(); ++i)
      EXPECT_GE(record->events[i].name.capacity(), 40u) << record->events[i].name << " was not sent in a blank";
  }
  ASSERT_EQ(record->events.size(), 12u);
  for (std::size_t race = 0; race < 4; ++race) {
    SCOPED_TRACE(race);
    const auto* e = &record->events[race * 3];
    EXPECT_EQ(std::tie(e[0].kind, e[0].name, e[0].detail),
              std::make_tuple("progression", "Level_030/Level_Progress", "Start"));
    EXPECT_EQ(e[0].score, std::nullopt);
    EXPECT_EQ(std::tie(e[1].kind, e[1].name, e[1].detail),
              std::make_tuple("timer_start", "interstitial_placement_with_a_long_name", ""));
    EXPECT_EQ(std::tie(e[2].kind, e[2].name, e[2].detail),
              std::make_tuple("progression", "Level_030/Level_Progress", "Complete"));
    EXPECT_EQ(e[2].score, 2);
  }
  // The semicolon in the filter matters: it drops the line about initialisation itself, while
  // "(kept until initialised)" still passes. Twelve lines for 4 races of 3 events mean that a kept
  // event is not logged again once the answer arrives.
  std::vector<std::string> lines;
  for (const std::string& line : log.Infos())
    if (line.find("Analytics (simulated): ") == 0 && line.find("initialised;") == std::string::npos)
      lines.push_back(line);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "Analytics (simulated): progression Level_030/Level_Progress Start (kept until initialised)");
  EXPECT_EQ(lines[1],
            "Analytics (simulated): timer_start interstitial_placement_with_a_long_name (kept until initialised)");
  EXPECT_EQ(lines[2],
            "Analytics (simulated): progression Level_030/Level_Progress Complete score 2 (kept until initialised)");
  EXPECT_EQ(lines[9], "Analytics (simulated): progression Level_030/Level_Progress Start");
  EXPECT_EQ(lines[10], "Analytics (simulated): timer_start interstitial_placement_with_a_long_name");
  EXPECT_EQ(lines[11], "Analytics (simulated): progression Level_030/Level_Progress Complete score 2");
}

TEST_F(Services, TheSocialBackEndReportsAnActivationAtStartAndOnEveryReturn) {
  auto record = std::make_shared<sdk::analytics::SentRecord>();
  engine.Get<sdk::analytics::AnalyticsHost>().InstallSocial(
      std::make_unique<sdk::analytics::SimulatedSocial>(sdk::analytics::AnalyticsSettings{0.0f, 0.0f}, record));
  engine.GetScene().Load([](engine::Scene& s) { s.CreateGameObject("Fb")->AddComponent<FacebookAnalyticsController>(); });
  Step();
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  // One activation from the start and one from the return; the pause itself adds none.
  ASSERT_EQ(record->events.size(), 2u);
  EXPECT_EQ(record->events[1].kind, "activate_app");
}

// ---- game services ----

struct GameServicesTest : Services {
  sdk::gameservices::ScriptedGameServices* services = nullptr;
  SocialManager* social = nullptr;
  // GoogleTest calls just the most derived SetUp, so the base version has to be called here or the
  // clock would not be set.
  void SetUp() override {
    Services::SetUp();
    auto owned = std::make_unique<sdk::gameservices::ScriptedGameServices>();
    services = owned.get();
    engine.Get<sdk::gameservices::GameServicesHost>().Install(std::move(owned));
    engine.GetScene().Load([&](engine::Scene& s) { social = s.CreateGameObject("Social")->AddComponent<SocialManager>(); });
  }
};

TEST_F(GameServicesTest, ASignInLoadsTheAchievementsAndARefusalIsLogged) {
  EXPECT_EQ(services->Calls(), Calls{"Activate"}) << "no SDK debug logging outside development builds";
  engine::LogCapture log;
  // Each Initialize opens a sign-in that waits for AnswerSignIn. After the refusal a second call
  // tries again, and the acceptance leads on to the achievements request.
  social->Initialize();
  services->AnswerSignIn(false);
  social->Initialize();
  services->AnswerSignIn(true);
  services->AnswerAchievements({{"a", 0.0}, {"b", 50.0}});
  EXPECT_EQ(log.Infos(), (Calls{"Failed to authenticate", "Authenticated, checking achievements", "Got 2 achievements"}));
}

// A screen asked for while signed out starts a sign-in and is shown on acceptance. The refused
// leaderboard request is dropped: had it been kept, the later acceptance would show that screen
// too and the last count would be 2.
TEST_F(GameServicesTest, AScreenWaitsForTheSignInAndARefusedOneIsSaid) {
  engine::LogCapture log;
  social->ShowLeaderboardUI();
  services->AnswerSignIn(false);
  EXPECT_EQ(log.Infos(), Calls{"Failed to authenticate: the leaderboards screen is not shown"});
  social->ShowAchievementsUI();
  services->AnswerSignIn(true);
  social->ShowLeaderboardUI();
  const Calls& calls = services->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowAchievementsUI"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowLeaderboardUI"), 1);
}

TEST_F(GameServicesTest, ReportsLogTheirOutcomeOnceAndScoresCarryNoPlayerId) {
  engine::LogCapture log;
  int fired = 0;
  social->CallBack = [&] { ++fired; };
  social->LeaderboardReportScore(12, "board");
  services->AnswerReports(false);
  social->AchievementReportProgress("a");
  services->AnswerReports(true);
  social->LeaderboardLoadScores("board");
  services->AnswerScores({{"player-secret-42", "12", kNow}});
  EXPECT_EQ(fired, 1);
  const Calls infos = log.Infos();
  ASSERT_EQ(infos.size(), 4u);
  EXPECT_EQ(infos[0], "LeaderboardReportScore / False");
  EXPECT_EQ(infos[1], "Successfully reported achievement progress");
  EXPECT_EQ(infos[2], "Got 1 scores");
  // rfind from position 0 is a prefix test. The rest of the text is left open, except that the
  // player id from the answer must not appear in it.
  EXPECT_EQ(infos[3].rfind("Leaderboard:\n", 0), 0u);
  EXPECT_EQ(infos[3].find("player-secret-42"), std::string::npos);
}

TEST_F(GameServicesTest, DaysSinceLastPlayedAreLoggedOnlyForASuccessfulAnswer) {
  struct Case {
    sdk::gameservices::StatsStatus status;
    std::optional<int> days;
    bool logged;
  };
  using S = sdk::gameservices::StatsStatus;
  // The error cases carry a day count as well, which shows that the status decides and not the
  // mere presence of a number. Success without a number logs nothing either.
  for (const Case c : {Case{S::Success, 3, true}, Case{S::SuccessCached, 1, true}, Case{S::Success, std::nullopt, false},
                       Case{S::InternalError, 3, false}, Case{S::NetworkError, 3, false}}) {
    engine::LogCapture log;
    social->HasDaysSinceLastPlayed();
    services->AnswerStats(c.status, {c.days});
    EXPECT_EQ(log.Infos().size(), c.logged ? 1u : 0u);
  }
}

TEST_F(GameServicesTest, AnAnswerAfterTheManagerIsGoneDoesNothing) {
  social->Initialize();
  // The sign-in is still open here. The services live on in their host, so the answer does arrive,
  // and handling it must not touch the destroyed manager. The social pointer dangles from this
  // line on.
  engine.GetScene().DestroyImmediate(&social->GetGameObject());
  engine::LogCapture log;
  services->AnswerSignIn(true);
  EXPECT_TRUE(log.Infos().empty());
}

TEST_F(Services, TheSimulatedGameServicesKeepScoresAndAchievementsInTheirFile) {
  // The process id keeps test runs going on at the same time from sharing a file; the remove
  // clears what an earlier run may have left.
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("korvane-gs-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(store);
  const sdk::gameservices::GameServicesSettings settings{true, 0.0f, {"first"}};
  {
    // Ends with its block, before the second instance opens the same file, as a restart would have
    // it.
    sdk::gameservices::SimulatedGameServices gs(settings, store);
    gs.Authenticate(nullptr);
    Step();
    gs.ReportScore(5, "stages", nullptr);
    gs.ReportScore(9, "stages", nullptr);
    gs.ReportProgress("first", 100.0, nullptr);
  }
  // Three days of 86400 s between the two sessions, hence the 3 expected from the player stats.
  now += 3 * 86400;
  sdk::gameservices::SimulatedGameServices again(settings, store);
  std::vector<sdk::gameservices::Score> scores;
  std::vector<sdk::gameservices::Achievement> achievements;
  std::optional<int> days;
  again.Authenticate(nullptr);
  Step();
  again.LoadScores("stages", [&](auto list) { scores = list; });
  again.LoadAchievements([&](auto list) { achievements = list; });
  again.LoadPlayerStats([&](auto, auto stats) { days = stats.daysSinceLastPlayed; });
  Step();
  ASSERT_EQ(scores.size(), 2u);
  // Both scores are kept and the higher comes first, although 9 was reported after 5.
  EXPECT_EQ(scores[0].formattedValue, "9");
  ASSERT_EQ(achievements.size(), 1u);
  EXPECT_DOUBLE_EQ(achievements[0].percentCompleted, 100.0);
  EXPECT_EQ(days, 3);
  std::filesystem::remove(store);
}

// ---- notifications ----

struct Notifications : Services {
  sdk::notifications::ScriptedLocalNotifications* package = nullptr;
  NotificationManager* manager = nullptr;
  void SetUp() override {
    Services::SetUp();
    auto owned = std::make_unique<sdk::notifications::ScriptedLocalNotifications>();
    package = owned.get();
    engine.Get<sdk::notifications::NotificationsHost>().Install(std::move(owned));
    engine.GetScene().Load([&](engine::Scene& s) { manager = s.CreateGameObject("N")->AddComponent<NotificationManager>(); });
    Step();
  }
};

// The queue holds due times and not delays: 60 s asked for at kNow is due at kNow + 60, and 3600 s
// asked for 30 s later at kNow + 3630. Delays of 0 and -5 never enter the queue. A pause hands the
// entries to the package and empties the queue, while losing the focus does neither.
TEST_F(Notifications, GoingAwaySchedulesTheQueueAtTheTimesAskedForAndComingBackCancelsIt) {
  using std::chrono::seconds;
  manager->AddNotification("soon", seconds(60));
  now += 30;  // the delay counts from when it was asked for
  manager->AddNotification("later", seconds(3600), "small", "large", "data");
  manager->AddNotification("never", seconds(0));
  manager->AddNotification("never either", seconds(-5));
  EXPECT_EQ(manager->NotificatinoInforList.size(), 2u);
  engine.SendApplicationFocus(false);  // an ad or another window takes the focus
  EXPECT_TRUE(package->Pending().empty());
  engine.SendApplicationPause(true);
  const auto pending = package->Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].fireAtUtc, kNow + 60);
  EXPECT_EQ(pending[1].fireAtUtc, kNow + 30 + 3600);
  EXPECT_EQ(pending[1].title, "Korvane");
  EXPECT_EQ(pending[1].customData, "data");
  EXPECT_TRUE(manager->NotificatinoInforList.empty());
  engine.SendApplicationPause(false);
  EXPECT_TRUE(package->Pending().empty());
}

TEST_F(Notifications, ATimeAlreadyPastIsDroppedAndAnEmptyQueueSchedulesNothing) {
  manager->AddNotification("stale", std::chrono::seconds(10));
  // Due at kNow + 10, but the pause comes at kNow + 20. The second pause shows that the dropped
  // entry did not stay in the queue.
  now += 20;
  engine.SendApplicationPause(true);
  EXPECT_TRUE(package->Pending().empty());
  engine.SendApplicationPause(false);
  engine.SendApplicationPause(true);
  EXPECT_TRUE(package->Pending().empty());
}

TEST_F(Services, NotificationsDueWhileTheGameWasClosedAreLoggedAtTheNextStart) {
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("korvane-notes-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(store);
  {
    sdk::notifications::SimulatedLocalNotifications first(store);
    // Of the two, the first is overdue and the second still ahead when the clock has moved on by
    // 600 s.
    first.Schedule({"Korvane", "due", kNow + 60, "", "", ""});
    first.Schedule({"Korvane", "not yet", kNow + 7200, "", "", ""});
  }
  now += 600;
  engine::LogCapture log;
  sdk::notifications::SimulatedLocalNotifications next(store);
  // Logs the overdue notification and leaves the other pending. The later call with true clears
  // that one too, and a third instance on the same path shows that the file was updated.
  next.Initialize(false);
  ASSERT_EQ(log.Infos().size(), 1u);
  EXPECT_NE(log.Infos()[0].find("\"due\""), std::string::npos);
  EXPECT_NE(log.Infos()[0].find("(simulated)"), std::string::npos);
  ASSERT_EQ(next.Pending().size(), 1u);
  next.Initialize(true);
  EXPECT_TRUE(next.Pending().empty());
  EXPECT_TRUE(sdk::notifications::SimulatedLocalNotifications(store).Pending().empty()) << "the file agrees";
  std::filesystem::remove(store);
}

}  // namespace
