#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Prefs;

// A part of the engine that lives as long as the engine and is made on first use
// (physics world, tween runner, audio mixer, UI input ...). Its constructor takes the Engine&
// and may add hooks.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
};

struct EngineOptions {
  // The preferences file; the user's data folder when unset.
  std::optional<std::filesystem::path> prefsPath;
  std::uint32_t seed = 0;
};

// The engine context: scene, clock, scheduler, random numbers, preferences.
// One runs at a time; creating one starts the game afresh (the singleton bases' statics are reset).
class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();
  // Changes with every engine created; lets per-class statics know they are stale.
  static std::uint64_t Generation();

  Scene& GetScene() { return *scene_; }
  Clock& GetClock() { return clock_; }
  Scheduler& GetScheduler() { return scheduler_; }
  Random& GetRandom() { return random_; }
  Prefs& GetPrefs();

  // The engine's one S, made on first use; destroyed after the scene, last made first.
  template <class S>
  S& Get();
  template <class S>
  S* Find() const;

  // One frame of unscaledDeltaTime seconds: fixed steps owed, then the frame (see docs/frame-order.md).
  void Step(float unscaledDeltaTime);
  // Runs hooks after each fixed step (physics) and after each frame's routines (tweens).
  void AddFixedStepHook(std::function<void(float)> hook) { fixedHooks_.push_back(std::move(hook)); }
  void AddFrameHook(std::function<void(float)> hook) { frameHooks_.push_back(std::move(hook)); }
  // Runs on pause/resume and on quit, after the behaviours' hooks and before unsaved
  // preferences are saved (so what a hook writes is saved too).
  void AddPauseHook(std::function<void(bool)> hook) { pauseHooks_.push_back(std::move(hook)); }
  void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }

  // The app went to the background (true) or came back; unsaved preferences are saved on pause.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // The app quits: quit hooks run and unsaved preferences are saved.
  void SendApplicationQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  void SaveUnsavedPrefs();

  EngineOptions options_;
  Clock clock_;
  Scheduler scheduler_;
  Random random_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::function<void(float)>> fixedHooks_;
  std::vector<std::function<void(float)>> frameHooks_;
  std::vector<std::function<void(bool)>> pauseHooks_;
  std::vector<std::function<void()>> quitHooks_;
  std::unordered_map<std::type_index, Subsystem*> subsystemIndex_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

template <class S>
S& Engine::Get() {
  static_assert(std::is_base_of_v<Subsystem, S>, "engine parts derive from Subsystem");
  if (S* existing = Find<S>()) return *existing;
  auto made = std::make_unique<S>(*this);
  S* raw = made.get();
  subsystems_.push_back(std::move(made));
  subsystemIndex_[std::type_index(typeid(S))] = raw;
  return *raw;
}

template <class S>
S* Engine::Find() const {
  auto it = subsystemIndex_.find(std::type_index(typeid(S)));
  return it == subsystemIndex_.end() ? nullptr : static_cast<S*>(it->second);
}

}  // namespace engine
