#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Controls.h"
#include "EventLog.h"
#include "GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/InputEvent.h"

namespace Korvane {

class EventLog;
class StartupTimes;

struct SessionOptions {
  std::filesystem::path assetsDir;
  // The preferences file; the user's data folder when unset.
  std::optional<std::filesystem::path> prefsPath;
  std::uint32_t seed = 1;
  // Losing the focus (another window clicked) pauses the game as going to the background does.
  bool pauseOnFocusLoss = true;
  // The developer panel and the SDKs' debug logging (always there in a development build).
  bool developerTools = false;
  // Where what happened is written down (screens, forms, finishes, pauses, the progress saved).
  EventLog* events = nullptr;
};

// The game as a player has it, in game frames of kGameFrame (or steps of real time): the engine,
// the full scene with the ad overlay and the key hints, the controls, and the app's life cycle. A
// window drives it with the events of its platform; a replay with the events of a file; both give
// the same race.
class GameSession {
 public:
  // Makes the engine; the caller plugs in the audio and vibration backends before Build.
  explicit GameSession(const SessionOptions& options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Engine& Engine() { return engine_; }
  // The simulated ad network (its viewer off: the overlay's close button closes an ad), the
  // other simulated SDKs, the scene and the controls, with the canvas shown on canvasPixels.
  // Throws on bad game data.
  void Build(engine::Vector2 canvasPixels);
  // The same from assets read beforehand (GameSceneAssets::Load); with times, each step of it
  // is timed there.
  void Build(engine::Vector2 canvasPixels, GameSceneAssets assets, StartupTimes* times = nullptr);

  // An input (pointer, key, pad) or a life-cycle event of the app.
  void Apply(const engine::InputEvent& event);
  void Resize(engine::Vector2 canvasPixels);
  // One game frame.
  void Step();
  // One step of this much real time (a player's own run in the window, see FramePacer): the
  // physics goes by its fixed steps within it. Counted as a frame too.
  void Step(float seconds);
  std::int64_t Frame() const { return frame_; }

  // The game's quit: the game saves its progress. Once; later calls do nothing.
  void Quit();
  bool QuitRequested() const { return engine_.QuitRequested(); }

  bool Paused() const { return paused_; }
  std::string Screen() const;
  const GameSceneRefs& Refs() const { return refs_; }
  // Made by Build.
  Controls& GetControls() { return *controls_; }

 private:
  void Pause(bool paused);
  void Watch();
  void Log(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

  SessionOptions options_;
  engine::Engine engine_;
  GameSceneRefs refs_;
  std::unique_ptr<Controls> controls_;
  std::int64_t frame_ = 0;
  bool paused_ = false;
  bool pausedByFocus_ = false;
  bool quit_ = false;
  // What was seen last, to write down the changes.
  std::string screen_;
  int form_ = -1;
  // 0 no full-screen ad, 1 one showing, 2 one showing whose reward is earned.
  int adState_ = 0;
  bool finished_[3] = {false, false, false};
};

}  // namespace Korvane
