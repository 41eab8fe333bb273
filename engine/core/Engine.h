#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Prefs;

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

  // One frame of unscaledDeltaTime seconds: fixed steps owed, then the frame (see docs/frame-order.md).
  void Step(float unscaledDeltaTime);
  // Runs hooks after each fixed step (physics) and after each frame's routines (tweens).
  void AddFixedStepHook(std::function<void(float)> hook) { fixedHooks_.push_back(std::move(hook)); }
  void AddFrameHook(std::function<void(float)> hook) { frameHooks_.push_back(std::move(hook)); }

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
  bool quitRequested_ = false;
  bool quitSent_ = false;
};

}  // namespace engine
