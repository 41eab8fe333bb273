#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace Korvane {

struct WindowGameOptions {
  std::filesystem::path assetsDir;
  std::optional<std::filesystem::path> prefsPath;
  std::uint32_t seed = 1;
  bool gles = false;
  // The window's first size in screen points (else 540 x 960, or the size remembered).
  std::optional<std::pair<int, int>> size;
  bool pauseOnFocusLoss = true;
  bool developerTools = false;
  // Inputs by game frame, written when the game ends / played instead of the player's.
  std::optional<std::filesystem::path> recordFile;
  std::optional<std::filesystem::path> replayFile;
  // A script of inputs and screenshots (see InputScript.h); the game quits at its end.
  std::optional<std::filesystem::path> scriptFile;
  // With a script: draw one game frame in this many (and every frame a shot is taken on).
  int drawEvery = 1;
  std::optional<std::filesystem::path> eventsFile;
  // Frame times, allocations per drawn frame and the start-up time, as JSON, at the end.
  std::optional<std::filesystem::path> frameStatsFile;
  // When the process started, for the start-up time.
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// The game in a window until the player closes it (or the script or replay ends). Returns the
// process's exit code: 0, 1 when the game could not start or a script check failed, 2 for a
// bad replay or script file.
int RunWindowGame(const WindowGameOptions& options);

}  // namespace Korvane
