/*
 * Turns the screens' root objects into named states of one state machine on the canvas, joined by
 * transitions that the UI manager's trigger constants name. The finished machine is handed to the
 * UI manager as well as returned.
 */
#include "SceneBuilders.h"
#include "audio/SoundManager.h"
#include "data/GameEnums.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIStateMachine.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

engine::UIStateMachine* BuildScreenGraph(const UiRoot& root, engine::Button& appStartButton, CameraManager& camera,
                                         SoundManager& sound, GameManager& game) {
  const engine::Handle<CameraManager> cameraHandle(&camera);
  const engine::Handle<SoundManager> soundHandle(&sound);
  const engine::Handle<GameManager> flow(&game);
  auto* screens = root.canvas->AddComponent<engine::UIStateMachine>();
  const engine::Handle<engine::UIStateMachine> screensHandle(screens);
  // The StartButton on the same object opens the title; the human model turns to face the way.
  appStartButton.onClick.AddListener([flow] {
    // The listener holds a handle, not a reference, so a tap after the game manager is gone does
    // nothing.
    if (GameManager* g = flow.Get()) g->OnCharacterStateChange(false);
  });
  screens->AddState("AppStart", root.appStart);
  // The only state given a callback, shared by all three ways into the title.
  screens->AddState("Title", root.title, root.OnUI(&UIManager::OnTitleUISetting));
  screens->AddState("InGame", root.inGame);
  screens->AddState("Result", root.result);
  // These names must match the AddState names above. A race is entered only from Title, so playing
  // again after Result passes through it.
  screens->AddTransition(UIManager::kTriggerTitleFromAppStart, "AppStart", "Title");
  screens->AddTransition(UIManager::kTriggerInGameFromTitle, "Title", "InGame");
  screens->AddTransition(UIManager::kTriggerResultFromInGame, "InGame", "Result");
  screens->AddTransition(UIManager::kTriggerTitleFromResult, "Result", "Title");
  screens->AddTransition(UIManager::kTriggerTitleFromInGame, "InGame", "Title");
  screens->SetInitialState("AppStart");
  root.ui->UIStateMachine = screens;
  return screens;
}

}  // namespace Korvane::parts
