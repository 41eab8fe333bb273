// A whole race in the real game scene without a window, as `korvane --headless` runs it: how much
// faster than real time it goes, and how many heap allocations each fixed step makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <unistd.h>

#include "Bot.h"
#include "EventLog.h"
#include "GameScene.h"
#include "HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIInput.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"

namespace {
std::atomic<long long> gAllocations{0};

void* Allocate(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every allocation of the benchmark binary is counted.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path BenchPrefs() {
  return std::filesystem::temp_directory_path() / ("korvane-headless-bench-" + std::to_string(::getpid()) + ".json");
}

// The whole session: scene start, the screens, the race, the result, back to the title.
void BM_HeadlessSession(benchmark::State& state) {
  engine::Log::InitForTests();  // the game's log lines would drown the figures
  const int stage = static_cast<int>(state.range(0));
  double gameSeconds = 0.0, wallSeconds = 0.0;
  long long steps = 0, allocations = 0;
  for (auto _ : state) {
    std::filesystem::remove(BenchPrefs());
    Korvane::HeadlessOptions options;
    options.assetsDir = KORVANE_ASSETS_DIR;
    options.prefsPath = BenchPrefs();
    options.stage = stage;
    const long long before = gAllocations.load();
    const auto start = Clock::now();
    const Korvane::HeadlessReport report = Korvane::RunHeadless(options);
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    allocations += gAllocations.load() - before;
    gameSeconds += report.gameSeconds;
    steps += report.fixedSteps;
    benchmark::DoNotOptimize(report.races.size());
  }
  std::filesystem::remove(BenchPrefs());
  state.counters["realtime_factor"] = gameSeconds / wallSeconds;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_HeadlessSession)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

// The race alone: the scene is started and brought to the start line untimed, then every frame
// of the race (one fixed step each, the bot tapping as it goes) is timed and its allocations counted.
void BM_HeadlessRaceSteps(benchmark::State& state) {
  engine::Log::InitForTests();
  const int stage = static_cast<int>(state.range(0));
  const Korvane::GameSceneAssets assets = Korvane::GameSceneAssets::Load(KORVANE_ASSETS_DIR);
  double gameSeconds = 0.0, wallSeconds = 0.0;
  long long steps = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(BenchPrefs());
    std::optional<engine::Engine> engine;
    engine.emplace(engine::EngineOptions{.prefsPath = BenchPrefs(), .seed = 1});
    const std::uint32_t seed = 1;
    Korvane::InstallHeadlessPlatform(*engine, KORVANE_ASSETS_DIR, &seed);
    Korvane::GameSceneRefs refs;
    engine->GetScene().Load([&](engine::Scene& scene) { refs = Korvane::BuildFullGameScene(scene, assets); });
    engine->GetPrefs().SetInt(Korvane::GameManager::kWaveNumberKey, stage - 1);
    auto& input = engine->Get<engine::UIInput>();
    for (int i = 0; i < 25; ++i) engine->Step(0.02f);
    input.Tap(*refs.appStartButton);
    for (int i = 0; i < 50; ++i) engine->Step(0.02f);
    input.Tap(*refs.gameStartButton);
    while (!refs.player->PlayerMoveSwitch) engine->Step(0.02f);
    Korvane::Bot bot(*engine, refs, Korvane::BotStrategy::BestForm, nullptr);
    bot.ReadTrack();
    const double raceStart = engine::Time::Now();
    const long long before = gAllocations.load();
    long long raceSteps = 0;
    state.ResumeTiming();

    const auto start = Clock::now();
    while (Korvane::GameManager::Instance()->GamePlayingState && engine::Time::Now() - raceStart < 300.0) {
      engine->Step(0.02f);
      bot.Act();
      ++raceSteps;
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();

    state.PauseTiming();
    allocations += gAllocations.load() - before;
    steps += raceSteps;
    gameSeconds += engine::Time::Now() - raceStart;
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(BenchPrefs());
  state.counters["race_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = gameSeconds / wallSeconds;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}
BENCHMARK(BM_HeadlessRaceSteps)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
