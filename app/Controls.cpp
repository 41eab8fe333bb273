/*
 * Turns key and pad events into a GameAction and carries out all but mute by tapping a widget.
 * Handle takes each event, notes the device through UseDevice and calls Perform, which picks the
 * widget, for pause and confirm by the pause panel and the screen name. Pointer events skip the
 * actions and go straight to UIInput. The last device used also decides the text and visibility of
 * the labels AddKeyHints hangs on the buttons.
 */
#include "Controls.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "scene/SceneWidgets.h"
#include "ui/UIManager.h"

namespace Korvane {

using engine::Key;
using engine::PadButton;

std::optional<GameAction> ActionOfKey(Key key) {
  switch (key) {
    case Key::Digit1:
    case Key::Left: return GameAction::TransformLeft;
    case Key::Digit2:
    case Key::Down: return GameAction::TransformCenter;
    case Key::Digit3:
    case Key::Right: return GameAction::TransformRight;
    case Key::Space: return GameAction::Booster;
    case Key::Escape:
    case Key::P:
    case Key::Back: return GameAction::Pause;
    case Key::Enter: return GameAction::Confirm;
    case Key::M: return GameAction::Mute;
    // Up falls through to nullopt like an unknown key, so pressing it neither acts nor changes the
    // last device.
    case Key::Up:
    case Key::Other: break;
  }
  return std::nullopt;
}

// The racing flag changes A alone; d-pad down stays the centre transform either way.
std::optional<GameAction> ActionOfPadButton(PadButton button, bool racing) {
  switch (button) {
    case PadButton::X:
    case PadButton::DpadLeft: return GameAction::TransformLeft;
    case PadButton::A: return racing ? GameAction::TransformCenter : GameAction::Confirm;
    case PadButton::DpadDown: return GameAction::TransformCenter;
    case PadButton::B:
    case PadButton::DpadRight: return GameAction::TransformRight;
    case PadButton::Y:
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder: return GameAction::Booster;
    case PadButton::Start:
    case PadButton::Back: return GameAction::Pause;
    case PadButton::DpadUp:
    case PadButton::Other: break;
  }
  return std::nullopt;
}

// The refs are copied, so later changes to the caller's struct are not seen here; the engine is
// held by reference and must outlive this object.
Controls::Controls(engine::Engine& engine, const GameSceneRefs& refs) : engine_(engine), refs_(refs) {}

void Controls::Handle(const engine::InputEvent& event) {
  using T = engine::InputEvent::Type;
  auto& ui = engine_.Get<engine::UIInput>();
  switch (event.type) {
    case T::PointerDown:
      UseDevice(Device::Pointer);
      ui.PointerDown(event.pixel, event.pointerId);
      break;
    case T::PointerUp: ui.PointerUp(event.pixel, event.pointerId); break;
    case T::PointerMove: ui.PointerMove(event.pixel, event.pointerId); break;
    case T::KeyDown:
      if (const auto action = ActionOfKey(event.key)) {
        UseDevice(Device::Keyboard);
        Perform(*action);
      }
      break;
    case T::PadButtonDown: {
      // The screen name alone is not enough: with the pause panel up during a race, A has to
      // become Confirm, which Perform turns into a tap on the resume button instead of the centre
      // transform.
      const bool racing = refs_.screens && refs_.screens->CurrentState() == "InGame" && !PausePanelShown();
      if (const auto action = ActionOfPadButton(event.padButton, racing)) {
        UseDevice(Device::Pad);
        Perform(*action);
      }
      break;
    }
    default: break;
  }
}

bool Controls::Tap(const engine::Handle<engine::Button>& button) {
  engine::Button* widget = button.Get();
  return widget && engine_.Get<engine::UIInput>().Tap(*widget);
}

// A missing UIManager or resume button counts as not shown. A true result therefore also proves
// that UIManager::Instance() is not null.
bool Controls::PausePanelShown() const {
  const UIManager* ui = UIManager::Instance();
  const engine::Button* resume = ui ? ui->Pause_ContinueBtn.Get() : nullptr;
  return resume && resume->GetGameObject().ActiveInHierarchy();
}

bool Controls::Perform(GameAction action) {
  const std::string screen = refs_.screens ? refs_.screens->CurrentState() : std::string();
  const UIManager* ui = UIManager::Instance();
  switch (action) {
    case GameAction::TransformLeft: return Tap(refs_.leftButton);
    case GameAction::TransformCenter: return Tap(refs_.centerButton);
    case GameAction::TransformRight: return Tap(refs_.rightButton);
    case GameAction::Booster: return Tap(refs_.boosterButton);
    case GameAction::Pause:
      // No null check on ui is needed here or under Confirm, because PausePanelShown returned
      // true.
      if (PausePanelShown()) return Tap(ui->Pause_ContinueBtn);
      if (screen == "InGame") return Tap(refs_.pauseButton);
      // Off the race, the back key closes the settings popup when it is open.
      if (engine::GameObject* close = engine_.GetScene().Find("Setting_CloseBtn"))
        return Tap(engine::Handle<engine::Button>(close->GetComponent<engine::Button>()));
      return false;
    case GameAction::Confirm:
      if (PausePanelShown()) return Tap(ui->Pause_ContinueBtn);
      if (screen == "AppStart") return Tap(refs_.appStartButton);
      if (screen == "Title") return Tap(refs_.gameStartButton);
      // Continue is tried only when the claim tap fails, so one press never taps both.
      if (screen == "Result") return Tap(refs_.claimButton) || Tap(refs_.continueButton);
      return false;
    // Mute taps no widget, so it works on every screen and always returns true; the new setting is
    // saved at once.
    case GameAction::Mute: {
      engine::AudioMixer& mixer = engine_.Get<engine::AudioMixer>();
      mixer.GetMaster().SetMuted(!mixer.GetMaster().IsMuted());
      mixer.SaveMaster();
      return true;
    }
  }
  return false;
}

void Controls::UseDevice(Device device) {
  // Labels are rewritten only when the device changes, so repeated presses on one device cost
  // nothing.
  if (device == lastDevice_) return;
  lastDevice_ = device;
  for (const Hint& hint : hints_)
    if (engine::Text* label = hint.label.Get()) {
      label->text = device == Device::Pad ? hint.pad : hint.key;
      label->GetGameObject().SetActive(device != Device::Pointer && !label->text.empty());
    }
}

// Buttons that were missing when AddKeyHints ran have no entry, and later labels move up: without
// a booster button, pause sits at index 3 instead of 4.
std::vector<engine::Text*> Controls::KeyHints() const {
  std::vector<engine::Text*> labels;
  for (const Hint& hint : hints_) labels.push_back(hint.label.Get());
  return labels;
}

void Controls::AddKeyHints(engine::Scene& scene) {
  struct Place {
    engine::Handle<engine::Button> button;
    const char* key;
    const char* pad;
  };
  const UIManager* ui = UIManager::Instance();
  // The order here is the order KeyHints returns, and the captions must be kept in step with
  // ActionOfKey and ActionOfPadButton by hand.
  const Place places[] = {
      {refs_.leftButton, "1", "X"},
      {refs_.centerButton, "2", "A"},
      {refs_.rightButton, "3", "B"},
      {refs_.boosterButton, "Space", "Y"},
      {refs_.pauseButton, "Esc", "Start"},
      {refs_.gameStartButton, "Enter", "A"},
      {refs_.claimButton, "Enter", "A"},
      {ui ? ui->Pause_ContinueBtn : engine::Handle<engine::Button>(), "Enter", "A"},
  };
  for (const Place& place : places) {
    engine::Button* button = place.button.Get();
    if (!button) continue;
    // In the lower right corner of the button, over its face.
    engine::Text* label = parts::AddText(scene, button->GetGameObject().Name() + " KeyHint", &button->GetGameObject(),
                                         {1.0f, 0.0f}, {-49.0f, 17.0f}, {90.0f, 26.0f}, place.key, 20);
    label->alignment = engine::TextAnchor::LowerRight;
    label->color = engine::Color::White();
    label->GetGameObject().SetActive(false);
    // Hint keeps the bare caption pointers, which is sound because they point to string literals.
    hints_.push_back({label, place.key, place.pad});
  }
}

}  // namespace Korvane
