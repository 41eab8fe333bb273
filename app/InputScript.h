#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/InputEvent.h"

namespace Korvane {

// What drives the game in a window by itself: inputs at given game times, screenshots, and
// waits for a screen. One command a line, '#' starts a comment:
//   0.5 tap 0.5 0.5          a mouse click at that point of the window (0..1 across and down)
//   +1 touch 0.5 0.85        a finger tap; "+1" is one second after the command before it ran
//   +0.2 key Space           a key by name (1 2 3 Left Down Right Space Esc P M Enter Back)
//   +0 shot title.png        a screenshot of the frame drawn then
//   +0 wait Result 90        wait (up to 90 game seconds) until that screen shows; else fail
//   +0 expect InGame         fail unless that screen shows now
//   +1 background            the app goes to the background (foreground, focus-lost, focus-gained too)
//   +1 close                 the window is closed
//   +1 terminate             the game is sent SIGTERM, as a system shutting down does
//   +1 pad-plug              a game controller is plugged in (a virtual one; pad-unplug pulls it)
//   +0.5 pad A               a button of that controller (A B X Y Back Start LB RB Up Down Left Right)
// Times are seconds of game frames from the start (they go on while the game is paused), so it runs the
// same however fast the machine draws.
struct ScriptCommand {
  enum class Kind {
    Tap, Touch, Key, Shot, Wait, Expect, Background, Foreground, FocusLost, FocusGained, Close, Terminate, PadPlug,
    PadUnplug, Pad
  };
  double at = 0.0;
  bool relative = false;
  Kind kind = Kind::Tap;
  engine::Vector2 point{0.0f};
  engine::Key key = engine::Key::Other;
  engine::PadButton padButton = engine::PadButton::Other;
  std::string text;  // a file (shot) or a screen (wait, expect)
  double timeout = 60.0;
  int line = 0;
};

// Throws std::runtime_error "FILE:LINE: what" on a bad line.
std::vector<ScriptCommand> ReadInputScript(const std::filesystem::path& file);
std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& fileName);

}  // namespace Korvane
