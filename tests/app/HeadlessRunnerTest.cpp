/*
 * Runs whole races under bot control through RunHeadless and holds the records of one run against
 * each other. A test typically fills a HeadlessOptions with the Options helper, adjusts it and
 * runs it, then compares the returned HeadlessReport with the JSON lines of the EventLog and with
 * the preferences file the run saved to. The choice of bot sets the outcome a test needs: a strong
 * one for wins, a passive or slow one for losses. Two parameterised suites repeat a race on stages
 * 1 to 30, and the last group follows gold, upgrades and ads across several races.
 */
#include "HeadlessRunner.h"
#include "StageBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefs.h"
#include "data/TableAssets.h"
#include "race/GameManager.h"
#include "race/SegmentLibrary.h"
#include "services/InterstitialPacingLoader.h"
#include "support/TempPrefs.h"

using namespace Korvane;

namespace {

// Sets only the assets, the progress file, the stage and the strategy; the seed, the race count
// and the rest stay at the defaults of HeadlessOptions until a test changes them. Each run reads
// and saves progress at the path given here, so two runs that must not influence each other need
// two TempPrefs.
HeadlessOptions Options(const TempPrefs& prefs, int stage, BotStrategy strategy = BotStrategy::BestForm) {
  HeadlessOptions options;
  options.assetsDir = KORVANE_ASSETS_DIR;
  options.prefsPath = prefs.path;
  options.stage = stage;
  options.strategy = strategy;
  return options;
}

// Each log line is a JSON document of its own, so the log is parsed line by line and not as one
// array. A malformed line makes parse throw, which ends the test as failed.
std::vector<nlohmann::json> Parsed(const EventLog& log) {
  std::vector<nlohmann::json> events;
  for (const std::string& line : log.Lines()) events.push_back(nlohmann::json::parse(line));
  return events;
}

TEST(HeadlessRace, StageOneIsPlayedThroughTheScreensToAPlaceAndATime) {
  TempPrefs prefs("korvane-headless", "stage1");
  EventLog log;
  const HeadlessReport report = RunHeadless(Options(prefs, 1), &log);
  ASSERT_EQ(report.races.size(), 1u);
  const RaceResult& race = report.races.front();
  EXPECT_EQ(race.stage, 1);
  EXPECT_GE(race.place, 1);
  EXPECT_LE(race.place, 3);
  // An assertion and not an expectation, because the lines below dereference the optional.
  ASSERT_TRUE(race.finishTime.has_value());
  EXPECT_GT(*race.finishTime, 0.0);
  EXPECT_FALSE(race.formsUsed.empty());
  EXPECT_EQ(report.errorLines, 0u);

  // The road of one stage, in order: start, the player's finish, the result screen, the save.
  std::vector<std::string> milestones;
  for (const nlohmann::json& e : Parsed(log)) {
    const std::string kind = e.at("event");
    // The computer racers log a finish as well, so only the player's counts as a milestone;
    // without the racer check their finishes would land in the list too and the comparison below
    // would fail.
    if (kind == "race_start" || kind == "result_opened" || kind == "saved" ||
        (kind == "finish" && e.at("racer") == "player"))
      milestones.push_back(kind);
    if (kind == "finish" && e.at("racer") == "player") {
      EXPECT_EQ(e.at("place"), race.place);
      EXPECT_DOUBLE_EQ(e.at("time").get<double>(), *race.finishTime);
    }
  }
  // The whole list is compared, so a second save or a result screen opened before the finish fails
  // as surely as a missing step.
  EXPECT_EQ(milestones, (std::vector<std::string>{"race_start", "finish", "result_opened", "saved"}));
}

// Every racer's time and place, whoever wins: the race runs on until all three have crossed.
TEST(HeadlessRace, EveryRacerCrossesTheLineWithATimeAndAPlaceInCrossingOrder) {
  struct Case {
    const char* name;
    int stage;
    BotStrategy strategy;
    bool playerWins;
  };
  const Case cases[] = {
      {"a won race", 1, BotStrategy::BestForm, true},
      {"a lost race", 3, BotStrategy::NeverSwitch, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempPrefs prefs("korvane-headless", "everyone");
    EventLog log;
    // The report is a temporary that dies at the end of this statement, so the race is copied out
    // of it; a reference to the element would dangle.
    const RaceResult race = RunHeadless(Options(prefs, c.stage, c.strategy), &log).races.at(0);
    EXPECT_EQ(race.place == 1, c.playerWins) << DescribeRace(1, race);
    ASSERT_EQ(race.finishes.size(), 3u) << DescribeRace(1, race);
    for (std::size_t i = 0; i < race.finishes.size(); ++i) {
      // Places count from 1 while the index counts from 0: the entry at index 0 must hold place 1,
      // the one at index 2 place 3.
      EXPECT_EQ(race.finishes[i].place, static_cast<int>(i) + 1) << race.finishes[i].racer;
      if (i > 0) {
        // Equal times are allowed, since two racers may cross at the same moment; only a step
        // backwards in time is wrong.
        EXPECT_GE(race.finishes[i].time, race.finishes[i - 1].time);
      }
    }
    EXPECT_EQ(race.FinishOf("player"), race.finishTime);
    // The game's place is the player's place in crossing order.
    const auto player = std::find_if(race.finishes.begin(), race.finishes.end(),
                                     [](const RacerFinish& f) { return f.racer == "player"; });
    ASSERT_NE(player, race.finishes.end());
    EXPECT_EQ(player->place, race.place);
    int finishEvents = 0;
    for (const nlohmann::json& e : Parsed(log)) finishEvents += e.at("event") == "finish" ? 1 : 0;
    EXPECT_EQ(finishEvents, 3);
    const std::string line = DescribeRace(1, race);
    EXPECT_NE(line.find("AI_1 "), std::string::npos) << line;
    EXPECT_NE(line.find("AI_2 "), std::string::npos) << line;
    EXPECT_EQ(line.find("did not finish"), std::string::npos) << line;
  }
}

TEST(HeadlessRace, ACareerStopsOnceItsGoalStageIsWonAndEachRaceKeepsTheProgressAfterIt) {
  TempPrefs prefs("korvane-headless", "goal");
  HeadlessOptions options = Options(prefs, 1);
  // Six races are the ceiling and winning stage 2 is the goal, so a run that ends early must have
  // ended because of the goal. From stage 1 the shortest such run is two races, one win on each
  // stage.
  options.races = 6;
  options.untilStageWon = 2;
  const HeadlessReport report = RunHeadless(options);
  ASSERT_FALSE(report.races.empty());
  const RaceResult& last = report.races.back();
  EXPECT_EQ(last.stage, 2) << DescribeRace(static_cast<int>(report.races.size()), last);
  EXPECT_EQ(last.place, 1);
  EXPECT_LT(report.races.size(), 6u) << "stopped at the goal";
  // The file is opened only after the run has ended. The fallback of -1 keeps a key that was never
  // written from passing as a plausible value such as 0.
  engine::Prefs stored(prefs.path);
  EXPECT_EQ(last.goldAfter, stored.GetInt("Player_Gold", -1));
  EXPECT_EQ(last.boosterLevelAfter, stored.GetInt("Player_BoosterLevel", -1));
  EXPECT_EQ(last.coolTimeLevelAfter, stored.GetInt("Player_CoolTime_Level", -1));
}

TEST(HeadlessRace, AFixedSeedReplaysTheSameRace) {
  std::vector<std::string> runs[2];
  std::optional<double> times[2];
  for (int i = 0; i < 2; ++i) {
    // Made anew in each pass, so that the second run does not start from the gold and levels the
    // first one saved, which would change its events even with the same seed.
    TempPrefs prefs("korvane-headless", "replay");
    EventLog log;
    HeadlessOptions options = Options(prefs, 2);
    options.seed = 7;
    const HeadlessReport report = RunHeadless(options, &log);
    runs[i] = log.Lines();
    times[i] = report.races.at(0).finishTime;
  }
  // Two empty logs would also be equal, so the comparison below means something only once the log
  // is known to hold events.
  EXPECT_GT(runs[0].size(), 5u);
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(times[0], times[1]);
}

// A long run holds neither its events nor every race: the events go to their file as they come
// (the same lines, the same digest), and the report keeps the latest races while its totals count
// them all.
TEST(HeadlessRace, ALongRunStreamsItsEventsAndKeepsOnlyTheLatestRaces) {
  // The two runs are compared line for line, so each needs its own progress file: on a shared one
  // the second run would begin where the first left off.
  TempPrefs heldPrefs("korvane-headless", "held"), streamedPrefs("korvane-headless", "streamed");
  TempPrefs file("korvane-headless", "events");
  HeadlessOptions options = Options(heldPrefs, 1);
  options.races = 3;
  EventLog held;
  const HeadlessReport all = RunHeadless(options, &held);

  // Only the progress file, the number of kept races and the callback change; the stage, the race
  // count and the seed carry over, which is what makes the two runs comparable.
  options.prefsPath = streamedPrefs.path;
  options.keptRaces = 1;
  std::vector<int> announced;
  options.onRace = [&](int index, const RaceResult&) { announced.push_back(index); };
  HeadlessReport latest;
  std::string digest;
  {
    // The inner scope ends the log before its file is read back below. The line count and the
    // digest must therefore be taken while the log still exists, and the digest is carried out in
    // a string.
    EventLog streamed(file.path);
    latest = RunHeadless(options, &streamed);
    streamed.Flush();
    EXPECT_TRUE(streamed.Lines().empty());
    EXPECT_EQ(streamed.LineCount(), held.LineCount());
    digest = streamed.Digest();
  }
  EXPECT_EQ(digest, held.Digest());
  std::ifstream in(file.path);
  std::vector<std::string> lines;
  // getline drops the line end, so the strings read here match the held lines, which carry none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, held.Lines());

  ASSERT_EQ(all.races.size(), 3u);
  ASSERT_EQ(latest.races.size(), 1u);
  // With one race kept out of three, the survivor is the last: index 0 of the short report is
  // index 2 of the full one.
  EXPECT_EQ(latest.races[0].stage, all.races[2].stage);
  EXPECT_EQ(latest.races[0].finishTime, all.races[2].finishTime);
  // The callback numbers races from 1 and is told about those the report later drops.
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(latest.totals.races, 3);
  int won = 0;
  for (const RaceResult& race : all.races) won += race.place == 1 ? 1 : 0;
  EXPECT_EQ(latest.totals.won, won);
  EXPECT_EQ(all.totals.won, won);
}

TEST(HeadlessRace, StagesInTurnPlayTheNextStageWonOrNotAndWrapAfterTheLast) {
  TempPrefs prefs("korvane-headless", "in-turn");
  // Starting one stage before the last makes three races cover both the ordinary step (29 to 30)
  // and the wrap (30 to 1). The slowest bot is there to lose, because a win moves to the next
  // stage anyway and would prove nothing about this option.
  HeadlessOptions options = Options(prefs, 29, BotStrategy::Slowest);
  options.races = 3;
  options.stagesInTurn = true;
  const HeadlessReport report = RunHeadless(options);
  std::vector<int> stages, places;
  for (const RaceResult& race : report.races) {
    stages.push_back(race.stage);
    places.push_back(race.place);
  }
  EXPECT_EQ(stages, (std::vector<int>{29, 30, 1}));
  EXPECT_NE(places, (std::vector<int>{1, 1, 1})) << "a lost race moves on too";
}

TEST(HeadlessRace, AWinAdvancesTheStoredStageAndTheNextRaceStartsFromTheTitle) {
  TempPrefs prefs("korvane-headless", "advance");
  HeadlessOptions options = Options(prefs, 1);
  options.races = 2;
  const HeadlessReport report = RunHeadless(options);
  ASSERT_EQ(report.races.size(), 2u);
  // The stage of the second race and the stored number below both follow from this win, so there
  // is no point in going on without it.
  ASSERT_EQ(report.races[0].place, 1) << "the bot is expected to win stage 1";
  EXPECT_EQ(report.races[1].stage, 2);
  engine::Prefs stored(prefs.path);
  // The stored number counts stages from 0. After the win on stage 1 it is 1, meaning stage 2; a
  // second win raises it to 2, and a loss leaves it at 1.
  EXPECT_EQ(stored.GetInt("WaveNumber", -1), report.races[1].place == 1 ? 2 : 1);
}

TEST(HeadlessRace, RequestsTheGameCannotHonourAreRefusedWithTheReason) {
  struct Case {
    int stage;
    int races;
    const char* message;
  };
  const Case cases[] = {
      {0, 1, "--stage 0: the game has stages 1 to 30"},
      {31, 1, "--stage 31: the game has stages 1 to 30"},
      {1, 0, "--races 0: at least one race"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempPrefs prefs("korvane-headless", "refused");
    HeadlessOptions options = Options(prefs, c.stage);
    options.races = c.races;
    try {
      RunHeadless(options);
      // Reached only when RunHeadless returns normally. An exception of another type is not caught
      // below and fails the test by itself.
      ADD_FAILURE() << "no error";
    } catch (const HeadlessUsageError& e) {
      // Wrapped in a string so that the text is compared; two char pointers would be compared by
      // address. The match is exact, so rewording a message means changing the table too.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(HeadlessBots, PickingTheBestOfferedFormWinsTheEarlyStagesAndNeverSwitchingLosesThem) {
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    TempPrefs best("korvane-headless", "best"), never("korvane-headless", "never");
    const RaceResult won = RunHeadless(Options(best, stage, BotStrategy::BestForm)).races.at(0);
    const RaceResult lost = RunHeadless(Options(never, stage, BotStrategy::NeverSwitch)).races.at(0);
    EXPECT_EQ(won.place, 1) << DescribeRace(1, won);
    EXPECT_GT(won.formsUsed.size(), 1u);
    EXPECT_GT(lost.place, 1) << DescribeRace(1, lost);
    // The form the player starts in counts as used, so a bot that never switches ends with one
    // form and not none.
    EXPECT_EQ(lost.formsUsed.size(), 1u);
  }
}

// The player-like bots draw their reactions and mistakes from the run's seed: one seed replays
// the same race, other seeds play it differently; the best bot makes no mistakes.
TEST(HeadlessBots, PlayerLikeBotsAreDeterministicPerSeedAndDifferAcrossSeeds) {
  // Plays stage 4 once and returns the form requests in order, each as its full JSON text,
  // together with whether a mistake was marked on one of them. Comparing the text takes in every
  // field of the event, not just the form chosen.
  const auto run = [](BotStrategy strategy, std::uint32_t seed) {
    TempPrefs prefs("korvane-headless", "styled");
    EventLog log;
    HeadlessOptions options = Options(prefs, 4, strategy);
    options.seed = seed;
    RunHeadless(options, &log);
    std::vector<std::string> presses;
    bool mistake = false;
    for (const nlohmann::json& e : Parsed(log))
      if (e.at("event") == "form_requested") {
        presses.push_back(e.dump());
        // An event without the field counts as no mistake, so logs that leave it out are accepted.
        mistake = mistake || e.value("mistake", false);
      }
    return std::make_pair(presses, mistake);
  };
  for (BotStrategy strategy : {BotStrategy::Good, BotStrategy::Casual}) {
    SCOPED_TRACE(strategy == BotStrategy::Good ? "good" : "casual");
    EXPECT_EQ(run(strategy, 3).first, run(strategy, 3).first);
    std::set<std::vector<std::string>> distinct;
    // The set holds whole sequences of requests, so its size is the number of different ways the
    // four seeds played. Two of them may coincide; only all four being alike is a failure.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) distinct.insert(run(strategy, seed).first);
    EXPECT_GT(distinct.size(), 1u) << "four seeds, one way of playing";
  }
  for (std::uint32_t seed = 1; seed <= 3; ++seed) EXPECT_FALSE(run(BotStrategy::BestForm, seed).second);
}

// The bound of every stage, worked out from the shipped tables and track pieces.
std::map<int, double> StageBounds() {
  std::map<int, double> bounds;
  const std::filesystem::path assets(KORVANE_ASSETS_DIR);
  for (const auto& [stage, b] :
       ComputeStageBounds(LoadTableAssets(assets / "tables"), SegmentLibrary::Load(assets / "segments")))
    bounds[stage] = b.bound;
  return bounds;
}

// The stage table of docs/tables.md is what designers read: its bounds (to the tenth of a
// second it shows) are the ones the game's data gives, so a track change without its row fails.
TEST(HeadlessBots, TheDocumentedBoundOfEveryShippedStageIsTheOneItsTracksGive) {
  const std::map<int, double> bounds = StageBounds();
  ASSERT_EQ(bounds.size(), 30u);
  // The docs folder is looked for beside the assets folder. This needs KORVANE_ASSETS_DIR to have
  // no trailing slash, since parent_path of "x/assets/" is "x/assets" and not "x".
  const std::map<int, double> documented =
      ReadStageBounds(std::filesystem::path(KORVANE_ASSETS_DIR).parent_path() / "docs" / "tables.md");
  for (const auto& [stage, bound] : bounds) {
    const auto row = documented.find(stage);
    ASSERT_NE(row, documented.end()) << "stage " << stage << " is not in the stage table of docs/tables.md";
    // Rounding to a tenth moves a value by at most 0.05, so 41.25 may stand in the table as 41.2
    // or 41.3; the extra 0.001 absorbs floating-point error.
    EXPECT_NEAR(row->second, bound, 0.051) << "stage " << stage << ": the bound docs/tables.md gives";
  }
}

// One case per stage, so that the stages run side by side.
class StageSweep : public ::testing::TestWithParam<int> {};

TEST_P(StageSweep, BothComputerRacersFinishWithinTheStagesBound) {
  const int stage = GetParam();
  const std::map<int, double> bounds = StageBounds();
  const auto bound = bounds.find(stage);
  ASSERT_NE(bound, bounds.end()) << "stage " << stage << " is not in the stage table of docs/tables.md";
  TempPrefs prefs("korvane-headless");
  // A player who stays behind, so that both computer racers run to the end; the game's own
  // rules end the race 5 s after their finishes.
  HeadlessOptions options = Options(prefs, stage, BotStrategy::Slowest);
  options.runOut.reset();
  const RaceResult race = RunHeadless(options).races.at(0);
  for (const char* racer : {"AI_1", "AI_2"}) {
    const std::optional<double> time = race.FinishOf(racer);
    // Only an expectation, with the guard below, so that a missing time for AI_1 does not keep
    // AI_2 from being checked.
    EXPECT_TRUE(time.has_value()) << racer << " did not finish: " << DescribeRace(1, race);
    if (time) {
      EXPECT_LE(*time, bound->second) << racer;
    }
  }
}

// The end of Range is exclusive, so this gives stages 1 to 30. The names built here, such as
// Stage7, must be unique and free of spaces and dashes, or googletest rejects them.
INSTANTIATE_TEST_SUITE_P(ShippedStages, StageSweep, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

// At the top upgrade levels the booster is strongest and the cool-time shortest: the racers go
// furthest off a jump and the bot may hand the helicopter back soonest. Every racer still gets to
// the end line. One case per stage, so that the stages run side by side.
class TopLevelRace : public ::testing::TestWithParam<int> {};

TEST_P(TopLevelRace, EveryRacerFinishesWithBothAbilitiesAtTheTopLevel) {
  const int stage = GetParam();
  for (const std::uint32_t seed : {1u, 2u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Stage and seed are both part of the name, as in "top-7-2", so that cases running at the same
    // time are kept apart.
    TempPrefs prefs("korvane-headless", "top-" + std::to_string(stage) + "-" + std::to_string(seed));
    {
      // The levels must be in the file before RunHeadless opens it, so they are saved explicitly
      // and this store is gone before the run starts. Otherwise two stores would hold the same
      // file at once.
      engine::Prefs progress(prefs.path);
      progress.SetInt(GameManager::kBoosterLevelKey, 20);
      progress.SetInt(GameManager::kCoolTimeLevelKey, 20);
      ASSERT_TRUE(progress.Save());
    }
    HeadlessOptions options = Options(prefs, stage, BotStrategy::BestForm);
    options.seed = seed;
    const HeadlessReport report = RunHeadless(options);
    // If the levels were not picked up, the race would run at the starting levels and could pass
    // without testing what this case is for.
    ASSERT_EQ(report.boosterLevel, 20) << "the levels were not read";
    const RaceResult& race = report.races.at(0);
    for (const char* racer : {"player", "AI_1", "AI_2"})
      EXPECT_TRUE(race.FinishOf(racer).has_value()) << racer << " did not finish: " << DescribeRace(1, race);
  }
}

INSTANTIATE_TEST_SUITE_P(TopLevels, TopLevelRace, ::testing::Range(1, 31),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

}  // namespace

namespace {

// Keeps the order of the log, so the n-th entry is the n-th event of that kind in the run. Every
// line must carry an "event" field, because at throws when it is missing.
std::vector<nlohmann::json> EventsOf(const EventLog& log, const std::string& kind) {
  std::vector<nlohmann::json> found;
  for (const std::string& line : log.Lines()) {
    nlohmann::json e = nlohmann::json::parse(line);
    if (e.at("event") == kind) found.push_back(std::move(e));
  }
  return found;
}

TEST(HeadlessLoop, ARunOfRacesClaimsMultipliesBuysAndKeepsTheBooksInTheFile) {
  TempPrefs prefs("korvane-headless", "loop");
  HeadlessOptions options = Options(prefs, 1);
  options.races = 5;
  options.meta.buy = UpgradeRule::Cheapest;
  options.meta.multiplierEvery = 2;
  EventLog log;
  const HeadlessReport report = RunHeadless(options, &log);
  ASSERT_EQ(report.races.size(), 5u);
  EXPECT_EQ(report.errorLines, 0u);

  const auto claims = EventsOf(log, "claimed");
  ASSERT_EQ(claims.size(), 5u) << "one claim per result screen";
  // The books are checked claim by claim: with 120 gold before and a reward of 50, the event must
  // say 170.
  for (const auto& c : claims) EXPECT_EQ(c.at("gold").get<int>(), c.at("gold_before").get<int>() + c.at("reward").get<int>());
  EXPECT_EQ(EventsOf(log, "multiplier_asked").size(), 3u) << "screens 1, 3 and 5";
  EXPECT_EQ(report.multipliersAsked, 3);
  const auto bought = EventsOf(log, "upgrade_bought");
  ASSERT_FALSE(bought.empty());
  EXPECT_EQ(static_cast<int>(bought.size()), report.upgradesBought);
  for (const auto& b : bought) EXPECT_EQ(b.at("gold").get<int>(), b.at("gold_before").get<int>() - b.at("price").get<int>());
  // Both levels start at 1 and each purchase raises one of them by 1, so the sum less 2 is the
  // number bought: levels 3 and 2 mean three purchases.
  EXPECT_EQ(report.boosterLevel + report.coolTimeLevel - 2, report.upgradesBought);

  // The interstitials follow the shipped pacing: free claims first, then one every interval.
  const NuvixLab::InterstitialPacingSettings pacing =
      NuvixLab::LoadInterstitialPacing(std::filesystem::path(KORVANE_ASSETS_DIR) / NuvixLab::kInterstitialPacingFile);
  const auto& day1 = pacing.DataList->front();
  // Counts the ads due after five claims. With 2 free claims and an interval of 2, say, it is 1 +
  // (5 - 2 - 1) / 2 = 2, at claims 3 and 5; with 5 or more free claims it is 0. An interval of 0
  // is raised to 1 to avoid dividing by zero.
  const int due = 5 > day1.FreeCnt ? 1 + (5 - day1.FreeCnt - 1) / std::max(day1.IntervalStage, 1) : 0;
  EXPECT_EQ(report.interstitialsShown, due);

  engine::Prefs stored(prefs.path);
  EXPECT_EQ(stored.GetInt("Player_Gold", -1), report.gold);
  EXPECT_EQ(stored.GetInt("Player_BoosterLevel", -1), report.boosterLevel);
  EXPECT_EQ(stored.GetInt("Player_CoolTime_Level", -1), report.coolTimeLevel);
}

TEST(HeadlessLoop, WithNothingToBuyAndNoVideosTheGoldIsTheSumOfTheBaseRewards) {
  TempPrefs prefs("korvane-headless", "plain");
  HeadlessOptions options = Options(prefs, 1);
  // The last check holds only while the shipped pacing lets two claims pass without an ad, so more
  // races here, or fewer free claims in that table, would break it.
  options.races = 2;
  options.meta.buy = UpgradeRule::None;
  options.meta.multiplierEvery = 0;
  EventLog log;
  const HeadlessReport report = RunHeadless(options, &log);
  int sum = 0;
  for (const auto& c : EventsOf(log, "claimed")) sum += c.at("reward").get<int>();
  // Equality with the plain sum also shows that the run began with no gold and that nothing was
  // spent or multiplied on the way.
  EXPECT_EQ(report.gold, sum);
  EXPECT_EQ(report.upgradesBought, 0);
  EXPECT_EQ(report.multipliersAsked, 0);
  EXPECT_TRUE(EventsOf(log, "ad_request").empty()) << "no video asked for, no interstitial due in two claims";
}

}  // namespace
