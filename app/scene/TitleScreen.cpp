/*
 * Builds the title screen: the ability panel with its two tabs, level bars and upgrade buttons,
 * and beside that panel the start and settings buttons. Clicks reach the UIManager through weak
 * handles, and the widgets it works on are stored in its fields as they are made. The level
 * numbers go the other way: a small component on the ability panel reads the ability state from
 * the UIManager each frame and writes it into two texts. The returned struct gives the caller the
 * buttons themselves.
 */
#include <array>
#include <string>

#include <fmt/format.h>
#include "SceneBuilders.h"
#include "SceneWidgets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIManager.h"

namespace Korvane::parts {

namespace {

// The level each of the two level bars stands for, in numbers at the bar's end ("Lv 3", or
// "MAX" at the last level), written when the level changes.
class AbilityLevelNumbers : public engine::Behaviour {
 public:
  engine::Handle<UIManager> Ui;
  // Numbers[i] shows the ability kTypes[i] in Update, so the builder has to fill this array in the
  // same order: booster first, cool time second.
  std::array<engine::Handle<engine::Text>, 2> Numbers;

 protected:
  void Update() override {
    const UIManager* ui = Ui.Get();
    // The handle gives null when no manager is there; the numbers then keep their last text.
    if (!ui) return;
    constexpr std::array<AbilityType, 2> kTypes = {AbilityType::BOOSTER, AbilityType::COOL_TIME};
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
      engine::Text* number = Numbers[i].Get();
      if (!number) continue;
      const UIManager::AbilityState state = ui->GetAbilityState(kTypes[i]);
      std::string text = state.AtMax() ? std::string("MAX") : fmt::format("Lv {}", state.level);
      // The text is built every frame but assigned only when it differs, so a level that stays the
      // same leaves the widget untouched. Level 3 gives "Lv 3", and the last level gives "MAX" in
      // place of its number.
      if (number->text != text) number->text = std::move(text);
    }
  }
};

}  // namespace

