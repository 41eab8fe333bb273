#include <string>

#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/TransformButtonManager.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

namespace {

using engine::Color;
using engine::GameObject;

constexpr float kTransformRowScale = 0.85f;
constexpr float kTransformButtonSize = 142.0f;
constexpr float kTransformButtonX = 250.0f;

// The three transform buttons, each with its cool-time overlay (gauge and seconds) hidden.
TransformButtonManager* BuildTransformButtons(engine::Scene& scene, GameObject* inGame) {
  // The buttons' row is drawn at 0.85: the selected button grows to 1.2 and its neighbours step
  // 130 or 100 away from it, and at full size the three would not fit on the 540-unit canvas.
  GameObject* buttonsObject = Widget(scene, "TransformButtons", inGame, kBottom, {0, 130}, {540, 200});
  buttonsObject->GetTransform().SetLocalScale(engine::Vector3(kTransformRowScale));
  auto* buttons = buttonsObject->AddComponent<TransformButtonManager>();
  const engine::Handle<TransformButtonManager> buttonsHandle(buttons);
  const auto onButtons = [buttonsHandle](void (TransformButtonManager::*handler)()) {
    return [buttonsHandle, handler] {
      if (TransformButtonManager* manager = buttonsHandle.Get()) (manager->*handler)();
    };
  };
  struct Slot {
    const char* name;
    float x;
    engine::Handle<engine::Button>* button;
    engine::Handle<engine::Image>* face;
    engine::Handle<engine::Image>* gauge;
    engine::Handle<engine::Text>* number;
    engine::Handle<GameObject>* overlay;
    void (TransformButtonManager::*click)();
  };
  // The right button's x is where the layout starts from: the side buttons rest 130 inside it
  // and step out to it when another one is chosen. With the row's scale it keeps every button
  // wholly on the canvas in each of the four layouts, a gap between neighbours, and a button at
  // rest (0.8) still a finger's 96 units wide.
  const Slot slots[] = {
      {"Left", -kTransformButtonX, &buttons->Btn_Left, &buttons->Image_LeftBtn, &buttons->Image_CoolTime_Left,
       &buttons->Text_CoolTime_Left, &buttons->GO_CoolTimeLeft, &TransformButtonManager::ChangeTrf_FromLeftBtn},
      {"Center", 0.0f, &buttons->Btn_Center, &buttons->Image_CenterBtn, &buttons->Image_CoolTime_Center,
       &buttons->Text_CoolTime_Center, &buttons->GO_CoolTimeCenter, &TransformButtonManager::ChangeTrf_FromCenterBtn},
      {"Right", kTransformButtonX, &buttons->Btn_Right, &buttons->Image_RightBtn, &buttons->Image_CoolTime_Right,
       &buttons->Text_CoolTime_Right, &buttons->GO_CoolTimeRight, &TransformButtonManager::ChangeTrf_FromRightBtn},
  };
  for (const Slot& slot : slots) {
    const std::string name = std::string("Btn_") + slot.name;
    engine::Button* button =
        AddButton(scene, name, buttonsObject, kMiddle, {slot.x, 0}, {kTransformButtonSize, kTransformButtonSize}, "");
    button->onClick.AddListener(onButtons(slot.click));
    *slot.button = button;
    *slot.face = button->GetGameObject().GetComponent<engine::Image>();
    GameObject* overlay = Widget(scene, std::string("GO_CoolTime") + slot.name, &button->GetGameObject(), kMiddle,
                                 {0, 0}, {kTransformButtonSize, kTransformButtonSize});
    engine::Image* gauge = AddImage(scene, std::string("Image_CoolTime_") + slot.name, overlay, kMiddle, {0, 0},
                                    {kTransformButtonSize, kTransformButtonSize}, "CoolTime_Gauge");
    gauge->type = engine::ImageType::Filled;
    *slot.gauge = gauge;
    *slot.number = AddText(scene, std::string("Text_CoolTime_") + slot.name, overlay, kMiddle, {0, 0},
                           {kTransformButtonSize, kTransformButtonSize}, "", 48);
    *slot.overlay = overlay;
    overlay->SetActive(false);
  }
  buttons->GageColorDepth = {Color::FromBytes(90, 200, 90, 160), Color::FromBytes(240, 200, 60, 160),
                             Color::FromBytes(230, 70, 60, 160)};
  buttons->TextColorDepth = {Color::FromBytes(90, 200, 90), Color::FromBytes(240, 200, 60),
                             Color::FromBytes(230, 70, 60)};
  for (const char* form : kFormNames) {
    buttons->Transform_Disable.push_back(std::string("Form_") + form + "_Off");
    buttons->Transform_Enable.push_back(std::string("Form_") + form + "_On");
  }
  return buttons;
}

}  // namespace

Hud BuildHud(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  GameObject* inGame = root.inGame;
  Hud hud;
  // Each racer's progress in its own colour, the player's on top.
  ui->PlayerRankSlider = AddBar(scene, "PlayerRankSlider", inGame, kTop, {0, -172}, {440, 16}, "Bar_Player");
  ui->AI1_RankSlider = AddBar(scene, "AI1_RankSlider", inGame, kTop, {0, -197}, {440, 16}, "Bar_AI1");
  ui->AI2_RankSlider = AddBar(scene, "AI2_RankSlider", inGame, kTop, {0, -222}, {440, 16}, "Bar_AI2");
  ui->PlayerRankText = AddText(scene, "PlayerRankText", inGame, kTop, {-214, -276}, {80, 80}, "1", 56);
  hud.booster = AddButton(scene, "BoosterBtn", inGame, kBottom, {200, 330}, {120, 120}, "Button_Booster");
  hud.booster->onClick.AddListener(root.OnUI(&UIManager::OnBoosterStart));
  ui->BoosterBtn = hud.booster;
  engine::ParticleSettings glow = TrailLook(Color::FromBytes(255, 220, 90), 10.0f);
  glow.startLifetime = 0.8f;
  glow.startSpeed = 60.0f;  // canvas units
  glow.startSize = 8.0f;
  glow.shape = engine::ParticleShape::Sphere;
  glow.radius = 50.0f;
  ui->BoosterEffect = Effect(scene, "BoosterReadyEffect", &hud.booster->GetGameObject(), {0, 0, 0}, glow);
  ui->Booster_Slider = AddBar(scene, "Booster_Slider", inGame, kBottom, {200, 250}, {120, 16}, "Bar_Booster");

  hud.transformButtons = BuildTransformButtons(scene, inGame);
  ui->InGameBtnManager = hud.transformButtons;
  return hud;
}

}  // namespace Korvane::parts
