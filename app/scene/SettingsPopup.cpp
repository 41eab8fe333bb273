#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "audio/MasterVolumeToggleEx.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

SettingsPopup BuildSettingsPopup(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  SettingsPopup popup;
  engine::GameObject* panel = FullScreen(scene, "SettingPanel", root.canvas, engine::Color{0, 0, 0, 0.6f});
  ui->SettingPanel = panel;
  engine::GameObject* frame = Widget(scene, "Setting_PopupFrame", panel, kMiddle, {0, 0}, {420, 460});
  frame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  ui->Setting_PopupFrame = &frame->GetTransform();
  auto* close = AddButton(scene, "Setting_CloseBtn", frame, kTop, {180, -30}, {60, 60}, "Icon_Close");
  close->onClick.AddListener(root.OnUI(&UIManager::OnClikcSettingClose));
  popup.vibrate = AddButton(scene, "Setting_VibrateBtn", frame, kMiddle, {-100, 40}, {90, 90}, "");
  popup.sound = AddButton(scene, "Setting_SoundBtn", frame, kMiddle, {0, 40}, {90, 90}, "");
  ui->Setting_VibrateImage = popup.vibrate->GetGameObject().GetComponent<engine::Image>();
  ui->Setting_SoundIcon = popup.sound->GetGameObject().GetComponent<engine::Image>();
  engine::GameObject* masterObject = Widget(scene, "MasterVolumeToggle", frame, kMiddle, {100, 40}, {90, 90});
  auto* masterImage = masterObject->AddComponent<engine::Image>();
  auto* masterToggle = masterObject->AddComponent<engine::Toggle>();
  masterToggle->targetGraphic = masterImage;
  auto* master = masterObject->AddComponent<MasterVolumeToggleEx>();
  master->VolumeIamge = "Icon_Volume";
  master->MuteIamge = "Icon_Mute";
  master->toggleImage = masterImage;
  panel->SetActive(false);
  return popup;
}

}  // namespace Korvane::parts
