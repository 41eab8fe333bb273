#include <fmt/format.h>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "ui/GoldEffectController.h"
#include "ui/NuvixTweenRotation.h"
#include "ui/NuvixTweenRoulette.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

namespace {

constexpr int kCoins = 8;
// Where the gift box stands, and the coins burst out.
constexpr engine::Vector2 kGiftBoxAt{0, 150};
// The coin colour of the look, with its white glint.
constexpr engine::Color kCoinColor = engine::Color::FromBytes(255, 210, 60);

// The dial's sections from left to right: the middle pays most.
std::shared_ptr<std::vector<NuvixLab::RouletteSplitInfo>> RouletteSections() {
  const engine::Color low = engine::Color::FromBytes(60, 125, 255);
  const engine::Color mid = engine::Color::FromBytes(166, 77, 255);
  const engine::Color high = engine::Color::FromBytes(255, 201, 60);
  return std::make_shared<std::vector<NuvixLab::RouletteSplitInfo>>(std::vector<NuvixLab::RouletteSplitInfo>{
      {0, -45.0f, -27.0f, 2, low},
      {1, -27.0f, -9.0f, 3, mid},
      {2, -9.0f, 9.0f, 5, high},
      {3, 9.0f, 27.0f, 3, mid},
      {4, 27.0f, 45.0f, 2, low},
  });
}

// The coin burst: a sparkle and a pool of coins that fly to the top bar's gold icon.
NuvixLab::GoldEffectController* BuildCoinBurst(engine::Scene& scene, engine::GameObject* result) {
  engine::GameObject* root = Widget(scene, "GoldEffect", result, kMiddle, kGiftBoxAt, {10, 10});
  auto* coins = root->AddComponent<NuvixLab::GoldEffectController>();
  coins->EffectGroup = Effect(scene, "GoldEffect_Burst", root, {0, 0, 0},
                              BurstLook(engine::Color::FromBytes(255, 240, 170), 24, 0.6f, 260.0f, 12.0f, 0.0f));
  for (int i = 0; i < kCoins; ++i) {
    // Spread round the box, where they burst out.
    const float x = static_cast<float>((i % 4) - 1.5) * 60.0f;
    const float y = static_cast<float>(i / 4) * 60.0f - 30.0f;
    engine::Image* coin = AddImage(scene, "GoldEffect_Coin" + std::to_string(i), root, kMiddle, {x, y}, {44, 44}, "Coin");
    coin->color = kCoinColor;
    coin->GetTransform().SetLocalScale(engine::Vector3(0.6f));
    coin->GetGameObject().SetActive(false);
    coins->GoldObjects.emplace_back(&coin->GetTransform());
  }
  // The coins' start poses are recorded when the result first shows, in a race's last frame:
  // their room is made now.
  coins->StartPosition.reserve(coins->GoldObjects.size());
  coins->StartScale.reserve(coins->GoldObjects.size());
  coins->Prefab_SingleCoin = &AddImage(scene, "SingleCoin", root, kMiddle, {0, 0}, {44, 44}, "Coin")->GetGameObject();
  coins->Prefab_SingleCoin->SetActive(false);
  return coins;
}

// The roulette over the video button: a dial and a needle that swings back and forth over the
// sections, each named by its multiplier.
NuvixLab::NuvixTweenRoulette* BuildRoulette(engine::Scene& scene, engine::GameObject* rewardPanel) {
  constexpr float kDialRadius = 150.0f;
  engine::GameObject* dial =
      &AddImage(scene, "Roulette_Dial", rewardPanel, kMiddle, {0, 120}, {2 * kDialRadius, kDialRadius}, "Roulette_Dial")
           ->GetGameObject();
  const auto sections = RouletteSections();
  for (const NuvixLab::RouletteSplitInfo& section : *sections) {
    // The needle turns about its foot on the dial's lower edge; 0 degrees is straight up.
    const float middle = glm::radians(0.5f * (section.AngleStart + section.AngleEnd));
    const float along = 0.74f * kDialRadius;
    engine::Text* label = AddText(scene, fmt::format("Roulette_Label{}", section.SplitIndex), dial, kBottom,
                                  {along * std::sin(middle), along * std::cos(middle)}, {44, 28},
                                  fmt::format("x{}", section.MultipleValue), 20);
    label->fontStyle = engine::FontStyle::Bold;
    label->color = engine::Color::White();
    AddTextShadow(*label);
  }
  engine::Image* needle = AddImage(scene, "Roulette_Needle", dial, kBottom, {0, 0}, {16, 132}, "Roulette_Needle");
  engine::RectTransform::Ensure(needle->GetGameObject()).pivot = {0.5f, 0.0f};
  auto* rotator = needle->GetGameObject().AddComponent<NuvixLab::NuvixTweenRotation>();
  rotator->Loop = -1;
  rotator->LoopType = engine::LoopType::Yoyo;
  auto* roulette = dial->AddComponent<NuvixLab::NuvixTweenRoulette>();
  roulette->RectTransIndicator = &needle->GetTransform();
  roulette->DctRotator = rotator;
  roulette->SplitInfoList = sections;
  return roulette;
}

}  // namespace

