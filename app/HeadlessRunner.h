#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bot.h"
#include "EventLog.h"
#include "MetaPolicy.h"

namespace Korvane {

// A request the run cannot honour (a stage the game does not have, ...): the command exits 2.
class HeadlessUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RaceResult;

struct HeadlessOptions {
  std::filesystem::path assetsDir;
  // The preferences file; the user's data folder when unset.
  std::optional<std::filesystem::path> prefsPath;
  // One-based stage to play; stored as the player's stage before the scene starts.
  std::optional<int> stage;
  int races = 1;
  // Stops early once this (one-based) stage has been won: a career that reached its goal.
  std::optional<int> untilStageWon;
  // Each race plays the stage after the one before (the last is followed by the first), won or
  // not: a long run goes round every stage.
  bool stagesInTurn = false;
  std::uint32_t seed = 1;
  BotStrategy strategy = BotStrategy::BestForm;
  // The developer panel in the scene (always so in development builds).
  bool developerTools = false;
  // The form BotStrategy::HoldForm keeps.
  int heldForm = -1;
  // Called after every frame of a race while the player's racer is racing, with the engine and
  // the scene (for checks that watch the race as it runs).
  std::function<void(engine::Engine&, const GameSceneRefs&)> onRacingFrame;
  // What the bot does on the result and title screens: claims, multipliers, upgrades.
  MetaPolicyOptions meta;
  // A race still running after this much game time is abandoned through the pause menu.
  double raceTimeLimit = 600.0;
  // Once a race is decided (the player crosses the end line, or both computer racers have), the
  // others run on for up to this many game seconds, so that every racer's time is known; a player
  // still racing then has its race ended as the computer racers would end it. Unset: the game's
  // own rules (the computer racers are frozen when the player finishes, and end the player's race
  // 5 s after both have finished).
  std::optional<double> runOut = 30.0;
  // How many races the report keeps, the latest (the totals count every race), so that a long
  // run holds no more than that; and what to call as each race ends.
  std::size_t keptRaces = SIZE_MAX;
  std::function<void(int index, const RaceResult& race)> onRace;
};

struct RacerFinish {
  std::string racer;
  double time = 0.0;
  int place = 0;
};

struct RaceResult {
  int stage = 0;  // one-based
  // The player's place (1 to 3) and time; no time when the race was ended before the player
  // crossed the end line.
  int place = 0;
  std::optional<double> finishTime;
  std::vector<int> formsUsed;
  // Every racer that crossed the end line, in crossing order ("player", "AI_1", "AI_2").
  std::vector<RacerFinish> finishes;
  bool timedOut = false;
  // The player's stored progress once the race's result screen was left (a career's curve).
  int goldAfter = 0;
  int boosterLevelAfter = 1;
  int coolTimeLevelAfter = 1;
  std::optional<double> FinishOf(const std::string& racer) const;
};

// What every race of a run adds up to.
struct RaceTotals {
  int races = 0;
  int won = 0;
  int finished = 0;  // the player crossed the end line
  double finishSeconds = 0.0;  // the player's times added up
  int timedOut = 0;
  void Add(const RaceResult& race);
};

struct HeadlessReport {
  // The latest races, up to HeadlessOptions::keptRaces.
  std::vector<RaceResult> races;
  RaceTotals totals;
  // The player's progress in the preferences file at the end of the run.
  int gold = 0;
  int boosterLevel = 1;
  int coolTimeLevel = 1;
  int upgradesBought = 0;
  int multipliersAsked = 0;
  int interstitialsShown = 0;
  int analyticsEvents = 0;
  long long fixedSteps = 0;
  double gameSeconds = 0.0;
  std::size_t errorLines = 0;
};

// Runs the real game scene at full speed (one 0.02 s frame per step) with the bot at the player's
// racer: app start -> title -> race -> result -> title, `races` times. Throws HeadlessUsageError
// for a request the game cannot honour and std::runtime_error when the assets cannot be read.
HeadlessReport RunHeadless(const HeadlessOptions& options, EventLog* log = nullptr);

std::string DescribeRace(int index, const RaceResult& race);

}  // namespace Korvane
