// Start-up cost of the game data: reading the six shipped tables into their assets, and the
// table manager handing them to the data managers and deriving its lists.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/TableAssets.h"
#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace {

const std::filesystem::path kTables = std::filesystem::path(KORVANE_ASSETS_DIR) / "tables";

void BM_ReadShippedTables(benchmark::State& state) {
  engine::Log::InitForTests();
  engine::Engine engine;
  for (auto _ : state) benchmark::DoNotOptimize(Korvane::LoadTableAssets(kTables));
}
BENCHMARK(BM_ReadShippedTables)->Unit(benchmark::kMicrosecond);

void LoadScene(engine::Engine& engine, const Korvane::TableAssets& assets) {
  engine.GetScene().Load([&](engine::Scene& scene) {
    scene.CreateGameObject("GameManager")->AddComponent<Korvane::GameManager>();
    scene.CreateGameObject("UIManager")->AddComponent<Korvane::UIManager>();
    auto* tables = scene.CreateGameObject("TableManager")->AddComponent<Korvane::TableManager>();
    assets.AssignTo(*tables);
  });
}

void BM_TableManagerLoadsShippedTables(benchmark::State& state) {
  engine::Log::InitForTests();
  engine::Engine engine;
  const auto assets = Korvane::LoadTableAssets(kTables);
  for (auto _ : state) {
    LoadScene(engine, assets);
    benchmark::DoNotOptimize(Korvane::TableManager::Instance());
  }
}
BENCHMARK(BM_TableManagerLoadsShippedTables)->Unit(benchmark::kMicrosecond);

// Everything the game does with its tables at start-up, from files to answered queries.
void BM_ShippedTablesFromFilesToTableManager(benchmark::State& state) {
  engine::Log::InitForTests();
  engine::Engine engine;
  for (auto _ : state) {
    LoadScene(engine, Korvane::LoadTableAssets(kTables));
    benchmark::DoNotOptimize(Korvane::TableManager::Instance());
  }
}
BENCHMARK(BM_ShippedTablesFromFilesToTableManager)->Unit(benchmark::kMicrosecond);

}  // namespace
