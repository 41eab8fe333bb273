#pragma once

#include <span>

namespace Korvane {

// The device vibrator. Requests go to the engine's haptics (the Android vibrator service on a
// phone, a game controller's rumble or a log line on a desktop); the game flow gates them by
// the player's vibration switch.
class NuvixVibration {
 public:
  NuvixVibration() = delete;

  // Vibrates for that long; replaces a pattern that is playing. 0 or less does nothing.
  static void Vibrate(long milliseconds);
  // pattern alternates off and on durations in milliseconds, starting with an off duration;
  // repeat is the index to loop from after the last entry, -1 for none. The pattern runs on
  // game time (it waits while the game is paused) until it ends, Cancel, or another request.
  // An empty pattern, or a repeat index beyond its end, is logged and ignored.
  static void Vibrate(std::span<const long> pattern, int repeat);
  // Stops a pattern: no further buzz of it starts.
  static void Cancel();
  static bool HasVibrator() { return true; }
  static bool IsAndroid();
};

}  // namespace Korvane