TitleScreen BuildTitleScreen(engine::Scene& scene, const UiRoot& root) {
  UIManager* ui = root.ui;
  TitleScreen screen;
  // Set before the panel's background is made, since that image takes its first sprite from
  // Sprite_BoosterBG.
  ui->Sprite_BoosterBG = "Ability_BoosterBG";
  ui->Sprite_TransformBG = "Ability_TransformBG";
  // The click handlers below capture this handle and not the raw pointer, so a click that comes
  // when the manager is gone does nothing.
  const engine::Handle<UIManager> manager(ui);
  engine::GameObject* ability = Widget(scene, "AbilityPanel", root.title, kMiddle, {0, -105}, {480, 350});
  ui->Image_AbilityBG = AddImage(scene, "Image_AbilityBG", ability, kMiddle, {0, 0}, {480, 350}, ui->Sprite_BoosterBG);
  auto* boosterTab = AddButton(scene, "BoosterBtnObj", ability, kTop, {-120, -30}, {200, 60}, "Tab_Booster", "BOOSTER");
  auto* transformTab =
      AddButton(scene, "TransformBtnObj", ability, kTop, {120, -30}, {200, 60}, "Tab_Transform", "TRANSFORM");
  boosterTab->onClick.AddListener([manager] {
    if (UIManager* m = manager.Get()) m->OnClickAbilityTab(static_cast<int>(AbilityType::BOOSTER));
  });
  // The tab labelled TRANSFORM stands for the COOL_TIME ability, as do the widgets named Transform
  // below it.
  transformTab->onClick.AddListener([manager] {
    if (UIManager* m = manager.Get()) m->OnClickAbilityTab(static_cast<int>(AbilityType::COOL_TIME));
  });
  screen.boosterTab = boosterTab;
  screen.coolTimeTab = transformTab;
  ui->BoosterBtnObj = &boosterTab->GetGameObject();
  ui->TransformBtnObj = &transformTab->GetGameObject();
  // From the top: the tabs, the chosen one's level, the two level bars (each named on its left
  // in English and Korean, its level in numbers on its right), what the level gives, the buttons.
  struct LevelRow {
    const char* name;
    const char* english;
    const char* korean;
  };
  constexpr LevelRow kRows[] = {{"Slider_Booster", "BOOSTER", "부스터"}, {"Slider_Transform", "COOL TIME", "쿨타임"}};
  constexpr float kRowTop = 50.0f, kRowStep = 48.0f;
  engine::Slider* bars[2] = {};
  // The component sits on the ability panel and gets its manager here; its two texts follow in the
  // loop.
  auto* numbers = ability->AddComponent<AbilityLevelNumbers>();
  numbers->Ui = manager;
  for (int i = 0; i < 2; ++i) {
    const LevelRow& row = kRows[i];
    // Rows go downward from the panel's middle: the booster row is at y = 50, the cool time row at
    // 50 - 48 = 2.
    const float y = kRowTop - kRowStep * static_cast<float>(i);
    AddTwoLanguageLabel(scene, row.name, ability, kMiddle, {-160, y + 10}, row.english, row.korean,
                        {.width = 130, .lineGap = 21, .englishSize = 20, .koreanSize = 17});
    bars[i] = AddBar(scene, row.name, ability, kMiddle, {25, y}, {230, 18}, "Bar_Level");
    // "Lv 1" is only the starting text; the component's first Update with a manager replaces it if
    // the level differs.
    engine::Text* number =
        AddFittedText(scene, std::string(row.name) + " Number", ability, kMiddle, {188, y}, {80, 34}, "Lv 1", 24);
    number->fontStyle = engine::FontStyle::Bold;
    numbers->Numbers[static_cast<std::size_t>(i)] = number;
  }
  ui->Slider_Booster = bars[0];
  ui->Slider_Transform = bars[1];
  const engine::ParticleSettings sparkle =
      BurstLook(engine::Color::FromBytes(255, 240, 150), 12, 0.5f, 120.0f, 10.0f, 0.0f);
  // Both effects are made on the sliders' own objects, so the two slider fields must be filled
  // before these lines. They share one look.
  ui->Effect_BoosterSlider =
      Effect(scene, "Effect_BoosterSlider", &ui->Slider_Booster->GetGameObject(), {0, 0, 0}, sparkle);
  ui->Effect_TransformSlider =
      Effect(scene, "Effect_TransformSlider", &ui->Slider_Transform->GetGameObject(), {0, 0, 0}, sparkle);
  ui->Text_AbilityLevel = AddText(scene, "Text_AbilityLevel", ability, kMiddle, {0, 92}, {400, 36}, "Level : 1", 28);
  ui->Text_AbilityContent = AddText(scene, "Text_AbilityContent", ability, kMiddle, {0, -54}, {400, 40}, "", 22);
  auto* upgrade = AddButton(scene, "Button_Normal_Upgrade", ability, kBottom, {-110, 50}, {200, 70}, "Button_Gold");
  auto* adUpgrade = AddButton(scene, "Button_AD_Upgrade", ability, kBottom, {110, 50}, {200, 70}, "Button_AD");
  // The flag tells the manager how the upgrade is paid for: false from the gold button, true from
  // the video one.
  upgrade->onClick.AddListener([manager] {
    if (UIManager* m = manager.Get()) m->OnClick_Upgrade(false);
  });
  adUpgrade->onClick.AddListener([manager] {
    if (UIManager* m = manager.Get()) m->OnClick_Upgrade(true);
  });
  screen.upgrade = upgrade;
  screen.adUpgrade = adUpgrade;
  ui->Button_Normal_Upgrade = upgrade;
  ui->Button_AD_Upgrade = adUpgrade;
  // Each upgrade button shows what it costs with: a coin and the price, or a video and "FREE",
  // the picture on the left and the words beside it, never over each other.
  struct PriceLabel {
    engine::Button* button;
    const char* icon;
    const char* textName;
    const char* text;
  };
  engine::Text* prices[2] = {};
  // The order matters after the loop, where prices[0] becomes the gold text and prices[1] the
  // video text.
  const PriceLabel labels[] = {{upgrade, "Icon_Gold", "ButtonText_UpgradeGold", "0"},
                               {adUpgrade, "Icon_Video", "ButtonText_AD_UpgradeGold", "FREE"}};
  for (int i = 0; i < 2; ++i) {
    const PriceLabel& label = labels[i];
    // Icon and words are children of the button, so their positions count from its middle: the
    // icon at -62, the words at 24.
    engine::GameObject* button = &label.button->GetGameObject();
    AddPictureShadow(
        *AddImage(scene, std::string(label.textName) + " Icon", button, kMiddle, {-62, 0}, {44, 44}, label.icon));
    prices[i] = AddFittedText(scene, label.textName, button, kMiddle, {24, 0}, {120, 60}, label.text, 30);
    prices[i]->fontStyle = engine::FontStyle::Bold;
    AddTextShadow(*prices[i]);
  }
  ui->ButtonText_UpgradeGold = prices[0];
  ui->ButtonText_AD_UpgradeGold = prices[1];
  prices[1]->color = engine::Color::White();
  // Start and settings hang on the title screen itself, not on the ability panel, and call the
  // manager through OnUI, which holds a handle as well.
  auto* gameStart =
      AddButton(scene, "GameStartButton", root.title, kBottom, {0, 140}, {320, 110}, "Button_GameStart", "START");
  gameStart->onClick.AddListener(root.OnUI(&UIManager::OnClickGameStartBtn));
  auto* settingOpen = AddButton(scene, "SettingOpenButton", root.title, kTop, {212, -140}, {96, 96}, "Icon_Setting");
  settingOpen->onClick.AddListener(root.OnUI(&UIManager::OnClickSettingOpen));
  screen.gameStart = gameStart;
  return screen;
}

}  // namespace Korvane::parts
