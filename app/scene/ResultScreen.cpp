#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

ResultScreen BuildResultScreen(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  engine::GameObject* result = root.result;
  ResultScreen screen;
  ui->Result_TitleText = AddText(scene, "Result_TitleText", result, kTop, {0, -260}, {480, 100}, "VICTORY", 64);
  ui->Result_TitleTextShadow = ui->Result_TitleText->GetGameObject().AddComponent<engine::Shadow>();
  ui->ClearGiftBox = &AddImage(scene, "ClearGiftBox", result, kMiddle, {0, 80}, {220, 220}, "GiftBox")->GetGameObject();
  ui->Result_GoldText = AddText(scene, "Result_GoldText", result, kMiddle, {0, -70}, {400, 60}, "0 GOLD", 40);
  ui->AnimationText = AddText(scene, "AnimationText", result, kMiddle, {0, -130}, {400, 50}, "", 32);
  screen.claim = AddButton(scene, "Result_ClaimButton", result, kBottom, {0, 260}, {320, 100}, "Button_Green", "CLAIM");
  ui->Result_ClaimButton = screen.claim;
  engine::GameObject* rewardPanel = Widget(scene, "Result_RewardPanel", result, kBottom, {0, 130}, {540, 220});
  ui->Result_RewardPanel = rewardPanel;
  auto* roulette = AddButton(scene, "Roulette_RewardBtn", rewardPanel, kMiddle, {0, 40}, {320, 90}, "Button_AD");
  ui->Roulette_RewardBtn = roulette;
  ui->Roulette_RewardImage = roulette->GetGameObject().GetComponent<engine::Image>();
  ui->Roulette_Btn_Text =
      AddText(scene, "Roulette_Btn_Text", &roulette->GetGameObject(), kMiddle, {0, 0}, {320, 90}, "REWARD x1");
  screen.noThanks = AddButton(scene, "Result_NoThaksBtn", rewardPanel, kMiddle, {0, -60}, {240, 60}, "", "NO THANKS");
  // Leaving the result screen: save, rebuild the stage now current and go back to the title.
  screen.noThanks->onClick.AddListener(root.OnUI(&UIManager::OnGoTitleFromResult));
  ui->Result_NoThaksBtn = screen.noThanks;
  return screen;
}

}  // namespace Korvane::parts
