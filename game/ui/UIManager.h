#pragma once

#include <cstdint>
#include <string>

#include "data/GameEnums.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "framework/MonoSingleton.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Shadow;
class Slider;
class Text;
class Transform;
class UIStateMachine;
}  // namespace engine

namespace NuvixLab {
class GoldEffectController;
class NuvixTweenRoulette;
}  // namespace NuvixLab

namespace Korvane {

class TransformButtonManager;

// "0" for 0, otherwise the number grouped by thousands with commas ("-1,234,567").
std::string GroupThousands(int64_t value);

// Every screen widget of the game: the top bar (stage, gold), the race HUD (transform buttons,
// booster button and gauge, progress bars and place), pause and settings, and the screens
// switched by UIStateMachine:
//
//   AppStart --"Title_FromAppStart"--> Title --"InGame_FromTitle"--> InGame
//   InGame --"Result_FromInGame"--> Result --"Title_FromResult"--> Title
//   InGame --"Title_FromInGame"--> Title                        (pause, home)
//
// The booster is a three-state gauge: recovering (button off) -> ready (button on, effect
// playing) once RECOVORY_TIME has accumulated -> boosting (button off) for USING_TIME -> back to
// recovering from an empty gauge. The button's interactable flag is its ready state.
class UIManager : public MonoSingleton<UIManager> {
 public:
  static constexpr const char* kTriggerTitleFromAppStart = "Title_FromAppStart";
  static constexpr const char* kTriggerInGameFromTitle = "InGame_FromTitle";
  static constexpr const char* kTriggerResultFromInGame = "Result_FromInGame";
  static constexpr const char* kTriggerTitleFromResult = "Title_FromResult";
  static constexpr const char* kTriggerTitleFromInGame = "Title_FromInGame";
  static constexpr float kSettingPopupTime = 0.5f;
  static constexpr float kTitleSelectedTabScale = 1.1f;
  static constexpr float kTitleOtherTabScale = 0.8f;
  static constexpr float kTabTweenTime = 0.2f;
  static constexpr float kAbilitySliderTime = 0.5f;
  static constexpr float kResultPopTime = 0.5f;
  static constexpr const char* kVictoryText = "VICTORY";
  static constexpr const char* kFailText = "FAIL";
  static constexpr engine::Color kVictoryColor{1.0f, 0.8078431f, 0.0f, 1.0f};
  static constexpr engine::Color kVictoryShadowColor{0.7607843f, 0.4392157f, 0.1490196f, 1.0f};
  static constexpr engine::Color kFailShadowColor{0.5f, 0.0f, 0.0f, 1.0f};
  static constexpr const char* kCheatSkipAdsText = "광고를 시청하지 않습니다.";
  static constexpr const char* kCheatWatchAdsText = "광고를 시청합니다.";
  static constexpr int kCheatGold = 10000;

