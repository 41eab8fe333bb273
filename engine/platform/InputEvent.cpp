/*
 * Translates keys and pad buttons to their names and back. Keys share one table for both
 * directions, while pad buttons are named by a switch that the reverse lookup runs through.
 * Unknown names give Other, and values without a name give "?".
 */
#include "engine/platform/InputEvent.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

// Other is left out on purpose, so KeyName falls through to "?" for it.
constexpr std::array<std::pair<Key, std::string_view>, 13> kKeyNames = {{
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Space, "Space"},
    {Key::Escape, "Esc"},
    {Key::P, "P"},
    {Key::M, "M"},
    {Key::Enter, "Enter"},
    {Key::Back, "Back"},
}};

// The cast to unsigned char matters: std::tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& [k, name] : kKeyNames)
    if (k == key) return name;
  return "?";
}

std::string_view PadButtonName(PadButton button) {
  switch (button) {
    case PadButton::A: return "A";
    case PadButton::B: return "B";
    case PadButton::X: return "X";
    case PadButton::Y: return "Y";
    case PadButton::Back: return "Back";
    case PadButton::Start: return "Start";
    case PadButton::LeftShoulder: return "LB";
    case PadButton::RightShoulder: return "RB";
    case PadButton::DpadUp: return "Up";
    case PadButton::DpadDown: return "Down";
    case PadButton::DpadLeft: return "Left";
    case PadButton::DpadRight: return "Right";
    case PadButton::Other: break;
  }
  return "?";
}

PadButton PadButtonFromName(std::string_view name) {
  // Starts at 1 to skip Other and relies on DpadRight being the last enumerator; a button added
  // after it would not be found.
  for (int i = 1; i <= static_cast<int>(PadButton::DpadRight); ++i) {
    const auto button = static_cast<PadButton>(i);
    if (PadButtonName(button) == name) return button;
  }
  return PadButton::Other;
}

Key KeyFromName(std::string_view name) {
  for (const auto& [k, keyName] : kKeyNames)
    if (SameLetters(keyName, name)) return k;
  // Accepted spellings beyond the table: "escape" gives Escape, though KeyName writes "Esc".
  if (SameLetters(name, "Escape")) return Key::Escape;
  if (SameLetters(name, "Return")) return Key::Enter;
  return Key::Other;
}

}  // namespace engine
