/*
 * Runs the game's screens: the title's ability tabs, the race HUD with its booster, pause and
 * settings, the result payout and a developer panel. Clicks and Update change state held here or
 * in GameManager, and small helpers then push it into labels, sprites, sliders and buttons. The
 * result screen is a state machine: resultStage_ goes Opened, Claiming, Offering, WaitingForAd,
 * PayingMultiplier and finally Closed, and the claim, reward and decline handlers act only in the
 * stage they belong to. Result gold is credited and saved before its coins fly, so the animations
 * only display it.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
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
#include "services/NuvixInterstitialAdsController.h"
#include "ui/GoldEffectController.h"
#include "ui/NuvixTweenRoulette.h"
#include "ui/TransformButtonManager.h"
#include "ui/UiSteps.h"
#include "engine/ui/UiTweens.h"
#include "engine/core/Prefs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Application.h"

namespace Korvane {

namespace {

// A label that is not set is skipped, so a screen can be updated while some of its parts are
// missing. The other small helpers below follow the same rule.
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

// Switches the whole object that carries the effect, not its playback. Pause hides the booster
// effect this way, so Continue has to bring the object back and then decide separately whether it
// plays.
void SetEffectObjectActive(const engine::Handle<engine::ParticleSystem>& effect, bool active) {
  if (engine::ParticleSystem* e = effect.Get()) e->GetGameObject().SetActive(active);
}

// The racer as GameManager knows it. Null without a manager or a racer, so callers test the
// result.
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
    // An exception from the lookup ends in the catch below, so the race goes on with an empty row;
    // users of the row must therefore guard their divisions.
    if (const TableManager* tables = TableManager::Instance()) return tables->GetAbility_Booster();
    engine::Log::Error("UIManager: there is no TableManager to read the booster level from");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UIManager: no booster row for the player's level: ") + e.what());
  }
  return {};
}

}  // namespace

void UIManager::Start() {
  // 0.28627452 is 73/255, so the colour is (255, 73, 73).
  redColor_ = engine::Color{1.0f, 0.28627452f, 0.28627452f, 1.0f};
  BoosterUseSwitch = false;
}

void UIManager::OnInitGameUI() {
  const GameManager* game = GameManager::Instance();
  if (!game) return;
  // WaveNumber counts from 0 and the label from 1: wave 0 reads "STAGE 1".
  SetText(Top_StageText, fmt::format("STAGE {0}", game->WaveNumber + 1));
  SetText(TopGoldText, GetCommaText(game->Player_Gold));
}

std::string GroupThousands(int64_t value) {
  if (value == 0) return "0";
  // The magnitude as unsigned: the smallest int64 has no positive counterpart.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string grouped;
  // Room for the digits and their commas: 7 digits reserve 7 + 2 + 1 = 10, and "1,234,567" needs
  // 9.
  grouped.reserve(digits.size() + digits.size() / 3 + 1);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come, this one included, are a multiple of three.
    // For 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The i > 0 test
    // keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return value < 0 ? "-" + grouped : grouped;
}

std::string UIManager::GetCommaText(int data) { return GroupThousands(data); }

// Leaves the title and sets up a race. IsInGameState is raised only after OnBoosterInit, so Update
// never counts with booster values left over from the race before.
void UIManager::OnClickGameStartBtn() {
  GameManager* game = GameManager::Instance();
  if (game) game->InGameReady();
  FireTrigger(kTriggerInGameFromTitle);
  if (TransformButtonManager* buttons = InGameBtnManager.Get()) buttons->OnInitializeButton();
  OnBoosterInit();
  if (game) game->GamePlayingState = true;
  IsInGameState = true;
  if (CameraManager* camera = CameraManager::Instance()) camera->OnInGameCameraSetting();
  // OpenResultPopup switches this panel off again.
  if (engine::GameObject* blocker = BlockPanel.Get()) blocker->SetActive(true);
}

// The way back to the title after a declined offer, a finished multiplier payout, or a reward tap
// that cannot go on. Progress is saved before OnGameInitialize sets the game up again.
void UIManager::OnGoTitleFromResult() {
  if (GameManager* game = GameManager::Instance()) {
    game->PlayerDataSave();
    game->OnGameInitialize();
  }
  // From here on a late claim or ad callback finds no stage that matches and does nothing.
  resultStage_ = ResultStage::Closed;
  if (CameraManager* camera = CameraManager::Instance()) camera->TitleCameraSetting(false);
  FireTrigger(kTriggerTitleFromResult);
}

void UIManager::OnBoosterInit() {
  BoosterUseSwitch = false;
  SetInteractable(BoosterBtn, false);
  // The recovery count starts at its goal, so the booster is ready at once: the first Update of
  // the race finds the button locked and the time reached, unlocks it and plays the effect.
  // Starting at 0 would make the racer wait a whole recovery first.
  BoosterAccumTime = BoosterRow().RECOVORY_TIME;
  SetRacerBoosterEffect(false);
  StopEffect(BoosterEffect);
  BoosterSound(false);
}

void UIManager::OnBoosterStart() {
  // From here BoosterAccumTime counts down the time left in use; outside of use it counts up the
  // time recovered. Update picks the direction by BoosterUseSwitch, so counter and switch must
  // change together.
  BoosterAccumTime = BoosterRow().USING_TIME;
  BoosterUseSwitch = true;
  SetInteractable(BoosterBtn, false);
  StopEffect(BoosterEffect);
  // Has to follow the switch above, because the racer learns from BoosterUseSwitch that the
  // booster is on. OnBoosterEnd keeps the same order for dropping it.
  RefreshRacerSpeed();
  SetRacerBoosterEffect(true);
  if (GameManager* game = GameManager::Instance()) game->Vibrate(100);
  BoosterSound(true);
}

void UIManager::OnBoosterEnd() {
  BoosterUseSwitch = false;
  SetInteractable(BoosterBtn, false);
  StopEffect(BoosterEffect);
  // Recovery starts from an empty gauge. This also drops the overshoot of the last frame: 0.01 s
  // left minus a 0.02 s frame would otherwise start recovery at -0.01.
  BoosterAccumTime = 0.0f;
  RefreshRacerSpeed();
  SetRacerBoosterEffect(false);
  BoosterSound(false);
}

void UIManager::Update() {
  // Outside a race the booster neither drains nor recovers.
  if (!IsInGameState) return;
  const float dt = engine::Time::DeltaTime();
  const Table_Ability_Booster row = BoosterRow();
  if (BoosterUseSwitch) {
    BoosterAccumTime -= dt;
    // With USING_TIME 4 and 1 s left the gauge stands at 0.25. A row without a using time shows an
    // empty gauge instead of dividing by zero, and the booster ends on this same frame.
    SetSliderValue(Booster_Slider, row.USING_TIME > 0.0f ? BoosterAccumTime / row.USING_TIME : 0.0f);
    if (BoosterAccumTime <= 0.0f) OnBoosterEnd();
    // Recovery begins with the next frame, so the frame that ends the booster is not counted
    // twice.
    return;
  }
  BoosterAccumTime += dt;
  // The count is not stopped at RECOVORY_TIME, so the ratio passes 1 while a ready booster waits:
  // 12 s against a recovery of 10 gives 1.2. Without a recovery time the gauge reads full.
  SetSliderValue(Booster_Slider, row.RECOVORY_TIME > 0.0f ? BoosterAccumTime / row.RECOVORY_TIME : 1.0f);
  engine::Button* button = BoosterBtn.Get();
  // The test for a locked button lets this happen once per recovery. Without it the effect would
  // be started again on every frame that the booster stays ready.
  if (button && !button->Interactable() && BoosterAccumTime >= row.RECOVORY_TIME) {
    button->SetInteractable(true);
    PlayEffect(BoosterEffect);
  }
}

// Works out the player's place from the three progress sliders; a missing slider counts as 0.
void UIManager::CalculateRank() {
  const auto value = [](const engine::Handle<engine::Slider>& slider) {
    const engine::Slider* s = slider.Get();
    return s ? s->Value() : 0.0f;
  };
  const float player = value(PlayerRankSlider);
  const float ai1 = value(AI1_RankSlider);
  const float ai2 = value(AI2_RankSlider);
  // Second place is the starting answer, and only a strict lead over both rivals or a strict lag
  // behind both changes it. Ties therefore read "2": 0.5 against 0.5 and 0.3 is not a lead over
  // both.
  const char* place = "2";
  if (player > ai1 && player > ai2) place = "1";
  else if (player < ai1 && player < ai2) place = "3";
  SetText(PlayerRankText, place);
}

// Freezes the race by the time scale. Both ways out of pause, Continue and Home, have to put back
// what is changed here: the scale, the effect's object and the pause buttons.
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
  // An unlocked button means the booster is ready, the one state in which this effect plays. While
  // recovering or in use it must stay stopped, even though its object has just been switched on.
  if (button && button->Interactable()) PlayEffect(BoosterEffect);
  else StopEffect(BoosterEffect);
  SetPauseButtonsInteractable(false);
  if (SoundManager* sound = SoundManager::Instance()) sound->OnPausePlayAudio();
}

void UIManager::OnClickPause_Home() {
  // Must be restored before leaving, or the title would take over a time scale of 0.
  engine::Time::SetTimeScale(1.0f);
  if (GameManager* game = GameManager::Instance()) {
    // The running race is stopped first; only then is progress saved and the game set up for the
    // title.
    game->OnGameStopAndInit();
    game->PlayerDataSave();
    game->OnGameInitialize();
  }
  if (CameraManager* camera = CameraManager::Instance()) camera->TitleCameraSetting(false);
  FireTrigger(kTriggerTitleFromInGame);
  // Pause switched the object off, and OnBoosterInit only stops playback, so without this line the
  // effect would stay invisible in the next race.
  SetEffectObjectActive(BoosterEffect, true);
  SetPauseButtonsInteractable(false);
}

void UIManager::OnClickSettingOpen() {
  if (engine::GameObject* panel = SettingPanel.Get()) panel->SetActive(true);
  engine::Transform* frame = Setting_PopupFrame.Get();
  if (!frame) return;
  // A close still running would hide the panel just opened.
  engine::TweenRunner::Current().KillTweensOf(frame);
  // Starts from nothing on each opening, whatever size an interrupted tween left behind. The
  // OutBack ease then swings a little past 1 before it settles.
  frame->SetLocalScale(engine::Vector3(0.0f));
  engine::DOScale(*frame, 1.0f, kSettingPopupTime).SetEase(engine::Ease::OutBack);
}

void UIManager::OnClikcSettingClose() {
  engine::Transform* frame = Setting_PopupFrame.Get();
  // Without a frame there is no tween and so no OnComplete to hide the panel; it is hidden right
  // away.
  if (!frame) {
    if (engine::GameObject* panel = SettingPanel.Get()) panel->SetActive(false);
    return;
  }
  // An opening tween still running would pull the scale the other way.
  engine::TweenRunner::Current().KillTweensOf(frame);
  // The tween lives with the frame, which may outlive this manager.
  const engine::Handle<UIManager> self(this);
  // The panel is switched off only when the frame has shrunk to 0; doing it sooner would cut the
  // animation short.
  engine::DOScale(*frame, 0.0f, kSettingPopupTime).SetEase(engine::Ease::InBack).OnComplete([self] {
    if (UIManager* ui = self.Get())
      if (engine::GameObject* panel = ui->SettingPanel.Get()) panel->SetActive(false);
  });
}

// Pause and settings each have a vibration icon, and both are set here so that they cannot
// disagree. Without a GameManager the setting reads as off.
void UIManager::Setting_Vibrate_UI() {
  const GameManager* game = GameManager::Instance();
  const std::string& sprite = game && game->VibrationState ? Sprite_VibrateOn : Sprite_VibrateOff;
  SetSprite(Pause_VibrateImage, sprite);
  SetSprite(Setting_VibrateImage, sprite);
}

// The same for the two sound icons, with SoundManager holding the state.
void UIManager::Setting_Sound_UI() {
  const SoundManager* sound = SoundManager::Instance();
  const std::string& sprite = sound && sound->SoundState ? Sprite_SoundOn : Sprite_SoundOff;
  SetSprite(Pause_SoundIcon, sprite);
  SetSprite(Setting_SoundIcon, sprite);
}

// Puts the ability panel into its starting state, with the booster tab selected. Unlike
// OnClickAbilityTab it sets the tab sizes at once.
void UIManager::OnTitleUISetting() {
  Selected_AbilityType = AbilityType::BOOSTER;
  AbilitySliderUpdate();
  AbilityContents_Update();
  auto& tweens = engine::Engine::Current().Get<engine::TweenRunner>();
  if (engine::GameObject* booster = BoosterBtnObj.Get()) {
    // The kill comes before the scale is set, because a tab tween still running would write over
    // the new size.
    tweens.KillTweensOf(&booster->GetTransform(), true);
    booster->GetTransform().SetLocalScale(engine::Vector3(kTitleSelectedTabScale));
  }
  if (engine::GameObject* transform = TransformBtnObj.Get()) {
    tweens.KillTweensOf(&transform->GetTransform(), true);
    transform->GetTransform().SetLocalScale(engine::Vector3(kTitleOtherTabScale));
  }
}

// ---------------------------------------------------------------------------------------------
// Result screen

namespace {

GameManager* Game() { return GameManager::Instance(); }

void SetButtonShown(const engine::Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.Get()) b->GetGameObject().SetActive(shown);
}

void SaveProgress() {
  if (GameManager* game = Game()) game->PlayerDataSave();
}

// reward x multiplier within int, a multiplier below 1 counting as 1.
int64_t MultipliedReward(int reward, int multiplier) {
  // The product is taken in 64 bits, since int may not hold it: 1,000,000,000 x 3 is beyond
  // 2,147,483,647. A negative reward counts as 0.
  return static_cast<int64_t>(std::max(reward, 0)) * std::max(multiplier, 1);
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

std::string GoldCaption(int64_t amount) {
  // GetCommaText takes an int, so a larger amount is limited rather than wrapped into a wrong or
  // negative number. Only the caption is affected; the reward path hands AddGold the full 64-bit
  // payout.
  return "+" + UIManager::GetCommaText(ClampToInt(amount)) + " GOLD";
}

}  // namespace

// Opens the result screen after a race. The elements are kept from one result to the next, so what
// the last payout hid, shrank or locked is put back here.
void UIManager::OpenResultPopup(bool isClear) {
  SetActive(BlockPanel, false);
  // Stops Update's booster clock for as long as the result shows.
  IsInGameState = false;
  FireTrigger(kTriggerResultFromInGame);
  engine::Text* title = Result_TitleText.Get();
  engine::Shadow* shadow = Result_TitleTextShadow.Get();
  if (title) title->text = isClear ? kVictoryText : kFailText;
  if (title) title->color = isClear ? kVictoryColor : RedColor();
  if (shadow) shadow->effectColor = isClear ? kVictoryShadowColor : kFailShadowColor;
  if (isClear) {
    // The last win left the box shrunk to 0, so it needs its upright pose and full size back
    // before it is shown.
    if (engine::GameObject* box = ClearGiftBox.Get()) {
      box->GetTransform().SetEulerAngles(engine::Vector3(0.0f));
      box->GetTransform().SetLocalScale(engine::Vector3(1.0f));
    }
    PlaySfx(SoundType::CROWD_VICTROY);
  } else {
    PlaySfx(SoundType::CROWD_FAIL);
  }
  // After a win the amount stays hidden until the gift box has opened; after a loss there is no
  // box and it shows at once.
  if (engine::Text* gold = Result_GoldText.Get()) gold->GetGameObject().SetActive(!isClear);
  SetActive(ClearGiftBox, isClear);
  // Cleared first, so that a failed lookup leaves 0 and not the reward of the previous race.
  // ClaimReward then skips the coins and goes on to the offer.
  RewardGold = 0;
  try {
    if (const TableManager* tables = TableManager::Instance()) RewardGold = tables->GetResultReward();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UIManager: no result reward: ") + e.what());
  }
  if (engine::Transform* icon = TopGoldIcon.Get())
    engine::DOScale(*icon, 1.0f, kResultPopTime).SetEase(engine::Ease::OutBack);
  // ClaimCallback hid this button and OnClickClaimButton locked it during the previous result, so
  // both are undone.
  SetButtonShown(Result_ClaimButton, true);
  SetInteractable(Result_ClaimButton, true);
  SetActive(Result_RewardPanel, false);
  SetText(Result_GoldText, GetCommaText(RewardGold) + " GOLD");
  // From here OnClickClaimButton accepts a tap.
  resultStage_ = ResultStage::Opened;
}

void UIManager::OnClickClaimButton() {
  // The first tap moves the stage on, so a second one cannot credit the reward again.
  if (resultStage_ != ResultStage::Opened) return;
  resultStage_ = ResultStage::Claiming;
  SetInteractable(Result_ClaimButton, false);
  GameManager* game = Game();
  // Taken before AddGold, because the coin animation counts the label up from the old total.
  claimStartGold_ = game ? game->Player_Gold : 0;
  // Credited and saved before the interstitial: an app killed while the ad shows keeps it.
  if (game) {
    game->AddGold(RewardGold);
    game->PlayerDataSave();
  }
  NuvixLab::NuvixInterstitialAdsController* pacing = NuvixLab::NuvixInterstitialAdsController::Instance();
  const bool interstitial = pacing && pacing->IsInterstitialAds();
  // With no interstitial due, or no GameManager to show one, there is no callback to wait for and
  // the claim goes on directly.
  if (!game || !interstitial) {
    ClaimReward();
    return;
  }
  const engine::Handle<UIManager> self(this);
  const auto claim = [self] {
    if (UIManager* ui = self.Get()) ui->ClaimReward();
  };
  // Success and failure run the same step: the gold is already credited, so the ad's outcome
  // changes nothing. The handle covers a callback that arrives after this manager is gone.
  game->AD_CALLBACK_SUCCESS = claim;
  game->AD_CALLBACK_FAIL = claim;
  game->OnInterstitialAd();
}

void UIManager::ClaimReward() {
  // Once per claim, whichever way the interstitial came back.
  if (resultStage_ != ResultStage::Claiming) return;
  // Nothing to animate, so the offer opens straight away.
  if (RewardGold <= 0) {
    ClaimCallback();
    return;
  }
  engine::GameObject* box = ClearGiftBox.Get();
  // OpenResultPopup shows the box only for a win, so an active box means it has to be opened
  // before the coins fly.
  if (box && box->ActiveSelf()) {
    OpenGiftBoxThenPay();
    return;
  }
  PayBaseReward();
}

// Shakes the box, shrinks it away, pops up the amount and then pays. ClearGiftBox must be set,
// which ClaimReward has tested just before.
void UIManager::OpenGiftBoxThenPay() {
  engine::Transform& box = ClearGiftBox->GetTransform();
  engine::DOShakeRotation(box, 1.0f, engine::Vector3(0.0f, 0.0f, 20.0f), 10, 90.0f, true).SetEase(engine::Ease::InBack);
  const engine::Handle<UIManager> self(this);
  // This shake carries the sequence on when it ends. It lasts 0.9 s and the rotation shake 1.0 s,
  // so the kill in its callback also cuts the rotation short before the box is set upright.
  engine::DOShakeScale(box, 0.9f, engine::Vector3(0.5f, 0.5f, 0.0f), 10, 90.0f, true)
      .SetEase(engine::Ease::InBack)
      .OnComplete([self] {
        UIManager* ui = self.Get();
        if (!ui) return;
        if (engine::GameObject* gift = ui->ClearGiftBox.Get()) {
          engine::Transform& t = gift->GetTransform();
          engine::TweenRunner::Current().KillTweensOf(&t);
          t.SetEulerAngles(engine::Vector3(0.0f));
          t.SetLocalScale(engine::Vector3(1.0f));
          // The shrink ends long after this callback has returned, so it gets a handle of its own
          // instead of the raw pointer.
          const engine::Handle<engine::GameObject> giftHandle(gift);
          engine::DOScale(t, 0.0f, kResultPopTime).OnComplete([giftHandle] {
            if (engine::GameObject* g = giftHandle.Get()) g->SetActive(false);
          });
        }
        if (engine::Text* gold = ui->Result_GoldText.Get()) {
          engine::Transform& t = gold->GetTransform();
          // Scaled to 0 before it is switched on, or the text could flash up at full size first.
          t.SetLocalScale(engine::Vector3(0.0f));
          gold->GetGameObject().SetActive(true);
          engine::DOScale(t, 1.0f, kResultPopTime).SetEase(engine::Ease::OutBack);
        }
        // Stands outside both tests above: the payout goes on even if the box or the text is gone.
        ui->PayBaseReward();
      });
}

// Credits nothing, because OnClickClaimButton has already done so. It only plays the coins that
// count the label up.
void UIManager::PayBaseReward() {
  SetText(AnimationText, GoldCaption(RewardGold));
  NuvixLab::GoldEffectController* coins = GoldEffectMng.Get();
  engine::Transform* icon = TopGoldIcon.Get();
  // Without the coins there is no end callback, so the next step is called here; otherwise the
  // screen would stay in Claiming.
  if (!coins || !icon) {
    ClaimCallback();
    return;
  }
  const engine::Handle<UIManager> self(this);
  // The count gets the old total and the gain: with 1,200 gold before a reward of 300 it is handed
  // 1200 and 300.
  coins->GoldExpandStart(icon->Position(), TopGoldText, claimStartGold_, RewardGold, [self] {
    if (UIManager* ui = self.Get()) ui->ClaimCallback();
  });
}

void UIManager::ClaimCallback() {
  // A second report of the coins' end cannot open the offer again.
  if (resultStage_ != ResultStage::Claiming) return;
  resultStage_ = ResultStage::Offering;
  SetButtonShown(Result_ClaimButton, false);
  // Both offer buttons were locked by the choice made on the previous result screen.
  SetInteractable(Result_NoThaksBtn, true);
  SetInteractable(Roulette_RewardBtn, true);
  SetActive(Result_RewardPanel, true);
  StartRoulette();
  // The base reward was credited at the tap; the label shows the total the coins counted to.
  if (const GameManager* game = Game()) SetText(TopGoldText, GetCommaText(game->Player_Gold));
}

void UIManager::ShowRouletteSplit(int multiplier, const engine::Color& color) {
  // A multiplier below 1 is shown as x1, the same floor that the payout uses.
  SetText(Roulette_Btn_Text, fmt::format("REWARD x{0}", std::max(multiplier, 1)));
  if (engine::Image* image = Roulette_RewardImage.Get()) image->color = color;
}

void UIManager::StartRoulette() {
  NuvixLab::NuvixTweenRoulette* roulette = RouletteController.Get();
  // Without a wheel the offer stands at x1, which is also what OnClickADReward falls back to.
  if (!roulette) {
    ShowRouletteSplit(1, engine::Color::White());
    return;
  }
  const engine::Handle<UIManager> self(this);
  roulette->RunRoulette([self](int multiplier, engine::Color color) {
    if (UIManager* ui = self.Get()) ui->ShowRouletteSplit(multiplier, color);
  });
  // From the start the caption says what a tap would pay.
  const NuvixLab::RouletteSplitInfo now = roulette->GetCurrRouletteSplit(false);
  ShowRouletteSplit(now.MultipleValue, now.SplitColor);
}

// Offers a video for the multiplied reward. The payout comes on top of the base reward already
// credited: a reward of 300 at x3 adds 900, for 1,200 in all.
void UIManager::OnClickADReward() {
  if (resultStage_ != ResultStage::Offering) return;
  resultStage_ = ResultStage::WaitingForAd;
  SetInteractable(Result_NoThaksBtn, false);
  SetInteractable(Roulette_RewardBtn, false);
  NuvixLab::NuvixTweenRoulette* roulette = RouletteController.Get();
  // Fixed at the tap and captured by the callback as a ready amount, so the wheel cannot change
  // the payout while the video runs.
  const int multiplier = std::max(roulette ? roulette->GetCurrRouletteSplit(true).MultipleValue : 1, 1);
  const int64_t payout = MultipliedReward(RewardGold, multiplier);
  SetText(AnimationText, GoldCaption(payout));
  GameManager* game = Game();
  if (!game) {
    OnGoTitleFromResult();
    return;
  }
  const engine::Handle<UIManager> self(this);
  game->AD_CALLBACK_SUCCESS = [self, payout] {
    UIManager* ui = self.Get();
    // Leaving WaitingForAd right after this test makes the answer count once: a repeated success
    // or a late failure is ignored.
    if (!ui || ui->resultStage_ != ResultStage::WaitingForAd) return;
    ui->resultStage_ = ResultStage::PayingMultiplier;
    GameManager* flow = Game();
    if (ui->RewardGold <= 0 || !flow) {
      ui->OnGoTitleFromResult();
      return;
    }
    // Read before AddGold, as the starting point of the count.
    const int before = flow->Player_Gold;
    // Credited and saved as soon as the video has paid, before any show.
    flow->AddGold(payout);
    flow->PlayerDataSave();
    NuvixLab::GoldEffectController* coins = ui->GoldEffectMng.Get();
    engine::Transform* icon = ui->TopGoldIcon.Get();
    if (!coins || !icon) {
      ui->OnGoTitleFromResult();
      return;
    }
    // Passes the actual gain and not the payout, so the label ends on the balance that GameManager
    // really holds.
    coins->GoldExpandStart(icon->Position(), ui->TopGoldText, before, flow->Player_Gold - before, [self] {
      if (UIManager* u = self.Get()) u->OnGoTitleFromResult();
    });
  };
  game->AD_CALLBACK_FAIL = [self] {
    UIManager* ui = self.Get();
    if (!ui || ui->resultStage_ != ResultStage::WaitingForAd) return;
    // A failed video costs only the attempt: the offer opens again, and the restarted wheel lets
    // the next tap take a new multiplier.
    ui->resultStage_ = ResultStage::Offering;
    SetInteractable(ui->Result_NoThaksBtn, true);
    SetInteractable(ui->Roulette_RewardBtn, true);
    ui->StartRoulette();
  };
  game->OnRewardedAd();
}

// Declining gives up only the multiplied reward; the base reward was saved at the claim.
void UIManager::OnClickNoThanksBtn() {
  if (resultStage_ != ResultStage::Offering) return;
  SetInteractable(Result_NoThaksBtn, false);
  SetInteractable(Roulette_RewardBtn, false);
  OnGoTitleFromResult();
}

void UIManager::OnClickEventStartBtn() {
  NuvixLab::GoldEffectController* coins = GoldEffectMng.Get();
  engine::Transform* icon = TopGoldIcon.Get();
  // Plays the coin flight alone: the label is handed 0 and 500, Player_Gold stays as it is, and no
  // step follows.
  if (coins && icon) coins->GoldExpandStart(icon->Position(), TopGoldText, 0, 500, nullptr);
}

void UIManager::OnClickSingleCoinEvent() {
  PlayerController* player = Player();
  if (!player) return;
  player->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
  // Without this the racer would carry its old speed on from the new position.
  if (engine::Rigidbody* body = player->PlayerRigid.Get()) body->SetVelocity(engine::Vector3(0.0f));
}

// ---------------------------------------------------------------------------------------------
// Ability upgrade panel

namespace {

// One view of the two ability tables, so that the code below need not know their row types. With a
// count of 0 the two functions are empty and must not be called.
struct AbilityRows {
  std::size_t count = 0;
  // Progress value and price of row i.
  std::function<float(std::size_t)> value;
  std::function<int(std::size_t)> price;
};

AbilityRows RowsOf(AbilityType type) {
  AbilityRows rows;
  const TableManager* tables = TableManager::Instance();
  if (!tables) return rows;
  if (type == AbilityType::BOOSTER) {
    const auto list = tables->Ability_Booster_List;
    if (!list) return rows;
    rows.count = list->size();
    // The lambdas hold their own copy of the list pointer, because they are called after RowsOf
    // has returned.
    rows.value = [list](std::size_t i) { return (*list)[i].PLUS_POWER; };
    rows.price = [list](std::size_t i) { return (*list)[i].PRICE; };
  } else {
    const auto list = tables->Ability_CoolTime_List;
    if (!list) return rows;
    rows.count = list->size();
    rows.value = [list](std::size_t i) { return (*list)[i].COOLTIME; };
    rows.price = [list](std::size_t i) { return (*list)[i].PRICE; };
  }
  return rows;
}

// Points straight at GameManager's field, which lets ApplyUpgrade raise the level through it. Null
// without a GameManager.
int32_t* LevelOf(AbilityType type) {
  GameManager* game = Game();
  if (!game) return nullptr;
  return type == AbilityType::BOOSTER ? &game->Player_BoosterLevel : &game->Player_CoolTime_Level;
}

// The row of a level, kept within the table.
std::size_t RowOf(int level, std::size_t count) {
  // Levels count from 1 and rows from 0. In a table of 5, level 1 gives row 0, and levels 0 and 9
  // are held at rows 0 and 4. The count must be at least 1, since clamp needs its upper limit not
  // below 0; callers test that first.
  return static_cast<std::size_t>(std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, static_cast<int64_t>(count) - 1));
}

// The rate as the float arithmetic gives it, and the same in double for the percentage.
double RawRate(AbilityType type, const AbilityRows& rows, std::size_t cur, bool precise) {
  const std::size_t last = rows.count - 1;
  if (precise) {
    const double first = rows.value(0), end = rows.value(last), now = rows.value(cur);
    // Booster power is measured upwards from the first row and cool-time downwards, so progress is
    // positive for both. A cool-time going from 5 to 3 that now stands at 4.5 gives (5 - 4.5) / (5
    // - 3) = 0.25.
    const double span = type == AbilityType::BOOSTER ? end - first : first - end;
    // If the first and last rows are equal there is no distance to divide by; then only the last
    // row counts as complete.
    if (span == 0.0) return cur == last ? 1.0 : 0.0;
    return (type == AbilityType::BOOSTER ? now - first : first - now) / span;
  }
  const float first = rows.value(0), end = rows.value(last), now = rows.value(cur);
  const float span = type == AbilityType::BOOSTER ? end - first : first - end;
  if (span == 0.0f) return cur == last ? 1.0 : 0.0;
  return (type == AbilityType::BOOSTER ? now - first : first - now) / span;
}

}  // namespace

UIManager::AbilityState UIManager::GetAbilityState(AbilityType type) const {
  AbilityState state;
  const AbilityRows rows = RowsOf(type);
  const int32_t* level = LevelOf(type);
  state.levels = static_cast<int>(rows.count);
  state.level = level ? *level : 1;
  // The row of the current level holds the price of leaving it: at level 2, row 1 has the cost of
  // reaching level 3. At the maximum the price keeps its default.
  if (rows.count > 0 && !state.AtMax()) state.price = rows.price(RowOf(state.level, rows.count));
  return state;
}

float UIManager::GetAbilityRate(AbilityType type) const {
  const AbilityRows rows = RowsOf(type);
  const int32_t* level = LevelOf(type);
  // A single row has no progress to show, and without a level there is no row to look up.
  if (rows.count < 2 || !level) return 0.0f;
  const float r = static_cast<float>(RawRate(type, rows, RowOf(*level, rows.count), false));
  // From 0.99 the bar counts as full, and GetAbilityPercent then reads 100, so bar and number
  // reach the end together.
  return r >= 0.99f ? 1.0f : r;
}

int UIManager::GetAbilityPercent(AbilityType type) const {
  const float rate = GetAbilityRate(type);
  if (rate >= 1.0f) return 100;
  const AbilityRows rows = RowsOf(type);
  const int32_t* level = LevelOf(type);
  if (rows.count < 2 || !level) return 0;
  // The table's own ratio: a value such as 4.4 is not exact in float, and its tiny excess must
  // not lift 5 % to 6 % through the ceiling.
  const double percent = RawRate(type, rows, RowOf(*level, rows.count), true) * 100.0;
  // Rounds up, with 0.001 taken off first as slack: 5.0000001 stays 5, while 5.2 becomes 6. At the
  // first row, ceil(-0.001) still gives 0.
  return static_cast<int>(std::ceil(percent - 1e-3));
}

// Rewrites the panel for the selected tab from the current level and gold. It hides the ad button
// in both cases, so ApplyUpgrade has to make its ad offer after calling this.
void UIManager::AbilityContents_Update() {
  const AbilityType type = Selected_AbilityType;
  const AbilityState state = GetAbilityState(type);
  SetSprite(Image_AbilityBG, type == AbilityType::BOOSTER ? Sprite_BoosterBG : Sprite_TransformBG);
  const int percent = GetAbilityPercent(type);
  SetText(Text_AbilityContent, type == AbilityType::BOOSTER ? fmt::format("Increase Booster +{0}%", percent)
                                                            : fmt::format("Decrease Transform\nCool-Time +{0}%", percent));
  const GameManager* game = Game();
  const int gold = game ? game->Player_Gold : 0;
  if (!state.AtMax()) {
    SetText(Text_AbilityLevel, fmt::format("Level : {0}", state.level));
    SetText(ButtonText_AD_UpgradeGold, GetCommaText(state.price));
    SetText(ButtonText_UpgradeGold, GetCommaText(state.price));
    SetInteractable(Button_AD_Upgrade, true);
    SetButtonShown(Button_Normal_Upgrade, true);
    SetButtonShown(Button_AD_Upgrade, false);
    SetText(TopGoldText, GetCommaText(gold));
    // The same test colours the price and unlocks the button, so a red price goes with a button
    // that cannot be pressed.
    const bool affordable = gold >= state.price;
    if (engine::Text* price = ButtonText_UpgradeGold.Get()) price->color = affordable ? engine::Color::White() : RedColor();
    SetInteractable(Button_Normal_Upgrade, affordable);
    return;
  }
  SetText(Text_AbilityLevel, "Level : MAX");
  SetText(ButtonText_UpgradeGold, "MAX");
  if (engine::Text* price = ButtonText_UpgradeGold.Get()) price->color = RedColor();
  SetInteractable(Button_Normal_Upgrade, false);
  SetInteractable(Button_AD_Upgrade, false);
  // At the maximum the normal button stays visible but locked, as the place where "MAX" is shown.
  SetButtonShown(Button_Normal_Upgrade, true);
  SetButtonShown(Button_AD_Upgrade, false);
}

void UIManager::AbilitySliderUpdate() {
  const auto animate = [this](const engine::Handle<engine::Slider>& handle, AbilityType type,
                              const engine::Handle<engine::ParticleSystem>& sparkle) {
    engine::Slider* slider = handle.Get();
    if (!slider) return;
    // A second upgrade may come while the bar still moves; two tweens on one slider would fight
    // over its value.
    engine::TweenRunner::Current().KillTweensOf(slider);
    const float target = GetAbilityRate(type);
    engine::Tween tween = engine::DOValue(*slider, target, kAbilitySliderTime).SetEase(engine::Ease::OutBack);
    // The sparkle is only for a bar that really moves, by more than 0.005. Going from 0.25 to 0.5
    // plays it, while a refresh without a new level does not.
    if (std::abs(target - slider->Value()) > 0.005f)
      tween.OnComplete([sparkle] {
        if (engine::ParticleSystem* effect = sparkle.Get()) {
          effect->Stop(true);
          effect->Play(true);
        }
      });
  };
  animate(Slider_Booster, AbilityType::BOOSTER, Effect_BoosterSlider);
  animate(Slider_Transform, AbilityType::COOL_TIME, Effect_TransformSlider);
}

void UIManager::OnClickAbilityTab(int type) {
  // Values other than COOL_TIME select the booster, so the member always holds one of the two
  // tabs.
  Selected_AbilityType = type == static_cast<int>(AbilityType::COOL_TIME) ? AbilityType::COOL_TIME : AbilityType::BOOSTER;
  AbilityContents_Update();
  auto& tweens = engine::TweenRunner::Current();
  engine::GameObject* booster = BoosterBtnObj.Get();
  engine::GameObject* coolTime = TransformBtnObj.Get();
  if (booster) tweens.KillTweensOf(&booster->GetTransform(), true);
  if (coolTime) tweens.KillTweensOf(&coolTime->GetTransform(), true);
  const auto scaleTo = [](engine::GameObject* tab, float scale, engine::Ease ease) {
    if (!tab) return;
    const engine::Handle<engine::GameObject> handle(tab);
    // Ends on the exact target size, whatever the easing left on its last step.
    engine::DOScale(tab->GetTransform(), scale, kTabTweenTime).SetEase(ease).OnComplete([handle, scale] {
      if (engine::GameObject* t = handle.Get()) t->GetTransform().SetLocalScale(engine::Vector3(scale));
    });
  };
  const bool boosterSelected = Selected_AbilityType == AbilityType::BOOSTER;
  scaleTo(boosterSelected ? booster : coolTime, kTitleSelectedTabScale, engine::Ease::OutBack);
  scaleTo(boosterSelected ? coolTime : booster, kTitleOtherTabScale, engine::Ease::InBack);
}

void UIManager::SetUpgradeButtonsInteractable(bool interactable) {
  SetInteractable(Button_Normal_Upgrade, interactable);
  SetInteractable(Button_AD_Upgrade, interactable);
}

void UIManager::OnClick_Upgrade(bool isAD_Upgrade) {
  // Locks both buttons so that a second tap cannot start another upgrade. ApplyUpgrade unlocks
  // them through its refresh, and a failed video through its own callback.
  SetUpgradeButtonsInteractable(false);
  if (!isAD_Upgrade) {
    Ability_Upgrade_Callback(true);
    return;
  }
  GameManager* game = Game();
  if (!game) return;
  // The ability of the tab open now, whatever tab is open when the video returns.
  const AbilityType type = Selected_AbilityType;
  const engine::Handle<UIManager> self(this);
  game->AD_CALLBACK_SUCCESS = [self, type] {
    // The video is the payment, so no gold is charged and no further ad is offered straight
    // afterwards.
    if (UIManager* ui = self.Get()) ui->ApplyUpgrade(type, false, false);
  };
  game->AD_CALLBACK_FAIL = [self] {
    if (UIManager* ui = self.Get()) ui->SetUpgradeButtonsInteractable(true);
  };
  game->OnRewardedAd();
}

void UIManager::Ability_Upgrade_Callback(bool isCheckAd) { ApplyUpgrade(Selected_AbilityType, true, isCheckAd); }

// Buys one level and returns whether it did. With charge false the gold is left alone; isCheckAd
// allows the ad offer for the level after this one.
bool UIManager::ApplyUpgrade(AbilityType type, bool charge, bool isCheckAd) {
  GameManager* game = Game();
  int32_t* level = LevelOf(type);
  const AbilityState state = GetAbilityState(type);
  // Checked again here, not only by the buttons: a level past the table or gold below zero
  // can never be bought.
  if (!game || !level || state.levels == 0 || state.AtMax() || (charge && !game->SpendGold(state.price))) {
    AbilityContents_Update();
    return false;
  }
  *level += 1;
  // Both refreshes read the level again, so they have to follow its increase.
  AbilitySliderUpdate();
  AbilityContents_Update();
  PlaySfx(SoundType::POSITIVE);
  const AbilityState now = GetAbilityState(type);
  // At the maximum there is no next level to offer, and the refresh above has already set the
  // buttons.
  if (now.AtMax()) {
    game->PlayerDataSave();
    return true;
  }
  // The ad offer is about the ability just bought, shown only while its tab is the one in view.
  if (isCheckAd && type == Selected_AbilityType && game->Player_Gold < now.price) {
    SetInteractable(Button_AD_Upgrade, true);
    SetButtonShown(Button_Normal_Upgrade, false);
    SetButtonShown(Button_AD_Upgrade, true);
  } else {
    SetButtonShown(Button_Normal_Upgrade, true);
    SetButtonShown(Button_AD_Upgrade, false);
  }
  game->PlayerDataSave();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Developer cheat panel

namespace {

// The number of stages, or 0 without a table; callers keep the last index from falling to -1.
int StageCount() {
  const TableManager* tables = TableManager::Instance();
  return tables && tables->Map_Wave_List ? static_cast<int>(tables->Map_Wave_List->size()) : 0;
}

}  // namespace

void UIManager::RefreshCheatTexts() {
  SetText(CHEAT_StageText, fmt::format("STAGE : {0}", CHEAT_WAVE + 1));
  const GameManager* game = Game();
  SetText(CHEAT_AD_StateText, game && game->AD_SkipMode ? kCheatSkipAdsText : kCheatWatchAdsText);
}

void UIManager::CHEAT_PanelOpen() {
  if (!CheatPanelEnabled) {
    engine::Log::Info("UIManager: the developer panel is only in development builds or with --dev");
    return;
  }
  SetActive(CHEAT_Panel, true);
  const GameManager* game = Game();
  // CHEAT_WAVE is only the stage being picked. WaveNumber follows when CHEAT_Stage_Save accepts
  // it.
  CHEAT_WAVE = game ? game->WaveNumber : 0;
  RefreshCheatTexts();
}

void UIManager::CHEAT_GetGold() {
  if (!CheatPanelEnabled) return;
  GameManager* game = Game();
  if (!game) return;
  // Not saved at this point; closing the panel does that.
  game->AddGold(kCheatGold);
  SetText(TopGoldText, GetCommaText(game->Player_Gold));
}

void UIManager::CHEAT_LeftStage(int count) {
  if (!CheatPanelEnabled) return;
  const int64_t wave = static_cast<int64_t>(CHEAT_WAVE) - count;
  // Going below the first stage lands on the last one, however far the step: with 10 stages, both
  // 0 - 1 and 2 - 5 give index 9.
  CHEAT_WAVE = wave < 0 ? std::max(StageCount() - 1, 0) : static_cast<int>(wave);
  RefreshCheatTexts();
}

void UIManager::CHEAT_RightStage(int count) {
  if (!CheatPanelEnabled) return;
  const int64_t wave = static_cast<int64_t>(CHEAT_WAVE) + count;
  // Going past the end lands on the first stage: with 10 stages, 8 + 5 gives index 0. The test for
  // a negative result covers a negative count.
  CHEAT_WAVE = wave >= StageCount() || wave < 0 ? 0 : static_cast<int>(wave);
  RefreshCheatTexts();
}

void UIManager::CHEAT_Stage_Save() {
  if (!CheatPanelEnabled) return;
  GameManager* game = Game();
  // A stage is changed only where none is being raced or paid out: on the title screen.
  const engine::UIStateMachine* screens = UIStateMachine.Get();
  if (game && screens && screens->CurrentState() == "Title") {
    // Held within the table once more, because the picker does not check the stage it was opened
    // with.
    game->WaveNumber = std::clamp(CHEAT_WAVE, 0, std::max(StageCount() - 1, 0));
    game->PlayerDataSave();
    game->OnGameInitialize();
  } else {
    engine::Log::Info("UIManager: the stage can be changed only on the title screen");
  }
  // Closes the panel whether or not the stage was accepted.
  CHEAT_Panel_Close();
}

void UIManager::CHEAT_Panel_Close() {
  SaveProgress();
  SetActive(CHEAT_Panel, false);
}

void UIManager::CHEAT_Cache_Clear() {
  if (!CheatPanelEnabled) return;
  engine::Engine& engine = engine::Engine::Current();
  engine.GetPrefs().DeleteAll();
  engine.GetPrefs().Save();
  // What is held in memory goes too, or the save on quit would write it back.
  if (GameManager* game = Game()) game->ResetProgress();
  engine::MasterChannel& master = engine.Get<engine::AudioMixer>().GetMaster();
  master.SetMuted(false);
  master.SetVolume(1.0f);
  if (NuvixLab::NuvixInterstitialAdsController* pacing = NuvixLab::NuvixInterstitialAdsController::Instance())
    pacing->ForgetCounters();
  // Comes last, when stored and in-memory progress are both cleared.
  engine::Application::Quit();
}

void UIManager::CHEAT_AD_State_Changing() {
  if (!CheatPanelEnabled) return;
  if (GameManager* game = Game()) game->AD_SkipMode = !game->AD_SkipMode;
  RefreshCheatTexts();
}

void UIManager::FireTrigger(const char* trigger) {
  // A lost trigger leaves the old screen showing, so it is logged by name.
  if (engine::UIStateMachine* screens = UIStateMachine.Get()) screens->SetTrigger(trigger);
  else engine::Log::Error(std::string("UIManager: UIStateMachine is not set; trigger \"") + trigger + "\" is lost");
}

void UIManager::SetPauseButtonsInteractable(bool interactable) {
  SetInteractable(Pause_HomeBtn, interactable);
  SetInteractable(Pause_ContinueBtn, interactable);
  SetInteractable(Pause_CloseBtn, interactable);
  SetInteractable(Pause_ClosePanelBtn, interactable);
}

// Points a cloned manager at its own copies of the scene objects. A handle missing from the list
// would still lead to the original's object, so a new handle member has to be added here.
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
        BlockPanel, CHEAT_Panel, CHEAT_StageText, CHEAT_AD_StateText, GoldEffectMng, RouletteController);
}

// Besides the handles, this list takes in plain values and sprite names, which RemapReferences has
// no use for.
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
       IsInGameState, CHEAT_Panel, CHEAT_StageText, CHEAT_AD_StateText, CHEAT_WAVE, GoldEffectMng,
       RouletteController);
}

}  // namespace Korvane
