/*
 * Builds the pause button and the popup it opens. The panel is shown and hidden here, by listeners
 * that pair each change with a UIManager call: opening shows the panel before the call, while
 * continuing and going home make the call first and hide the panel after it. The vibrate and sound
 * buttons get no listener here and are handed back in the result.
 */
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

PausePanel BuildPausePanel(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  PausePanel pause;
  pause.open = AddButton(scene, "PauseButton", root.inGame, kTop, {-214, -104}, {96, 96}, "Icon_Pause");
  engine::GameObject* panel = FullScreen(scene, "PausePanel", root.inGame, engine::Color{0, 0, 0, 0.6f});
  // A drawing group of its own over the rest of the canvas: the top bar (stage, gold), made
  // after the screens, lies under the dimmer as the race does.
  panel->AddComponent<engine::Canvas>()->sortOrder = 1;
  // The listeners outlive this function, so they hold a handle and look the panel up at each tap
  // instead of keeping the raw pointer.
  const engine::Handle<engine::GameObject> panelHandle(panel);
  const auto showPause = [panelHandle](bool shown) {
    if (engine::GameObject* p = panelHandle.Get()) p->SetActive(shown);
  };
  // Both steps sit in one listener, so their order is fixed here and does not rest on the order in
  // which listeners run.
  pause.open->onClick.AddListener([showPause, onOpen = root.OnUI(&UIManager::OnClickPauseOpen)] {
    showPause(true);
    onOpen();
  });
  // Shared by the dimmer, the cross and CONTINUE, so the three ways of resuming cannot drift
  // apart.
  const auto resume = [showPause, onContinue = root.OnUI(&UIManager::OnClickPause_Continue)] {
    onContinue();
    showPause(false);
  };
  // The dimmer is itself a button: a tap that lands on it resumes the race.
  auto* closePanel = panel->AddComponent<engine::Button>();
  closePanel->onClick.AddListener(resume);
  ui->Pause_ClosePanelBtn = closePanel;
  engine::GameObject* frame = Widget(scene, "Pause_Frame", panel, kMiddle, {0, 0}, {420, 560});
  frame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  AddText(scene, "Pause_Title", frame, kTop, {0, -66}, {300, 70}, "PAUSE", 44)->fontStyle = engine::FontStyle::Bold;
  auto* close = AddButton(scene, "Pause_CloseBtn", frame, kTop, {180, -26}, {96, 96}, "Icon_Close");
  close->onClick.AddListener(resume);
  ui->Pause_CloseBtn = close;
  auto* resumeButton =
      AddButton(scene, "Pause_ContinueBtn", frame, kMiddle, {0, 84}, {300, 96}, "Button_Gold", "CONTINUE");
  resumeButton->onClick.AddListener(resume);
  ui->Pause_ContinueBtn = resumeButton;
  pause.home = AddButton(scene, "Pause_HomeBtn", frame, kMiddle, {0, -28}, {300, 96}, "Button_Blue", "HOME");
  pause.home->onClick.AddListener([showPause, onHome = root.OnUI(&UIManager::OnClickPause_Home)] {
    onHome();
    showPause(false);
  });
  ui->Pause_HomeBtn = pause.home;
  pause.vibrate = AddButton(scene, "Pause_VibrateBtn", frame, kBottom, {-80, 126}, {96, 96}, "");
  pause.sound = AddButton(scene, "Pause_SoundBtn", frame, kBottom, {80, 126}, {96, 96}, "");
  AddSwitchLabel(scene, "Pause_Vibrate", frame, kBottom, {-80, 56}, "VIBRATION", "진동");
  AddSwitchLabel(scene, "Pause_Sound", frame, kBottom, {80, 56}, "SOUND", "소리");
  // UIManager gets the image on each button's own object, so these two must stay buttons that
  // carry an Image.
  ui->Pause_VibrateImage = pause.vibrate->GetGameObject().GetComponent<engine::Image>();
  ui->Pause_SoundIcon = pause.sound->GetGameObject().GetComponent<engine::Image>();
  panel->SetActive(false);
  return pause;
}

}  // namespace Korvane::parts
