// korvane: the game. Without options it opens the game's window; `korvane --headless` plays
// whole races in the real scene without a window, a bot at the wheel; `korvane --summary` loads
// the game data and reports what it found.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "GameScene.h"
#include "HeadlessRunner.h"
#include "Replay.h"
#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "window/WindowGame.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The assets are found from where the executable is, never from where it was built: beside it
// (a build folder, an unpacked archive) or in the install prefix's share/korvane.
std::string FindAssets() {
  std::error_code ec;
  // On Linux this link leads to the running executable whatever the working directory is. The
  // error_code overload reports a failure through ec instead of throwing.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = exe.parent_path();
  // The folder beside the executable wins over the install prefix: /opt/k/bin/korvane tries
  // /opt/k/bin/assets, then /opt/k/share/korvane/assets. Looking for the tables folder inside
  // keeps an unrelated folder named assets from being taken.
  for (const std::filesystem::path& candidate : {dir / "assets", dir.parent_path() / "share" / "korvane" / "assets"})
    if (std::filesystem::is_directory(candidate / "tables", ec)) return candidate.string();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Taken ahead of the option parsing and the search for the assets, so that the start-up time
  // handed to the window game includes both.
  const auto processStart = Clock::now();
  CLI::App app{"Korvane: race against two computer racers, switching forms to suit the terrain ahead.", "korvane"};
  app.set_version_flag("--version", std::string("korvane ") + KORVANE_VERSION);
  // The folder found is just the default: --assets overwrites it, and an empty result is reported
  // only after the options are parsed.
  std::string prefsPath, assetsDir = FindAssets();
  // An empty path would quietly mean the default file, the player's real progress.
  const CLI::Validator notEmpty(
      [](std::string& text) {
        // A CLI11 validator accepts by returning an empty string; other text is the error message
        // shown to the player.
        return text.empty() ? std::string("expected a file path, got an empty one") : std::string();
      },
      "PATH");
  app.add_option("--prefs", prefsPath,
                 "The preferences file holding the player's progress (default: in the user's data folder)")
      ->check(notEmpty);
  app.add_option("--assets", assetsDir, "The game's assets folder")->check(CLI::ExistingDirectory);
  // Whole numbers from 1: a stage, a count of races.
  const CLI::Validator fromOne(
      [](std::string& text) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars takes no leading blank or plus sign and reports overflow through error. The
        // comparison with the end refuses tails, so "3x" and "1.5" fail as "0" does.
        if (error != std::errc() || end != text.data() + text.size() || value < 1)
          return "expected a whole number from 1, got \"" + text + "\"";
        return std::string();
      },
      "NUMBER>=1");
  bool headless = false, summary = false, gles = false, verbose = false, keepRunningUnfocused = false;
  // A stage of 0 stands for "not given", which the validator's lower limit of 1 keeps apart from a
  // real choice.
  int stage = 0, races = 1, drawEvery = 1;
  std::uint32_t seed = 1;
  std::string eventsPath, botName = "best", recordPath, replayPath, scriptPath, frameStatsPath;
  // Form 0 is a valid choice, so -1 marks that --hold was not given.
  int heldForm = -1;
  auto* headlessFlag =
      app.add_flag("--headless", headless, "Play whole races without a window, a bot tapping the buttons");
  auto* summaryFlag = app.add_flag("--summary", summary, "Load the game data, print what it holds and quit (no window)")
                          ->excludes(headlessFlag);
  app.add_flag("--verbose", verbose, "Show the information lines on the console too (the log file always has them)");
  auto* glesFlag =
      app.add_flag("--gles", gles, "Draw with an OpenGL ES 3.0 context, as a phone does")->excludes(headlessFlag);
  app.add_flag("--keep-running-unfocused", keepRunningUnfocused,
               "Do not pause the game when the window loses the focus")
      ->excludes(headlessFlag);
  auto* recordOption = app.add_option("--record", recordPath, "Write the player's inputs by game frame to this file")
                           ->excludes(headlessFlag);
  // Unlike --record and --script, this one does not exclude --headless: the two together select
  // the windowless replay below.
  auto* replayOption =
      app.add_option("--replay", replayPath,
                     "Play the inputs of a file written by --record (with --headless: without a window)")
          ->excludes(recordOption);
  auto* scriptOption = app.add_option("--script", scriptPath,
                                      "Drive the game by a script of inputs, waits and screenshots at game times")
                           ->excludes(headlessFlag)
                           ->excludes(replayOption);
  std::string sizeText;
  // WxH, each 100 to 16384: what a window may be.
  const CLI::Validator windowSize(
      [](std::string& text) {
        int w = 0, h = 0;
        const auto x = text.find('x');
        const auto whole = [](std::string_view part, int& out) {
          const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
          return error == std::errc() && end == part.data() + part.size() && out >= 100 && out <= 16384;
        };
        // The text is split at its first x, so "600x900x2" leaves "900x2" for the height, which
        // whole refuses for its tail. Code that later splits the accepted text relies on both
        // halves being plain numbers.
        if (x == std::string::npos || !whole(std::string_view(text).substr(0, x), w) ||
            !whole(std::string_view(text).substr(x + 1), h))
          return "expected WIDTHxHEIGHT, each 100 to 16384, got \"" + text + "\"";
        return std::string();
      },
      "WxH");
  app.add_option("--size", sizeText, "The window's size in screen points, WIDTHxHEIGHT (kept as it is, not remembered)")
      ->check(windowSize)
      ->excludes(headlessFlag)
      ->excludes(replayOption);
  app.add_option("--draw-every", drawEvery, "With --script: draw one game frame in this many (and each screenshot's)")
      ->check(fromOne)
      ->needs(scriptOption);
  app.add_option("--frame-stats", frameStatsPath,
                 "Write frame times, allocations per drawn frame in a race and the start-up time to this file (JSON)")
      ->excludes(headlessFlag);
  (void)glesFlag;
  (void)summaryFlag;
  app.add_option("--stage", stage, "With --headless: the stage to play, from 1 (stored as the player's stage)")
      ->check(fromOne)
      ->needs(headlessFlag);
  app.add_option("--races", races, "With --headless: how many races to play (default 1)")
      ->check(fromOne)
      ->needs(headlessFlag);
  app.add_option("--seed", seed, "The seed of the engine and of the simulated ad network (default 1)");
  app.add_option("--events", eventsPath, "Write what happened to this file, one JSON object a line");
  bool stagesInTurn = false;
  app.add_flag("--stages-in-turn", stagesInTurn,
               "With --headless: each race plays the next stage, won or not (after the last, the first)")
      ->needs(headlessFlag);
  app.add_option("--bot", botName, "With --headless: best (plays the best it can), good (a good player: human "
                 "reactions, a few mistakes), casual (slower, more mistakes), never (never switches) or slowest (the worst "
                 "form, no booster); docs/bots.md")
      ->check(CLI::IsMember({"best", "good", "casual", "never", "slowest"}))
      ->needs(headlessFlag);
  bool dev = false;
  app.add_flag("--dev", dev, "Developer tools: the developer panel (stage choice, gold, ad skip, data wipe) and the SDKs' "
               "debug logging; always on in development builds");
  app.add_option("--hold", heldForm, "With --headless: keep this form (0-8) wherever it can cross, the helicopter over walls "
                 "and the destroyer at obstacles (for checking the track pieces)")
      ->check(CLI::Range(0, 8))
      ->needs(headlessFlag);
  std::string buyName = "cheapest";
  int multiplierEvery = 2;
  app.add_option("--buy", buyName,
                 "With --headless: what the bot buys on the title screen while its gold lasts: "
                 "cheapest (the cheaper next level), booster or cooltime (that one first), none")
      ->check(CLI::IsMember({"cheapest", "booster", "cooltime", "none"}))
      ->needs(headlessFlag);
  app.add_option("--multiplier-every", multiplierEvery,
                 "With --headless: take the roulette's rewarded video on every "
                 "N-th result screen, 0 never (default 2)")
      ->check(CLI::NonNegativeNumber)
      ->needs(headlessFlag);
  // The help and version requests are exceptions derived from ParseError, so their handlers must
  // stand before its own. For them exit prints the text and gives 0; for a real mistake it prints
  // the message, and its code is replaced by 2, the code used below for unusable input too.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  // Checked after the parsing, so that --help and --version work without the assets and --assets
  // has had its chance to name them.
  if (assetsDir.empty()) {
    std::cerr << "korvane: the game's assets are not beside the executable nor in its install prefix; "
                 "name them with --assets FOLDER\n";
    return 2;
  }

  const std::filesystem::path dataFolder = engine::Prefs::DataFolder();
  // The window shows the player warnings and errors only; the runs without one keep every line.
  const bool window = !headless && !summary;
  // The log can start only once the options are known, since they decide what the console shows.
  // The messages before this point go straight to std::cerr.
  engine::Log::Init(dataFolder / "korvane.log", verbose || !window);
  engine::Log::Info(fmt::format("Korvane {} starting; data folder {}", KORVANE_VERSION, dataFolder.string()));

  // Must stand before the general headless branch, which would run bot races instead. The options
  // used here are the replay, the assets folder and the events file; --seed and --prefs are not
  // passed on, as a replay carries its own seed and preferences.
  if (headless && !replayPath.empty()) {
    Korvane::EventLog events;
    try {
      const Korvane::Replay replay = Korvane::Replay::Read(replayPath);
      const double seconds = Korvane::PlayReplayHeadless(replay, assetsDir, eventsPath.empty() ? nullptr : &events);
      // Reached only when the whole replay has played: if playing throws, no events are written
      // from here.
      if (!eventsPath.empty()) events.WriteTo(eventsPath);
      std::cout << fmt::format("replay: {} game frames ({:.1f} s of game time)\n", replay.endFrame, seconds);
    } catch (const Korvane::ReplayError& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }

  if (window) {
    Korvane::WindowGameOptions run;
    run.assetsDir = assetsDir;
    // Optional paths are handed over only when given, here and below, so that otherwise the
    // defaults of WindowGameOptions stand.
    if (!prefsPath.empty()) run.prefsPath = prefsPath;
    run.seed = seed;
    run.gles = gles;
    if (!sizeText.empty()) {
      // The validator has already accepted this text, so the x is there and stoi cannot throw:
      // "600x900" becomes 600 and 900.
      const auto x = sizeText.find('x');
      run.size = std::make_pair(std::stoi(sizeText.substr(0, x)), std::stoi(sizeText.substr(x + 1)));
    }
    run.pauseOnFocusLoss = !keepRunningUnfocused;
    run.developerTools = dev;
    if (!recordPath.empty()) run.recordFile = recordPath;
    if (!replayPath.empty()) run.replayFile = replayPath;
    if (!scriptPath.empty()) run.scriptFile = scriptPath;
    run.drawEvery = drawEvery;
    if (!eventsPath.empty()) run.eventsFile = eventsPath;
    if (!frameStatsPath.empty()) run.frameStatsFile = frameStatsPath;
    run.processStart = processStart;
    return Korvane::RunWindowGame(run);
  }

  if (headless) {
    Korvane::HeadlessOptions run;
    run.assetsDir = assetsDir;
    if (!prefsPath.empty()) run.prefsPath = prefsPath;
    if (stage > 0) run.stage = stage;
    run.races = races;
    run.stagesInTurn = stagesInTurn;
    run.seed = seed;
    // The option accepts five names, so the last branch is "best", which is also the default.
    run.strategy = botName == "good"      ? Korvane::BotStrategy::Good
                   : botName == "casual"  ? Korvane::BotStrategy::Casual
                   : botName == "never"   ? Korvane::BotStrategy::NeverSwitch
                   : botName == "slowest" ? Korvane::BotStrategy::Slowest
                                          : Korvane::BotStrategy::BestForm;
    // --hold overrides --bot: a held form replaces the strategy chosen above. The comparison
    // includes 0, the first form.
    if (heldForm >= 0) {
      run.strategy = Korvane::BotStrategy::HoldForm;
      run.heldForm = heldForm;
    }
    // The names were checked at parsing; the fallback covers one that UpgradeRuleNamed gives no
    // value for.
    run.meta.buy = Korvane::UpgradeRuleNamed(buyName).value_or(Korvane::UpgradeRule::Cheapest);
    run.meta.multiplierEvery = multiplierEvery;
    run.developerTools = dev;
    // The events are streamed to their file as they happen, so a long run holds none of them,
    // and a file that cannot be written is found out before the races are run.
    std::optional<Korvane::EventLog> events;
    if (!eventsPath.empty()) {
      try {
        events.emplace(eventsPath);
      } catch (const std::exception&) {
        std::cerr << "korvane: --events " << eventsPath << ": cannot be written\n";
        return 2;
      }
    }
    // Each race's line is printed as it ends; the report keeps none of them.
    run.keptRaces = 0;
    // std::endl flushes, so a race's line is seen at once even when the output goes to a pipe or a
    // file.
    run.onRace = [](int index, const Korvane::RaceResult& race) {
      std::cout << Korvane::DescribeRace(index, race) << std::endl;
    };
    // Started after the set-up, so the speed printed in the summary compares game time with the
    // time of the races alone.
    const auto runStart = Clock::now();
    Korvane::HeadlessReport report;
    try {
      // Without --events the optional is empty and a null pointer is passed, so the run gets no
      // log.
      report = Korvane::RunHeadless(run, events ? &*events : nullptr);
    } catch (const Korvane::HeadlessUsageError& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      // What happened up to the failure is what tells why: it is in the file already.
      if (events) {
        // A second failure while flushing is swallowed, so that it neither escapes this handler
        // nor hides the first one, already printed; the exit code stays 1.
        try {
          events->Flush();
        } catch (const std::exception&) {
        }
      }
      return 1;
    }
    const double wallSeconds = MillisecondsSince(runStart) / 1000.0;
    // A log that cannot be written out makes the whole run fail with 1, before the summary is
    // printed, even though the races themselves were played.
    try {
      if (events) events->Flush();
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      return 1;
    }
    const Korvane::RaceTotals& totals = report.totals;
    // Both divisions are guarded. With no race finished the mean is left out, and a wall time of 0
    // prints a ratio of 0. Three finishes adding up to 120 s show a mean of 40.00 s; 300 s of game
    // time in 2 s show 150.0x.
    std::cout << fmt::format("summary: {} races, {} won, {} finished{}; {:.1f} s of game time in {:.2f} s ({:.1f}x real time), "
                             "{} error lines\n",
                             totals.races, totals.won, totals.finished,
                             totals.finished ? fmt::format(", mean finish {:.2f} s", totals.finishSeconds / totals.finished)
                                             : std::string(),
                             report.gameSeconds, wallSeconds, wallSeconds > 0 ? report.gameSeconds / wallSeconds : 0.0,
                             report.errorLines);
    std::cout << fmt::format("progress: {} gold, booster level {}, cool-time level {}; {} upgrades bought, {} multiplier "
                             "videos asked for, {} interstitials, {} analytics events\n",
                             report.gold, report.boosterLevel, report.coolTimeLevel, report.upgradesBought,
                             report.multipliersAsked, report.interstitialsShown, report.analyticsEvents);
    // A race that timed out turns the exit code to 1, so a calling script can notice it. A lost
    // race alone does not.
    return totals.timedOut > 0 ? 1 : 0;
  }

  // Only --summary comes this far, as the window and headless branches have returned. It builds
  // the real scene, so the figures come from the table manager the game itself uses.
  engine::EngineOptions options;
  if (!prefsPath.empty()) options.prefsPath = prefsPath;
  engine::Engine engine(options);

  Korvane::TableAssets tables;
  const auto assetsStart = Clock::now();
  try {
    tables = Korvane::LoadTableAssets(std::filesystem::path(assetsDir) / "tables");
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return 1;
  }
  const double assetsMs = MillisecondsSince(assetsStart);

  // Must exist before the scene is loaded: the check below reads from it the errors logged
  // meanwhile, which would otherwise not change the exit code.
  engine::LogCapture startupLog;
  const auto sceneStart = Clock::now();
  engine.GetScene().Load([&](engine::Scene& scene) { Korvane::BuildGameScene(scene, tables); });
  const double sceneMs = MillisecondsSince(sceneStart);

  // Asked for only after the load, since building the scene is what is expected to create the
  // manager; a null result counts as failed loading.
  const Korvane::TableManager* tableManager = Korvane::TableManager::Instance();
  // One logged error is enough to fail, even when the manager and its stage list exist. Past this
  // check the stage list can be dereferenced.
  if (!startupLog.Errors().empty() || !tableManager || !tableManager->Map_Wave_List) {
    std::cerr << "korvane: the game data could not be loaded (see the log above and "
              << (dataFolder / "korvane.log").string() << ")\n";
    return 1;
  }
  engine::Log::Info(
      fmt::format("Tables read in {:.2f} ms, loaded by the table manager in {:.2f} ms", assetsMs, sceneMs));

  const auto& stages = *tableManager->Map_Wave_List;
  std::size_t shortest = 0, longest = 0;
  for (std::size_t i = 0; i < tableManager->WaveMapIndexList.size(); ++i) {
    const std::size_t length = tableManager->WaveMapIndexList[i].size();
    // The first length replaces the initial 0, which std::min would otherwise keep for good.
    // Lengths 12, 9 and 15 give shortest 12, 9, 9 and longest 12, 12, 15; an empty list prints 0
    // to 0.
    shortest = i == 0 ? length : std::min(shortest, length);
    longest = std::max(longest, length);
  }
  std::cout << fmt::format("Korvane {}\n", KORVANE_VERSION)
            << fmt::format("  stages:           {} (tracks of {} to {} segments)\n", stages.size(), shortest, longest)
            << fmt::format("  forms:            {}\n", tableManager->TransformsAccelList.size())
            << fmt::format("  terrains:         {}\n", tableManager->MapInfoList.size())
            << fmt::format("  booster levels:   {}\n", tableManager->Ability_Booster_List->size())
            << fmt::format("  cool-time levels: {}\n", tableManager->Ability_CoolTime_List->size())
            << fmt::format("  loaded in {:.2f} ms (text {:.2f} ms, table manager {:.2f} ms)\n", assetsMs + sceneMs,
                           assetsMs, sceneMs)
            << "Play in a window with: korvane; races without one: korvane --headless --stage 1 --races 3\n";
  // Sent on the successful way out only; the failure returns above leave without it.
  engine.SendApplicationQuit();
  return 0;
}
