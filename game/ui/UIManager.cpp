#include "ui/UIManager.h"

#include <cstdint>
#include <exception>
#include <string>

#include <fmt/format.h>

#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIStateMachine.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "ui/TransformButtonManager.h"

namespace Korvane {

namespace {

void SetInteractable(const engine::Handle<engine::Button>& button, bool interactable) {
  if (engine::Button* b = button.Get()) b->SetInteractable(interactable);
}

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->text = std::move(text);
}

void SetSprite(const engine::Handle<engine::Image>& image, const std::string& sprite) {
  if (engine::Image* i = image.Get()) i->sprite = sprite;
}

void SetSliderValue(const engine::Handle<engine::Slider>& slider, float value) {
  if (engine::Slider* s = slider.Get()) s->SetValue(value);
}

void PlayEffect(const engine::Handle<engine::ParticleSystem>& effect) {
  if (engine::ParticleSystem* e = effect.Get()) e->Play(true);
}

void StopEffect(const engine::Handle<engine::ParticleSystem>& effect) {
  if (engine::ParticleSystem* e = effect.Get()) e->Stop(true);
}

void SetEffectObjectActive(const engine::Handle<engine::ParticleSystem>& effect, bool active) {
  if (engine::ParticleSystem* e = effect.Get()) e->GetGameObject().SetActive(active);
}

PlayerController* Player() {
  const GameManager* game = GameManager::Instance();
  return game ? game->PlayerScript.Get() : nullptr;
}

// The player's own booster flame.
void SetRacerBoosterEffect(bool play) {
  if (PlayerController* player = Player()) {
    if (play) PlayEffect(player->BoosterEffect);
    else StopEffect(player->BoosterEffect);
  }
}

// The racer picks the booster up (or drops it) through BoosterUseSwitch.
void RefreshRacerSpeed() {
  if (PlayerController* player = Player()) player->OnPlayerSpeedUpdate();
}

void BoosterSound(bool on) {
  if (SoundManager* sound = SoundManager::Instance()) sound->OnBoosterSound_Control(on);
}

// The booster row of the player's level; a missing table is logged and reads as an empty row.
Table_Ability_Booster BoosterRow() {
  try {
    if (const TableManager* tables = TableManager::Instance()) return tables->GetAbility_Booster();
    engine::Log::Error("UIManager: there is no TableManager to read the booster level from");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UIManager: no booster row for the player's level: ") + e.what());
  }
  return {};
}

}  // namespace

void UIManager::Start() {
  redColor_ = engine::Color{1.0f, 0.28627452f, 0.28627452f, 1.0f};
  BoosterUseSwitch = false;
}

void UIManager::OnInitGameUI() {
  const GameManager* game = GameManager::Instance();
  if (!game) return;
  SetText(Top_StageText, fmt::format("STAGE {0}", game->WaveNumber + 1));
  SetText(TopGoldText, GetCommaText(game->Player_Gold));
}

std::string UIManager::GetCommaText(int data) {
  if (data == 0) return "0";
  const int64_t value = data;
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return value < 0 ? "-" + grouped : grouped;
}

void UIManager::OnClickGameStartBtn() {
  GameManager* game = GameManager::Instance();
  if (game) game->InGameReady();
  FireTrigger(kTriggerInGameFromTitle);
  if (TransformButtonManager* buttons = InGameBtnManager.Get()) buttons->OnInitializeButton();
  OnBoosterInit();
  if (game) game->GamePlayingState = true;
  IsInGameState = true;
  if (CameraManager* camera = CameraManager::Instance()) camera->OnInGameCameraSetting();
  if (engine::GameObject* blocker = BlockPanel.Get()) blocker->SetActive(true);
}

void UIManager::OnGoTitleFromResult() {
  if (GameManager* game = GameManager::Instance()) {
    game->PlayerDataSave();
    game->OnGameInitialize();
  }
  if (CameraManager* camera = CameraManager::Instance()) camera->TitleCameraSetting(false);
  FireTrigger(kTriggerTitleFromResult);
}

void UIManager::OnBoosterInit() {
  BoosterUseSwitch = false;
  SetInteractable(BoosterBtn, false);
  BoosterAccumTime = BoosterRow().RECOVORY_TIME;
  SetRacerBoosterEffect(false);
  StopEffect(BoosterEffect);
  BoosterSound(false);
}

void UIManager::OnBoosterStart() {
  BoosterAccumTime = BoosterRow().USING_TIME;
  BoosterUseSwitch = true;
  SetInteractable(BoosterBtn, false);
  StopEffect(BoosterEffect);
  RefreshRacerSpeed();
  SetRacerBoosterEffect(true);
  if (GameManager* game = GameManager::Instance()) game->Vibrate(100);
  BoosterSound(true);
}

void UIManager::OnBoosterEnd() {
  BoosterUseSwitch = false;
  SetInteractable(BoosterBtn, false);
  StopEffect(BoosterEffect);
  BoosterAccumTime = 0.0f;
  RefreshRacerSpeed();
  SetRacerBoosterEffect(false);
  BoosterSound(false);
}