  // ---- top bar ----
  engine::Handle<engine::Transform> TopGoldIcon;
  engine::Handle<engine::Text> TopGoldText;
  engine::Handle<engine::Text> Top_StageText;
  // ---- ability upgrade panel (title screen) ----
  engine::Handle<engine::Slider> Slider_Booster;
  engine::Handle<engine::Slider> Slider_Transform;
  engine::Handle<engine::Image> Image_AbilityBG;
  std::string Sprite_BoosterBG;
  std::string Sprite_TransformBG;
  engine::Handle<engine::Text> Text_AbilityLevel;
  engine::Handle<engine::Text> Text_AbilityContent;
  engine::Handle<engine::Text> ButtonText_UpgradeGold;
  engine::Handle<engine::Text> ButtonText_AD_UpgradeGold;
  engine::Handle<engine::Button> Button_Normal_Upgrade;
  engine::Handle<engine::Button> Button_AD_Upgrade;
  engine::Handle<engine::ParticleSystem> Effect_BoosterSlider;
  engine::Handle<engine::ParticleSystem> Effect_TransformSlider;
  engine::Handle<engine::GameObject> BoosterBtnObj;
  engine::Handle<engine::GameObject> TransformBtnObj;
  // ---- race HUD ----
  engine::Handle<TransformButtonManager> InGameBtnManager;
  engine::Handle<engine::Button> BoosterBtn;
  // Progress along the track, 0 at the start line to 1 at the finish; written by the racers.
  engine::Handle<engine::Slider> PlayerRankSlider;
  engine::Handle<engine::Slider> AI1_RankSlider;
  engine::Handle<engine::Slider> AI2_RankSlider;
  engine::Handle<engine::Slider> Booster_Slider;
  // Ready effect on the booster button.
  engine::Handle<engine::ParticleSystem> BoosterEffect;
  engine::Handle<engine::Text> PlayerRankText;
  // ---- pause panel ----
  engine::Handle<engine::Button> Pause_ClosePanelBtn;
  engine::Handle<engine::Button> Pause_CloseBtn;
  engine::Handle<engine::Button> Pause_ContinueBtn;
  engine::Handle<engine::Button> Pause_HomeBtn;
  engine::Handle<engine::Image> Pause_VibrateImage;
  engine::Handle<engine::Image> Pause_SoundIcon;
  // ---- settings popup ----
  engine::Handle<engine::GameObject> SettingPanel;
  // Scaled to open and close the popup.
  engine::Handle<engine::Transform> Setting_PopupFrame;
  engine::Handle<engine::Image> Setting_VibrateImage;
  engine::Handle<engine::Image> Setting_SoundIcon;
  // ---- result screen ----
  engine::Handle<engine::GameObject> Result_RewardPanel;
  engine::Handle<engine::GameObject> ClearGiftBox;
  engine::Handle<engine::Text> Result_TitleText;
  engine::Handle<engine::Shadow> Result_TitleTextShadow;
  engine::Handle<engine::Text> Result_GoldText;
  engine::Handle<engine::Text> AnimationText;
  engine::Handle<engine::Button> Result_ClaimButton;
  engine::Handle<engine::Button> Roulette_RewardBtn;
  engine::Handle<engine::Button> Result_NoThaksBtn;
  engine::Handle<engine::Text> Roulette_Btn_Text;
  engine::Handle<engine::Image> Roulette_RewardImage;
  // ---- screens and overlays ----
  engine::Handle<engine::UIStateMachine> UIStateMachine;
  // The result screen's coin burst and reward roulette.
  engine::Handle<NuvixLab::GoldEffectController> GoldEffectMng;
  engine::Handle<NuvixLab::NuvixTweenRoulette> RouletteController;
  engine::Handle<engine::Transform> PlayerCanvasPos;
  // Busy indicator while an ad is requested (switched by the game flow).
  engine::Handle<engine::GameObject> IndicatorPanel;
  // Full-screen input blocker.
  engine::Handle<engine::GameObject> BlockPanel;
  std::string Sprite_SoundOn;
  std::string Sprite_SoundOff;
  std::string Sprite_VibrateOn;
  std::string Sprite_VibrateOff;

 private:
  int RewardGold = 0;
  AbilityType Selected_AbilityType = AbilityType::BOOSTER;
  engine::Color redColor_{1.0f, 0.28627452f, 0.28627452f, 1.0f};

 public:
  // Warning red: (255, 73, 73) at full opacity.
  const engine::Color& RedColor() const { return redColor_; }
  void SetRedColor(const engine::Color& color) { redColor_ = color; }
  // True while the player's booster runs (read by the table manager's power query).
  bool BoosterUseSwitch = false;

 private:
  // Boosting: boost time left. Otherwise: recovery time accumulated since the last reset.
  float BoosterAccumTime = 0.0f;
  // Gates the per-frame booster work.
  bool IsInGameState = false;

 public:
  // ---- developer cheat panel ----
  engine::Handle<engine::GameObject> CHEAT_Panel;
  engine::Handle<engine::Text> CHEAT_StageText;
  engine::Handle<engine::Text> CHEAT_AD_StateText;

 private:
  int CHEAT_WAVE = 0;

 public:
  // Stage label ("STAGE n", one-based) and gold label.
  void OnInitGameUI();
  // "0" for 0, otherwise the number grouped by thousands with commas ("1,234,567").
  static std::string GetCommaText(int data);
  // The title screen's game start button.
  void OnClickGameStartBtn();
  // Back to the title after a result: save, rebuild the stage, title camera, title screen.
  void OnGoTitleFromResult();
  // The title screen's entry: the ability panel back on the booster tab.
  void OnTitleUISetting();
  // Opens the result screen once the result camera pose is reached; isClear when the player won.
  void OpenResultPopup(bool isClear);

