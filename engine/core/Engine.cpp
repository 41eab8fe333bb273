#include "engine/core/Engine.h"

#include <stdexcept>

#include "engine/core/Prefs.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
std::uint64_t gGeneration = 0;
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (gCurrent) throw std::logic_error("An engine is already running; only one runs at a time.");
  gCurrent = this;
  ++gGeneration;
  scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
  // Destroy hooks still see this engine as the current one.
  scene_->DestroyAll();
  scheduler_.Clear();
  while (!subsystems_.empty()) subsystems_.pop_back();
  subsystemIndex_.clear();
  scene_.reset();
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) throw std::logic_error("No engine is running.");
  return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }
std::uint64_t Engine::Generation() { return gGeneration; }

Prefs& Engine::GetPrefs() {
  if (!prefs_) prefs_ = std::make_unique<Prefs>(options_.prefsPath.value_or(Prefs::DefaultPath()));
  return *prefs_;
}

void Engine::Step(float unscaledDeltaTime) {
  float dt = unscaledDeltaTime < 0.0f ? 0.0f : unscaledDeltaTime;
  if (dt > Time::kMaximumDeltaTime) dt = Time::kMaximumDeltaTime;
  // Counting the frame at its start makes a routine started between frames (or in set-up)
  // resume in the next frame, and one started during a frame resume in the frame after.
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = dt;
  clock_.unscaledNow += dt;
  const float scaled = dt * clock_.timeScale;
  clock_.now += scaled;

  scene_->RunStarts();

  constexpr double kFixed = Time::kFixedDeltaTime;
  clock_.fixedAccumulator += scaled;
  while (clock_.fixedAccumulator >= kFixed - 1e-6) {
    clock_.inFixedStep = true;
    scene_->RunFixedUpdate();
    // Index loops: a hook may make a subsystem that adds a hook of its own.
    for (std::size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i](Time::kFixedDeltaTime);
    clock_.inFixedStep = false;
    ++clock_.fixedStepCount;
    clock_.fixedAccumulator -= kFixed;
    // A frame of 0.02f is a hair short of 0.02: don't let that rounding pile up into a lost step.
    if (clock_.fixedAccumulator > -1e-6 && clock_.fixedAccumulator < 1e-6) clock_.fixedAccumulator = 0.0;
  }

  clock_.deltaTime = scaled;
  scene_->RunUpdate();
  scheduler_.RunFrame(clock_.now, clock_.frameCount, clock_.timeScale == 0.0f);
  for (std::size_t i = 0; i < frameHooks_.size(); ++i) frameHooks_[i](scaled);
  scene_->RunLateUpdate();
  scene_->RunEndOfFrame();
}

void Engine::SaveUnsavedPrefs() {
  if (prefs_ && prefs_->IsDirty()) prefs_->Save();
}

void Engine::SendApplicationPause(bool paused) {
  scene_->SendApplicationPause(paused);
  for (std::size_t i = 0; i < pauseHooks_.size(); ++i) pauseHooks_[i](paused);
  if (paused) SaveUnsavedPrefs();
}

void Engine::SendApplicationFocus(bool focused) { scene_->SendApplicationFocus(focused); }

void Engine::SendApplicationQuit() {
  if (quitSent_) return;
  quitSent_ = true;
  scene_->SendApplicationQuit();
  for (std::size_t i = 0; i < quitHooks_.size(); ++i) quitHooks_[i]();
  SaveUnsavedPrefs();
}

}  // namespace engine