void UIManager::Update() {
  if (!IsInGameState) return;
  const float dt = engine::Time::DeltaTime();
  const Table_Ability_Booster row = BoosterRow();
  if (BoosterUseSwitch) {
    BoosterAccumTime -= dt;
    SetSliderValue(Booster_Slider, row.USING_TIME > 0.0f ? BoosterAccumTime / row.USING_TIME : 0.0f);
    if (BoosterAccumTime <= 0.0f) OnBoosterEnd();
    return;
  }
  BoosterAccumTime += dt;
  SetSliderValue(Booster_Slider, row.RECOVORY_TIME > 0.0f ? BoosterAccumTime / row.RECOVORY_TIME : 1.0f);
  engine::Button* button = BoosterBtn.Get();
  if (button && !button->Interactable() && BoosterAccumTime >= row.RECOVORY_TIME) {
    button->SetInteractable(true);
    PlayEffect(BoosterEffect);
  }
}

void UIManager::CalculateRank() {
  const auto value = [](const engine::Handle<engine::Slider>& slider) {
    const engine::Slider* s = slider.Get();
    return s ? s->Value() : 0.0f;
  };
  const float player = value(PlayerRankSlider);
  const float ai1 = value(AI1_RankSlider);
  const float ai2 = value(AI2_RankSlider);
  const char* place = "2";
  if (player > ai1 && player > ai2) place = "1";
  else if (player < ai1 && player < ai2) place = "3";
  SetText(PlayerRankText, place);
}

void UIManager::OnClickPauseOpen() {
  engine::Time::SetTimeScale(0.0f);
  SetEffectObjectActive(BoosterEffect, false);
  SetPauseButtonsInteractable(true);
  if (SoundManager* sound = SoundManager::Instance()) sound->OnPauseStopAudio();
}