  void OnBoosterInit();
  // The booster button.
  void OnBoosterStart();
  void OnBoosterEnd();
  // The player's place from the three progress bars: "1" ahead of both, "3" behind both, else "2".
  void CalculateRank();

  void OnClickPauseOpen();
  void OnClickPause_Continue();
  void OnClickPause_Home();

  void OnClickSettingOpen();
  void OnClikcSettingClose();

  void Setting_Vibrate_UI();
  void Setting_Sound_UI();

  // ---- result screen ----
  // Where the result screen is: opened (claim) -> claiming (interstitial, box, coins) ->
  // offering (roulette) -> waiting for the rewarded ad -> paying the multiplier -> title;
  // declining leaves from offering. Each button acts only in its own stage.
  enum class ResultStage { Closed, Opened, Claiming, Offering, WaitingForAd, PayingMultiplier };

  // The claim button. The base reward is credited and saved here, before any interstitial, so
  // that no kill from now on loses it; the coins then count up from the amount before.
  void OnClickClaimButton();
  // Opens the gift box (on a win) and plays the coin burst of the base reward.
  void ClaimReward();
  // End of the base payout: the roulette offer.
  void ClaimCallback();
  // The roulette button: stops the needle and asks for a rewarded video; when it succeeds the
  // reward times the multiplier is credited and saved, the coins fly and the title follows.
  void OnClickADReward();
  // Declines the multiplier: back to the title.
  void OnClickNoThanksBtn();
  // Developer test buttons: a coin burst that pays nothing; the player racer put at rest.
  void OnClickEventStartBtn();
  void OnClickSingleCoinEvent();
  ResultStage CurrentResultStage() const { return resultStage_; }
  int CurrentRewardGold() const { return RewardGold; }

  // ---- ability upgrade panel ----
  // The booster tab (0) and the cool-time tab (1).
  void OnClickAbilityTab(int type);
  // The gold button (false) and the ad button (true).
  void OnClick_Upgrade(bool isAD_Upgrade);
  // Buys one level of the selected ability with gold; isCheckAd offers the ad button when the
  // next level is then out of reach.
  void Ability_Upgrade_Callback(bool isCheckAd);
  void AbilitySliderUpdate();
  void AbilityContents_Update();
  // Progress from the first to the last level, 0 to 1 (1 from 0.99 on).
  float GetAbilityRate(AbilityType type) const;
  // The whole percentage the panel shows for the rate.
  int GetAbilityPercent(AbilityType type) const;
  AbilityType SelectedAbility() const { return Selected_AbilityType; }
  // Level, number of levels and price of the next level of an ability (price 0 at the maximum).
  struct AbilityState {
    int level = 1;
    int levels = 0;
    int price = 0;
    bool AtMax() const { return level >= levels; }
  };
  AbilityState GetAbilityState(AbilityType type) const;

  // ---- developer cheat panel (development builds or --dev only) ----
  // Set by the scene builder; while false the panel never opens.
  bool CheatPanelEnabled = false;
  void CHEAT_PanelOpen();
  void CHEAT_GetGold();
  void CHEAT_LeftStage(int count);
  void CHEAT_RightStage(int count);
  void CHEAT_Stage_Save();
  void CHEAT_Panel_Close();
  void CHEAT_Cache_Clear();
  void CHEAT_AD_State_Changing();
  int CheatWave() const { return CHEAT_WAVE; }

  bool IsInGame() const { return IsInGameState; }
  float BoosterTime() const { return BoosterAccumTime; }

 protected:
  void Start() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override;

 private:
  // Fires a screen trigger (an unknown or misplaced trigger is logged by the state machine).
  void FireTrigger(const char* trigger);
  void SetPauseButtonsInteractable(bool interactable);
  // Starts the roulette with the section callback (caption and tint) and shows at once what a
  // tap would pay.
  void StartRoulette();
  void ShowRouletteSplit(int multiplier, const engine::Color& color);
  void OpenGiftBoxThenPay();
  void PayBaseReward();
  // Applies one level of `type`: charged (gold) or granted (ad); false when it cannot be had.
  bool ApplyUpgrade(AbilityType type, bool charge, bool isCheckAd);
  void SetUpgradeButtonsInteractable(bool interactable);
  void RefreshCheatTexts();

  ResultStage resultStage_ = ResultStage::Closed;
  // Player_Gold before the reward being paid: where the coins' count-up starts.
  int claimStartGold_ = 0;
};

}  // namespace Korvane
