/*
 * Builds the settings overlay: a dim full-screen panel with a framed popup in it, holding a title,
 * a close button and three switches. The panel, the frame and the pictures of the first two
 * switches go to the UIManager through its fields, while the vibration and sound buttons go back
 * to the caller in the returned struct, with no click listener added here. The master volume
 * switch is put together in place, from a toggle and a component of its own.
 */
#include <string>

#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "audio/MasterVolumeToggleEx.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

SettingsPopup BuildSettingsPopup(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  SettingsPopup popup;
  engine::GameObject* panel = FullScreen(scene, "SettingPanel", root.canvas, engine::Color{0, 0, 0, 0.6f});
  ui->SettingPanel = panel;
  engine::GameObject* frame = Widget(scene, "Setting_PopupFrame", panel, kMiddle, {0, 0}, {440, 380});
  frame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  ui->Setting_PopupFrame = &frame->GetTransform();
  engine::Text* title = AddText(scene, "Setting_Title", frame, kTop, {0, -62}, {300, 70}, "SETTINGS", 44);
  title->fontStyle = engine::FontStyle::Bold;
  auto* close = AddButton(scene, "Setting_CloseBtn", frame, kTop, {190, -26}, {96, 96}, "Icon_Close");
  close->onClick.AddListener(root.OnUI(&UIManager::OnClikcSettingClose));
  // Three switches in a row, each named under it: the vibration, the game's sound (music and
  // effects) and the master volume (everything at the mixer). An off switch is grey.
  constexpr float kGap = 135.0f;
  // The switches sit 135 units apart and are 96 wide, so 39 units stay free between neighbours and
  // the row takes 2 * 135 + 96 = 366 of the frame's 440.
  popup.vibrate = AddButton(scene, "Setting_VibrateBtn", frame, kMiddle, {-kGap, 20}, {96, 96}, "");
  popup.sound = AddButton(scene, "Setting_SoundBtn", frame, kMiddle, {0, 20}, {96, 96}, "");
  ui->Setting_VibrateImage = popup.vibrate->GetGameObject().GetComponent<engine::Image>();
  ui->Setting_SoundIcon = popup.sound->GetGameObject().GetComponent<engine::Image>();
  engine::GameObject* masterObject = Widget(scene, "MasterVolumeToggle", frame, kMiddle, {kGap, 20}, {96, 96});
  auto* masterImage = masterObject->AddComponent<engine::Image>();
  auto* masterToggle = masterObject->AddComponent<engine::Toggle>();
  // The toggle and the component added below work on the same image, the one on this object.
  masterToggle->targetGraphic = masterImage;
  auto* master = masterObject->AddComponent<MasterVolumeToggleEx>();
  master->VolumeIamge = "Icon_Volume";
  master->MuteIamge = "Icon_Mute";
  master->toggleImage = masterImage;
  AddSwitchLabel(scene, "Setting_Vibrate", frame, kMiddle, {-kGap, -62}, "VIBRATION", "진동");
  AddSwitchLabel(scene, "Setting_Sound", frame, kMiddle, {0, -62}, "SOUND", "소리");
  AddSwitchLabel(scene, "Setting_Master", frame, kMiddle, {kGap, -62}, "VOLUME", "전체 음량");
  // Done last: the popup is built whole, then starts closed.
  panel->SetActive(false);
  return popup;
}

}  // namespace Korvane::parts
