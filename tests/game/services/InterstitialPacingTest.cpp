/*
 * Checks when NuvixInterstitialAdsController lets an interstitial be shown, given its phases, the
 * day count and the values kept in a preferences file. Each Launch replaces the engine while the
 * file and the test's clock stay, so a test can move the clock and launch again to see what the
 * next start makes of the stored values. Claims then ask the controller in turn, and one answer
 * can change the next. The last test leaves the controller out and checks the loader of the phase
 * file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/WallClock.h"
#include "services/InterstitialPacingLoader.h"
#include "services/NuvixInterstitialAdsController.h"
#include "support/TempPrefs.h"

using NuvixLab::NuvixInterstitialAdsController;
using Phase = NuvixInterstitialAdsController::AdsData;
using Mode = NuvixInterstitialAdsController::eAdsType;

namespace {

constexpr std::int64_t kDay = 24 * 3600;
// 2026-03-10 12:00 UTC.
constexpr std::int64_t kNoon = 1773144000;

// Launches of the game on one preferences file, each on a wall clock the test sets.
struct Pacing : ::testing::Test {
  // Declared before engine and so destroyed after it: the preferences path outlives the engine
  // that uses it.
  TempPrefs prefs{"korvane-pacing"};
  std::int64_t now = kNoon;
  std::optional<engine::Engine> engine;
  // Points into the current engine's scene and is replaced by the next Launch; a copy kept across
  // launches would dangle.
  NuvixInterstitialAdsController* pacing = nullptr;

  // Ends the running engine and starts another on the same path. The clock source goes in before
  // the scene is loaded, so the controller's start already reads the test's time, and the fields
  // are filled inside the load callback, before that start uses them. The start has run when
  // Launch returns, so tests read the stored values without a step.
  void Launch(std::vector<Phase> phases, Mode mode = Mode::Stage) {
    pacing = nullptr;
    engine.reset();
    engine.emplace(engine::EngineOptions{.prefsPath = prefs.path, .seed = 1});
    engine->Get<engine::WallClock>().SetSource([this] { return now; });
    engine->GetScene().Load([&](engine::Scene& s) {
      pacing = s.CreateGameObject("Pacing")->AddComponent<NuvixInterstitialAdsController>();
      pacing->ProjectKey = "kv";
      pacing->AdsType = mode;
      pacing->DataList = std::make_shared<std::vector<Phase>>(std::move(phases));
    });
  }
  std::vector<bool> Claims(int count) {
    std::vector<bool> answers;
    for (int i = 0; i < count; ++i) answers.push_back(pacing->IsInterstitialAds());
    return answers;
  }
  // What the file holds now (a fresh read, as the next launch would see it).
  engine::Prefs Stored() const { return engine::Prefs(prefs.path); }
};

// Free 2 and interval 3, traced: two refused claims take the counter from 2 to 0, the third claim
// is granted and sets it to 3 - 1 = 2, so the next grant is the sixth claim. An interval of 0
// answers like an interval of 1.
TEST_F(Pacing, StageModeGivesTheFreePlaysThenEveryIntervalthClaim) {
  struct Case {
    int free, interval;
    std::vector<bool> answers;
  };
  const Case cases[] = {
      {2, 3, {false, false, true, false, false, true, false}},
      {0, 2, {true, false, true, false}},
      {1, 1, {false, true, true, true}},
      {1, 0, {false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("free " + std::to_string(c.free) + " interval " + std::to_string(c.interval));
    // The previous engine ends before its file is wiped, and the block ends the wiping Prefs
    // before the launch, so each case begins as a first start.
    engine.reset();
    {
      engine::Prefs wipe(prefs.path);
      wipe.DeleteAll();
      wipe.Save();
    }
    Launch({{1, c.free, c.interval, 0.0f}});
    EXPECT_EQ(Claims(static_cast<int>(c.answers.size())), c.answers);
  }
}

TEST_F(Pacing, TheFirstStartCountsDayOneInLocaleFreeFormsAndSavesAtOnce) {
  Launch({{1, 3, 2, 0.0f}});
  const engine::Prefs stored = Stored();
  EXPECT_EQ(stored.GetInt("kv_days", -1), 1);
  EXPECT_EQ(stored.GetString("kv_last"), "2026-03-10");
  EXPECT_EQ(stored.GetString("kv_view"), std::to_string(kNoon));
  EXPECT_EQ(stored.GetInt("kv_remain", -1), 3);
  pacing->IsInterstitialAds();
  EXPECT_EQ(Stored().GetInt("kv_remain", -1), 2) << "a counter is saved when it changes";
}

TEST_F(Pacing, ASecondStartTheSameDayChangesNothingAndALaterDayResetsTheFreePlays) {
  const std::vector<Phase> phases = {{1, 2, 2, 0.0f}, {2, 1, 5, 0.0f}};
  Launch(phases);
  // Two free plays and one grant leave the counter at 2 - 1 = 1, the value the launch an hour
  // later must find. On the next day the second phase applies, with its own free count of 1.
  Claims(3);
  now += 3600;
  Launch(phases);
  EXPECT_EQ(pacing->AccessDayCount(), 1);
  EXPECT_EQ(pacing->RemainPlayCountForAds(), 1) << "the counter goes on";
  now += kDay;
  Launch(phases);
  EXPECT_EQ(pacing->AccessDayCount(), 2);
  EXPECT_EQ(pacing->CurrData, phases[1]);
  EXPECT_EQ(pacing->RemainPlayCountForAds(), 1);
  EXPECT_EQ(pacing->LastAccessDate(), "2026-03-11");
}

TEST_F(Pacing, AClockSetBackCountsNoNewDayAndHoldsNoInterstitialBack) {
  Launch({{1, 0, 1, 60.0f}}, Mode::Time);
  now += 100;
  EXPECT_TRUE(pacing->IsInterstitialAds());
  const int remain = pacing->RemainPlayCountForAds();
  // The stored date and last view now lie in the future. The claim below is still granted and
  // overwrites the view time with the earlier clock, so later waits are measured from there.
  now -= 3 * kDay;
  Launch({{1, 0, 1, 60.0f}}, Mode::Time);
  EXPECT_EQ(pacing->AccessDayCount(), 1);
  EXPECT_EQ(pacing->RemainPlayCountForAds(), remain) << "not a new day: no reset";
  EXPECT_EQ(pacing->LastAccessDate(), "2026-03-10");
  EXPECT_TRUE(pacing->IsInterstitialAds()) << "a last view in the future holds nothing back";
  EXPECT_EQ(pacing->LastAdsViewTime(), now);
}

TEST_F(Pacing, TimeModeGrantsOneWhenMoreThanTheIntervalHasPassedSinceTheLast) {
  Launch({{1, 0, 0, 60.0f}}, Mode::Time);
  std::vector<bool> answers;
  // A refused claim leaves the last view time alone, so the waits add up until a grant. The first
  // wait counts from the launch, which stored its own time as the last view.
  for (const int wait : {30, 31, 1, 59, 61}) {
    now += wait;
    answers.push_back(pacing->IsInterstitialAds());
  }
  // 30 s, 61 s (granted), 1 s, 60 s (not more), 121 s (granted).
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(Pacing, UnreadableStoredValuesAreResetWithAnErrorLine) {
  {
    // Two unreadable texts, hence two error lines. The day count of 4 is readable and is kept,
    // which is why the new day makes it 5.
    engine::Prefs old(prefs.path);
    old.SetString("kv_view", "2026. 3. 10. 오후 1:00:00");
    old.SetString("kv_last", "3/9/2026");
    old.SetInt("kv_days", 4);
    old.Save();
  }
  engine::LogCapture log;
  Launch({{1, 0, 1, 10.0f}}, Mode::Time);
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(Stored().GetString("kv_view"), std::to_string(kNoon));
  EXPECT_EQ(pacing->AccessDayCount(), 5) << "an unreadable last date counts as none: a new day";
}

TEST_F(Pacing, WithNoPhaseInForceOrNoPhasesAtAllNoInterstitialIsDue) {
  // The phase begins on day 2 and this is day 1, so there is a list but nothing in force yet.
  Launch({{2, 0, 1, 0.0f}});
  EXPECT_FALSE(pacing->HasPhase());
  EXPECT_EQ(Claims(3), (std::vector<bool>{false, false, false}));
  engine::LogCapture log;
  Launch({});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Invalid Interstitial Ads Controller Data!!"});
  EXPECT_EQ(Claims(2), (std::vector<bool>{false, false}));
}

TEST_F(Pacing, ThePhaseThatStartedLastWinsWhateverTheListOrder) {
  const std::vector<Phase> phases = {{5, 0, 4, 0.0f}, {1, 9, 9, 0.0f}, {3, 1, 2, 0.0f}};
  // The clock moves on after each launch, so the sixth launch is day 6. The phases of days 5, 1
  // and 3 have begun by then, and the one with the highest day, 5, applies.
  for (int day = 1; day <= 6; ++day) {
    Launch(phases);
    now += kDay;
  }
  EXPECT_EQ(pacing->AccessDayCount(), 6);
  EXPECT_EQ(pacing->CurrData, phases[0]);
}

TEST(PacingSettings, TheShippedFileLoadsAndABadOneNamesTheField) {
  const auto shipped = NuvixLab::LoadInterstitialPacing(std::filesystem::path(KORVANE_ASSETS_DIR) /
                                                        NuvixLab::kInterstitialPacingFile);
  EXPECT_FALSE(shipped.ProjectKey.empty());
  ASSERT_TRUE(shipped.DataList);
  EXPECT_FALSE(shipped.DataList->empty());
  struct Case {
    const char* text;
    const char* message;
  };
  // Some texts hold two faults, which fixes the order of the checks: a missing ProjectKey and an
  // unknown AdsType are each reported ahead of the empty DataList.
  const Case cases[] = {
      {R"({"ProjectKey":"k","AdsType":"Stage","DataList":[]})", "t: field \"DataList\": expected a list of at least one phase"},
      {R"({"ProjectKey":"k","AdsType":"Daily","DataList":[]})", "t: field \"AdsType\": expected \"Stage\" or \"Time\", got \"Daily\""},
      {R"({"ProjectKey":"k","AdsType":"Stage","DataList":[{"Day":0,"FreeCnt":1,"IntervalStage":1,"IntervalTime":0}]})",
       "t: field \"DataList[0].Day\": expected a whole number from 1, got 0"},
      {R"({"ProjectKey":"k","AdsType":"Time","DataList":[{"Day":1,"FreeCnt":1,"IntervalStage":1}]})",
       "t: field \"DataList[0].IntervalTime\": missing"},
      {R"({"AdsType":"Time","DataList":[]})", "t: field \"ProjectKey\": missing"},
  };
  for (const Case& c : cases) {
    try {
      NuvixLab::ParseInterstitialPacing(c.text, "t");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const NuvixLab::InterstitialPacingError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
