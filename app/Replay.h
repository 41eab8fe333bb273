#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/InputEvent.h"

namespace Korvane {

// A replay file names the file and the line of what is wrong with it.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game in a window advances by frames of this many seconds whatever the display does, so
// that the same inputs at the same frames give the same race.
inline constexpr float kGameFrame = 1.0f / 60.0f;

// The player's inputs by game frame, with what the run started from: the engine's seed, the
// canvas size the pointer positions are in and the preferences (progress) at the start.
//
// The file is text, one item a line; '#' starts a comment:
//   korvane-replay 1
//   seed 7
//   size 540 960
//   prefs {"values":{...},"version":1} (the preferences file as one JSON line; {} for none)
//   120 down 270.5 820 0               (frame, then the input: down/up/move X Y POINTER)
//   300 key Space                      (a key by name, as engine::KeyName writes it)
//   310 pad A                          (a pad button by name)
//   400 background                     (or foreground, focus-lost, focus-gained)
//   450 resize 600 900                 (the canvas was shown on a new size)
//   900 end                            (the frame the run ended at; the last line)
struct Replay {
  static constexpr int kVersion = 1;
  // What a replay may hold: a day of game frames, a canvas up to 16384 pixels a side, pointers
  // within a million pixels of it (a drag may leave the window), a file of 64 MiB. Beyond that
  // it is damage, and playing it would never end.
  static constexpr std::int64_t kMaxFrames = std::int64_t{60} * 60 * 60 * 24;
  static constexpr float kMaxPixels = 16384.0f;
  static constexpr float kMaxPointer = 1.0e6f;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  struct Input {
    std::int64_t frame = 0;
    engine::InputEvent event;
  };

  std::uint32_t seed = 1;
  engine::Vector2 size{540.0f, 960.0f};
  std::string prefsJson = "{}";
  std::vector<Input> inputs;  // by frame, in the order they came
  std::int64_t endFrame = 0;

  void Write(const std::filesystem::path& file) const;
  // Throws ReplayError ("FILE:LINE: what") on a file that cannot be read or is not a replay.
  // A file longer than maxBytes is refused before it is held whole.
  static Replay Read(const std::filesystem::path& file, std::size_t maxBytes = kMaxBytes);
  static Replay Parse(const std::string& text, const std::string& fileName);
};

// The preferences a replay plays on, in a folder of its own that goes with it: the player's
// progress is not touched, and nothing the run writes beside them (backups, the stand-in SDKs'
// files) is left behind. "{}" is a run from no progress at all: no file is written.
class ReplayPrefs {
 public:
  // Throws ReplayError when the folder or the file cannot be written.
  explicit ReplayPrefs(const std::string& prefsJson);
  ~ReplayPrefs();
  ReplayPrefs(const ReplayPrefs&) = delete;
  ReplayPrefs& operator=(const ReplayPrefs&) = delete;
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path folder_, file_;
};

// The events a replay keeps (pointers, keys, pad buttons, resizes and the app's life cycle).
bool IsReplayed(const engine::InputEvent& event);

class EventLog;
// Plays the replay without a window (silent, no vibration) and writes down what happened;
// the player's own progress is not touched (the replay's preferences go to a file of its own).
// Returns the game seconds played.
double PlayReplayHeadless(const Replay& replay, const std::filesystem::path& assetsDir, EventLog* events);

}  // namespace Korvane