void UIManager::OnClickPause_Continue() {
  engine::Time::SetTimeScale(1.0f);
  SetEffectObjectActive(BoosterEffect, true);
  const engine::Button* button = BoosterBtn.Get();
  if (button && button->Interactable()) PlayEffect(BoosterEffect);
  else StopEffect(BoosterEffect);
  SetPauseButtonsInteractable(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->OnPausePlayAudio();
}

void UIManager::OnClickPause_Home() {
  engine::Time::SetTimeScale(1.0f);
  if (GameManager* game = GameManager::Instance()) {
    game->OnGameStopAndInit();
    game->PlayerDataSave();
    game->OnGameInitialize();
  }
  if (CameraManager* camera = CameraManager::Instance()) camera->TitleCameraSetting(false);
  FireTrigger(kTriggerTitleFromInGame);
  SetEffectObjectActive(BoosterEffect, true);
  SetPauseButtonsInteractable(false);
}

void UIManager::OnClickSettingOpen() {
  if (engine::GameObject* panel = SettingPanel.Get()) panel->SetActive(true);
  engine::Transform* frame = Setting_PopupFrame.Get();
  if (!frame) return;
  // A close still running would hide the panel just opened.
  engine::TweenRunner::Current().KillTweensOf(frame);
  frame->SetLocalScale(engine::Vector3(0.0f));
  engine::DOScale(*frame, 1.0f, kSettingPopupTime).SetEase(engine::Ease::OutBack);
}

void UIManager::OnClikcSettingClose() {
  engine::Transform* frame = Setting_PopupFrame.Get();
  if (!frame) {
    if (engine::GameObject* panel = SettingPanel.Get()) panel->SetActive(false);
    return;
  }
  engine::TweenRunner::Current().KillTweensOf(frame);
  // The tween lives with the frame, which may outlive this manager.
  const engine::Handle<UIManager> self(this);
  engine::DOScale(*frame, 0.0f, kSettingPopupTime).SetEase(engine::Ease::InBack).OnComplete([self] {
    if (UIManager* ui = self.Get())
      if (engine::GameObject* panel = ui->SettingPanel.Get()) panel->SetActive(false);
  });
}

void UIManager::Setting_Vibrate_UI() {
  const GameManager* game = GameManager::Instance();
  const std::string& sprite = game && game->VibrationState ? Sprite_VibrateOn : Sprite_VibrateOff;
  SetSprite(Pause_VibrateImage, sprite);
  SetSprite(Setting_VibrateImage, sprite);
}

void UIManager::Setting_Sound_UI() {
  const SoundManager* sound = SoundManager::Instance();
  const std::string& sprite = sound && sound->SoundState ? Sprite_SoundOn : Sprite_SoundOff;
  SetSprite(Pause_SoundIcon, sprite);
  SetSprite(Setting_SoundIcon, sprite);
}

void UIManager::OnTitleUISetting() {
  Selected_AbilityType = AbilityType::BOOSTER;
  // The ability sliders and panel come with the upgrade panel; until then there is nothing to redraw.
  engine::Log::Info("UIManager: title screen entered; the ability panel is not built yet");
  auto& tweens = engine::Engine::Current().Get<engine::TweenRunner>();
  if (engine::GameObject* booster = BoosterBtnObj.Get()) {
    tweens.KillTweensOf(&booster->GetTransform(), true);
    booster->GetTransform().SetLocalScale(engine::Vector3(1.1f));
  }
  if (engine::GameObject* transform = TransformBtnObj.Get()) {
    tweens.KillTweensOf(&transform->GetTransform(), true);
    transform->GetTransform().SetLocalScale(engine::Vector3(0.8f));
  }
}

void UIManager::OpenResultPopup(bool isClear) {
  // The result screen's rewards and buttons come with the result panel; this opens the screen.
  engine::Log::Info(fmt::format("UIManager: result screen opened ({})", isClear ? "victory" : "failure"));
  FireTrigger(kTriggerResultFromInGame);
}

void UIManager::FireTrigger(const char* trigger) {
  if (engine::UIStateMachine* screens = UIStateMachine.Get()) screens->SetTrigger(trigger);
  else engine::Log::Error(std::string("UIManager: UIStateMachine is not set; trigger \"") + trigger + "\" is lost");
}

void UIManager::SetPauseButtonsInteractable(bool interactable) {
  SetInteractable(Pause_HomeBtn, interactable);
  SetInteractable(Pause_ContinueBtn, interactable);
  SetInteractable(Pause_CloseBtn, interactable);
  SetInteractable(Pause_ClosePanelBtn, interactable);
}

void UIManager::RemapReferences(const engine::CloneMap& map) {
  MonoSingleton::RemapReferences(map);
  const auto remap = [&map](auto&... handles) { (map.Remap(handles), ...); };
  remap(TopGoldIcon, TopGoldText, Top_StageText, Slider_Booster, Slider_Transform, Image_AbilityBG, Text_AbilityLevel,
        Text_AbilityContent, ButtonText_UpgradeGold, ButtonText_AD_UpgradeGold, Button_Normal_Upgrade, Button_AD_Upgrade,
        Effect_BoosterSlider, Effect_TransformSlider, BoosterBtnObj, TransformBtnObj, InGameBtnManager, BoosterBtn,
        PlayerRankSlider, AI1_RankSlider, AI2_RankSlider, Booster_Slider, BoosterEffect, PlayerRankText,
        Pause_ClosePanelBtn, Pause_CloseBtn, Pause_ContinueBtn, Pause_HomeBtn, Pause_VibrateImage, Pause_SoundIcon,
        SettingPanel, Setting_PopupFrame, Setting_VibrateImage, Setting_SoundIcon, Result_RewardPanel, ClearGiftBox,
        Result_TitleText, Result_TitleTextShadow, Result_GoldText, AnimationText, Result_ClaimButton, Roulette_RewardBtn,
        Result_NoThaksBtn, Roulette_Btn_Text, Roulette_RewardImage, UIStateMachine, PlayerCanvasPos, IndicatorPanel,
        BlockPanel, CHEAT_Panel, CHEAT_StageText, CHEAT_AD_StateText);
}

void UIManager::WipeMembers(MemberWiper& wipe) {
  MonoSingleton::WipeMembers(wipe);
  wipe(TopGoldIcon, TopGoldText, Top_StageText, Slider_Booster, Slider_Transform, Image_AbilityBG, Sprite_BoosterBG,
       Sprite_TransformBG, Text_AbilityLevel, Text_AbilityContent, ButtonText_UpgradeGold, ButtonText_AD_UpgradeGold,
       Button_Normal_Upgrade, Button_AD_Upgrade, Effect_BoosterSlider, Effect_TransformSlider, BoosterBtnObj,
       TransformBtnObj, InGameBtnManager, BoosterBtn, PlayerRankSlider, AI1_RankSlider, AI2_RankSlider, Booster_Slider,
       BoosterEffect, PlayerRankText, Pause_ClosePanelBtn, Pause_CloseBtn, Pause_ContinueBtn, Pause_HomeBtn,
       Pause_VibrateImage, Pause_SoundIcon, SettingPanel, Setting_PopupFrame, Setting_VibrateImage, Setting_SoundIcon,
       Result_RewardPanel, ClearGiftBox, Result_TitleText, Result_TitleTextShadow, Result_GoldText, AnimationText,
       Result_ClaimButton, Roulette_RewardBtn, Result_NoThaksBtn, Roulette_Btn_Text, Roulette_RewardImage,
       UIStateMachine, PlayerCanvasPos, IndicatorPanel, BlockPanel, Sprite_SoundOn, Sprite_SoundOff, Sprite_VibrateOn,
       Sprite_VibrateOff, RewardGold, Selected_AbilityType, redColor_, BoosterUseSwitch, BoosterAccumTime,
       IsInGameState, CHEAT_Panel, CHEAT_StageText, CHEAT_AD_StateText, CHEAT_WAVE);
}

}  // namespace Korvane
