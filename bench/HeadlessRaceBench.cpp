// A whole race in the real game scene without a window, as `korvane --headless` runs it: how much
// faster than real time it goes, and how many heap allocations each fixed step makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// Every heap allocation of the benchmark binary is counted, the libraries' too (Bullet allocates
// through malloc, the C++ code through operator new, which also ends in malloc): glibc lets the
// program's own malloc stand in for its own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<long long> gAllocations{0};
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  Count();
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : ENOMEM;
}
}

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
  long long steps = 0, allocations = 0, stepsWithAllocations = 0;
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

    long long allocatingSteps = 0;
    const auto start = Clock::now();
    while (Korvane::GameManager::Instance()->GamePlayingState && engine::Time::Now() - raceStart < 300.0) {
      const long long stepStart = gAllocations.load(std::memory_order_relaxed);
      engine->Step(0.02f);
      bot.Act();
      ++raceSteps;
      allocatingSteps += gAllocations.load(std::memory_order_relaxed) != stepStart;
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();

    state.PauseTiming();
    allocations += gAllocations.load() - before;
    stepsWithAllocations += allocatingSteps;
    steps += raceSteps;
    gameSeconds += engine::Time::Now() - raceStart;
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(BenchPrefs());
  state.counters["race_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = gameSeconds / wallSeconds;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  // Steps that allocated at all: the ones where something happened (a morph, a broken obstacle).
  state.counters["allocating_steps"] = static_cast<double>(stepsWithAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_HeadlessRaceSteps)->Arg(1)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