ResultScreen BuildResultScreen(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  engine::GameObject* result = root.result;
  ResultScreen screen;
  // From the top: the title, the gift box, the reward and what the coins add; below, the claim
  // button, and once the coins have landed the roulette offer in its place.
  ui->Result_TitleText = AddText(scene, "Result_TitleText", result, kTop, {0, -190}, {480, 100}, "VICTORY", 72);
  ui->Result_TitleText->fontStyle = engine::FontStyle::Bold;
  ui->Result_TitleText->mayShow = {UIManager::kVictoryText, UIManager::kFailText};
  ui->Result_TitleTextShadow = ui->Result_TitleText->GetGameObject().AddComponent<engine::Shadow>();
  ui->Result_TitleTextShadow->effectDistance = {3.0f, -3.0f};
  ui->ClearGiftBox =
      &AddImage(scene, "ClearGiftBox", result, kMiddle, kGiftBoxAt, {190, 190}, "GiftBox")->GetGameObject();
  ui->Result_GoldText = AddText(scene, "Result_GoldText", result, kMiddle, {0, 30}, {400, 60}, "0 GOLD", 44);
  ui->AnimationText = AddText(scene, "AnimationText", result, kMiddle, {0, -22}, {400, 50}, "", 32);
  for (engine::Text* line : {ui->Result_GoldText.Get(), ui->AnimationText.Get()}) {
    // The rewards they count: digits, a thousands' comma, a plus and the word.
    line->mayShow = {"+1,000 GOLD"};
    line->fontStyle = engine::FontStyle::Bold;
    line->color = engine::Color::White();
    AddTextShadow(*line);
  }
  screen.claim = AddButton(scene, "Result_ClaimButton", result, kBottom, {0, 260}, {320, 100}, "Button_Gold", "CLAIM");
  screen.claim->onClick.AddListener(root.OnUI(&UIManager::OnClickClaimButton));
  ui->Result_ClaimButton = screen.claim;
  ui->GoldEffectMng = BuildCoinBurst(scene, result);

  engine::GameObject* rewardPanel = Widget(scene, "Result_RewardPanel", result, kBottom, {0, 230}, {540, 380});
  ui->Result_RewardPanel = rewardPanel;
  ui->RouletteController = BuildRoulette(scene, rewardPanel);
  // The button takes the colour of the section the needle is over: white, so that the tint is
  // that colour itself.
  screen.roulette = AddButton(scene, "Roulette_RewardBtn", rewardPanel, kMiddle, {0, -8}, {320, 100}, "Button_Reward");
  screen.roulette->onClick.AddListener(root.OnUI(&UIManager::OnClickADReward));
  ui->Roulette_RewardBtn = screen.roulette;
  ui->Roulette_RewardImage = screen.roulette->GetGameObject().GetComponent<engine::Image>();
  AddImage(scene, "Roulette_Btn_Icon", &screen.roulette->GetGameObject(), kMiddle, {-112, 0}, {52, 52}, "Icon_Video");
  ui->Roulette_Btn_Text = AddFittedText(scene, "Roulette_Btn_Text", &screen.roulette->GetGameObject(), kMiddle, {28, 0},
                                        {210, 70}, "REWARD x2", 32);
  ui->Roulette_Btn_Text->fontStyle = engine::FontStyle::Bold;
  ui->Roulette_Btn_Text->color = engine::Color::White();
  AddTextShadow(*ui->Roulette_Btn_Text);
  screen.noThanks =
      AddButton(scene, "Result_NoThaksBtn", rewardPanel, kMiddle, {0, -124}, {240, 96}, "Button_Quiet", "NO THANKS");
  screen.noThanks->onClick.AddListener(root.OnUI(&UIManager::OnClickNoThanksBtn));
  ui->Result_NoThaksBtn = screen.noThanks;
  rewardPanel->SetActive(false);
  return screen;
}

}  // namespace Korvane::parts
