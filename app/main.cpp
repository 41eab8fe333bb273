// korvane: the game. Until the race is playable it loads the game data and reports what it found.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "GameScene.h"
#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Korvane: race against two computer racers, switching forms to suit the terrain ahead.", "korvane"};
  app.set_version_flag("--version", std::string("korvane ") + KORVANE_VERSION);
  std::string prefsPath, assetsDir = KORVANE_DEFAULT_ASSETS;
  app.add_option("--prefs", prefsPath, "The preferences file holding the player's progress (default: in the user's data folder)");
  app.add_option("--assets", assetsDir, "The game's assets folder")->check(CLI::ExistingDirectory);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }

  const std::filesystem::path dataFolder = engine::Prefs::DataFolder();
  engine::Log::Init(dataFolder / "korvane.log");
  engine::Log::Info(fmt::format("Korvane {} starting; data folder {}", KORVANE_VERSION, dataFolder.string()));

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

  engine::LogCapture startupLog;
  const auto sceneStart = Clock::now();
  engine.GetScene().Load([&](engine::Scene& scene) { Korvane::BuildGameScene(scene, tables); });
  const double sceneMs = MillisecondsSince(sceneStart);

  const Korvane::TableManager* tableManager = Korvane::TableManager::Instance();
  if (!startupLog.Errors().empty() || !tableManager || !tableManager->Map_Wave_List) {
    std::cerr << "korvane: the game data could not be loaded (see the log above and " << (dataFolder / "korvane.log").string()
              << ")\n";
    return 1;
  }
  engine::Log::Info(fmt::format("Tables read in {:.2f} ms, loaded by the table manager in {:.2f} ms", assetsMs, sceneMs));

  const auto& stages = *tableManager->Map_Wave_List;
  std::size_t shortest = SIZE_MAX, longest = 0;
  for (const auto& track : tableManager->WaveMapIndexList) {
    shortest = std::min(shortest, track.size());
    longest = std::max(longest, track.size());
  }
  std::cout << fmt::format("Korvane {}\n", KORVANE_VERSION)
            << fmt::format("  stages:           {} (tracks of {} to {} segments)\n", stages.size(), shortest, longest)
            << fmt::format("  forms:            {}\n", tableManager->TransformsAccelList.size())
            << fmt::format("  terrains:         {}\n", tableManager->MapInfoList.size())
            << fmt::format("  booster levels:   {}\n", tableManager->Ability_Booster_List->size())
            << fmt::format("  cool-time levels: {}\n", tableManager->Ability_CoolTime_List->size())
            << fmt::format("  loaded in {:.2f} ms (text {:.2f} ms, table manager {:.2f} ms)\n", assetsMs + sceneMs, assetsMs,
                           sceneMs)
            << "The race itself is not playable yet.\n";
  engine.SendApplicationQuit();
  return 0;
}
