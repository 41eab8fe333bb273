#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// The keys the game has a use for; the rest arrive as Other.
enum class Key { Other, Digit1, Digit2, Digit3, Left, Right, Up, Down, Space, Escape, P, M, Enter, Back };

// A game controller's buttons, by their place on the pad (A is the bottom face button).
enum class PadButton { Other, A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };

// What the platform reports, as plain data: no window system types reach the game.
struct InputEvent {
  enum class Type {
    PointerDown,   // pixel, pointerId
    PointerUp,     // pixel, pointerId
    PointerMove,   // pixel, pointerId
    KeyDown,       // key (auto-repeats are not reported)
    PadButtonDown, // padButton
    PadAdded,
    PadRemoved,
    Resized,       // size: the new drawable size in pixels
    FocusLost,
    FocusGained,
    // The app is going to (or is back from) the background: a phone's home key, a minimised window.
    Background,
    Foreground,
    Quit,          // the window was closed, or SIGINT / SIGTERM arrived
  };
  Type type = Type::Quit;
  // Drawable pixels, origin upper left, y down (UIInput's convention).
  Vector2 pixel{0.0f};
  int pointerId = 0;
  Key key = Key::Other;
  PadButton padButton = PadButton::Other;
  Vector2 size{0.0f};
};

// The name of a key or pad button, as scripts and key hints write it ("1", "Space", "A" ...).
std::string_view KeyName(Key key);
std::string_view PadButtonName(PadButton button);
// The key of a name KeyName gives (case-insensitive); Other when unknown.
Key KeyFromName(std::string_view name);
// The pad button of a name PadButtonName gives (exactly); Other when unknown.
PadButton PadButtonFromName(std::string_view name);

}  // namespace engine
