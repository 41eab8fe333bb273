#pragma once

#include <optional>
#include <vector>

#include "GameScene.h"
#include "engine/core/Object.h"
#include "engine/platform/InputEvent.h"

namespace engine {
class Engine;
class Scene;
class Text;
}  // namespace engine

namespace Korvane {

// What a key or a pad button asks of the game.
enum class GameAction { TransformLeft, TransformCenter, TransformRight, Booster, Pause, Confirm, Mute };

// The action of a key (1/2/3 and Left/Down/Right: the transform buttons, Space: booster,
// Esc/P/Back: pause, Enter: the screen's main button, M: mute), none for the rest.
std::optional<GameAction> ActionOfKey(engine::Key key);
// The pad's: X/A/B and the d-pad's left/down/right the transform buttons, Y and the shoulders
// the booster, Start/Back pause. A is also the main button off the race.
std::optional<GameAction> ActionOfPadButton(engine::PadButton button, bool racing);

// Turns the platform's input into the game's: pointers go to the UI as they are; keys and pad
// buttons tap the widget they stand for, through the same hit test as a finger, so a key does
// nothing a finger could not do on that screen at that moment.
class Controls {
 public:
  enum class Device { Pointer, Keyboard, Pad };

  Controls(engine::Engine& engine, const GameSceneRefs& refs);

  // Pointer, key and pad events; the rest (life cycle, resizes) are the caller's.
  void Handle(const engine::InputEvent& event);
  // True when the action found a widget to tap (or, for mute, changed the master channel).
  bool Perform(GameAction action);

  Device LastDevice() const { return lastDevice_; }
  // Small key labels on the buttons, shown while the keyboard or a pad was the last thing used.
  void AddKeyHints(engine::Scene& scene);
  // The hint labels, in the order: left, centre, right, booster, pause, start, claim, resume.
  std::vector<engine::Text*> KeyHints() const;

 private:
  bool Tap(const engine::Handle<engine::Button>& button);
  bool PausePanelShown() const;
  void UseDevice(Device device);

  struct Hint {
    engine::Handle<engine::Text> label;
    const char* key;
    const char* pad;
  };

  engine::Engine& engine_;
  GameSceneRefs refs_;
  Device lastDevice_ = Device::Pointer;
  std::vector<Hint> hints_;
};

}  // namespace Korvane
