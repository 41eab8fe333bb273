/*
 * Builds a popup of developer shortcuts and the button on the title screen that opens it. Every
 * tap ends in a UIManager method, and the panel and its two texts are stored in UIManager's fields
 * for it to work with. Handlers without an argument are wired through root.OnUI; the stage arrows,
 * which pass a step count, go through a local wrapper.
 */
#include <functional>
#include <string>

#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

void BuildCheatPanel(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  ui->CheatPanelEnabled = true;
  const engine::Handle<UIManager> manager(ui);
  // Wraps a function on UIManager as a click listener. The manager is looked up through its handle
  // at the moment of the tap, and a null result makes the tap do nothing.
  const auto call = [manager](std::function<void(UIManager&)> f) {
    return [manager, f = std::move(f)] {
      if (UIManager* m = manager.Get()) f(*m);
    };
  };
  // The opener: a small button in the title's top corner.
  auto* open = AddButton(scene, "CHEAT_Open", root.title, kTop, {-220, -140}, {96, 96}, "Button_Blue", "DEV");
  open->onClick.AddListener(root.OnUI(&UIManager::CHEAT_PanelOpen));

  // A child of the canvas, not of the title screen as the opener is, so it does not depend on the
  // title's object being active.
  engine::GameObject* panel = FullScreen(scene, "CHEAT_Panel", root.canvas, engine::Color{0, 0, 0, 0.6f});
  ui->CHEAT_Panel = panel;
  engine::GameObject* frame = Widget(scene, "CHEAT_Frame", panel, kMiddle, {0, 0}, {480, 720});
  frame->AddComponent<engine::Image>()->sprite = "Popup_Frame";
  ui->CHEAT_StageText = AddText(scene, "CHEAT_StageText", frame, kTop, {0, -80}, {400, 60}, "STAGE : 1", 40);
  struct Arrow {
    const char* name;
    const char* label;
    float x;
    int step;
  };
  for (const Arrow a : {Arrow{"CHEAT_LeftFive", "<<", -180, -5}, Arrow{"CHEAT_LeftOne", "<", -70, -1},
                        Arrow{"CHEAT_RightOne", ">", 70, 1}, Arrow{"CHEAT_RightFive", ">>", 180, 5}}) {
    auto* arrow = AddButton(scene, a.name, frame, kTop, {a.x, -170}, {100, 96}, "Button_Blue", a.label);
    // The listener runs long after this loop has ended, so it carries its own copy of the number.
    const int step = a.step;
    arrow->onClick.AddListener(call([step](UIManager& m) {
      // The sign picks the direction and the handler gets a positive count: "<<" with -5 calls
      // CHEAT_LeftStage(5), ">" with 1 calls CHEAT_RightStage(1).
      if (step < 0) m.CHEAT_LeftStage(-step);
      else m.CHEAT_RightStage(step);
    }));
  }
  struct Action {
    const char* name;
    const char* label;
    float y;
    const char* sprite;
    void (UIManager::*handler)();
  };
  // The wipe, which cannot be undone, in the warning red; the ads' state line under them all.
  for (const Action a :
       {Action{"CHEAT_Stage_Save", "PLAY THIS STAGE", -282, "Button_Gold", &UIManager::CHEAT_Stage_Save},
        Action{"CHEAT_GetGold", "+10,000 GOLD", -386, "Button_Gold", &UIManager::CHEAT_GetGold},
        Action{"CHEAT_AD_State", "ADS ON / OFF", -490, "Button_Gold", &UIManager::CHEAT_AD_State_Changing},
        Action{"CHEAT_Cache_Clear", "WIPE ALL DATA", -594, "Button_Red", &UIManager::CHEAT_Cache_Clear}}) {
    // The rows lie 104 units apart and a button is 96 high, which leaves a gap of 8; a new row has
    // to keep that step.
    auto* button = AddButton(scene, a.name, frame, kTop, {0, a.y}, {360, 96}, a.sprite, a.label);
    button->onClick.AddListener(root.OnUI(a.handler));
  }
  ui->CHEAT_AD_StateText = AddText(scene, "CHEAT_AD_StateText", frame, kBottom, {0, 44}, {440, 40}, "", 24);
  auto* close = AddButton(scene, "CHEAT_Close", frame, kTop, {200, -30}, {96, 96}, "Icon_Close");
  close->onClick.AddListener(root.OnUI(&UIManager::CHEAT_Panel_Close));
  panel->SetActive(false);
}

}  // namespace Korvane::parts
