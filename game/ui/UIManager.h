#pragma once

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

namespace Korvane {

class TransformButtonManager;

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
};

}  // namespace Korvane
