#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>

#include "data/GameEnums.h"
#include "data/Table_Map_Wave.h"
#include "engine/core/Object.h"
#include "framework/MonoSingleton.h"

namespace engine {
class ParticleSystem;
}

namespace Korvane {

class PlayerController;
class Artificial_Intelligence_Controller;

// The spine of the game: the player's progress (stored in the preferences), the flow of each
// stage (build, ready, start, clear, abandon) and the one entry point for showing an ad.
//
// Asking for an ad: set AD_CALLBACK_SUCCESS and/or AD_CALLBACK_FAIL, then call OnInterstitialAd()
// or OnRewardedAd(). Exactly one of the two runs, once: at once when ads are skipped or none is
// ready, otherwise when the ad wrapper reports the outcome of that same kind of ad:
// - interstitial: closed = success; failed to display or to load = failure;
// - rewarded video: closed after the network granted the reward = success; closed without the
//   reward, failed to display or to load = failure;
// - once the ad is on screen, only its own close or display failure settles the request: a load
//   failing meanwhile is about the next ad (and settling there would let the next request take
//   this video's close and reward for its own);
// - banner: success as soon as it has been shown.
// "Loaded" events only say an ad is ready and settle nothing. A request made while another is
// pending replaces it (the first one's callbacks were overwritten and never run). Both fields are
// emptied before the callback runs, so a callback may itself make the next request.
class GameManager : public MonoSingleton<GameManager> {
 public:
  static constexpr const char* kWaveNumberKey = "WaveNumber";
  static constexpr const char* kBoosterLevelKey = "Player_BoosterLevel";
  static constexpr const char* kCoolTimeLevelKey = "Player_CoolTime_Level";
  static constexpr const char* kGoldKey = "Player_Gold";
  static constexpr const char* kVibrationStateKey = "VibrationState";
  static constexpr const char* kAdCallFailedLog = "광고 호출 실패!";
  // The same in English, on the line after it.
  static constexpr const char* kAdCallFailedEnglish = "The ad could not be shown; the request fails";
  // What a won stage reports to the game services.
  static constexpr const char* kStagesBoard = "korvane_stages_won";
  static constexpr const char* kFirstWinAchievement = "korvane_first_win";
  static constexpr const char* kStageTenAchievement = "korvane_stage_10";
  static constexpr const char* kAllStagesAchievement = "korvane_all_stages";

  // The three racers. Set by the scene builder.
  engine::Handle<PlayerController> PlayerScript;
  engine::Handle<Artificial_Intelligence_Controller> AI1_Script;
  engine::Handle<Artificial_Intelligence_Controller> AI2_Script;

 private:
  // The record of the stage being played; refreshed only when a stage is built.
  std::optional<Table_Map_Wave> MapWaveData;

 public:
  // Zero-based position of the stage to play in the stage list; the HUD shows it plus one.
  int32_t WaveNumber = 0;
  // Ability levels, counted from 1 (what a player without saved progress has).
  int32_t Player_CoolTime_Level = 1;
  int32_t Player_BoosterLevel = 1;
  int32_t Player_Gold = 0;
  // 1 at race start, plus one for every computer racer that finishes first.
  int32_t Current_Player_Rank = 1;
  // True while a race is in progress.
  bool GamePlayingState = false;
  bool VibrationState = true;
  // Ads are skipped and count as watched (developer panel only; never stored).
  bool AD_SkipMode = false;
  // For simulations and headless runs; the game itself never sets it. Once the race is decided
  // (the player crosses the end line), the computer racers still racing run on to the line
  // instead of being frozen, and a crossing after that changes no place. The computer racers
  // never end the player's race: whoever runs the race does, through PlayerController's
  // OnGameEnd(false). The places are the ones the normal rules give: one plus the computer
  // racers that crossed before the player.
  bool RunOutRace = false;
  // Restarted when a stage is cleared. Set by the scene builder.
  engine::Handle<engine::ParticleSystem> EndingFireWorkEffect;
  // The pending ad request's outcomes; either may be left empty.
  std::function<void()> AD_CALLBACK_SUCCESS;
  std::function<void()> AD_CALLBACK_FAIL;

 private:
  ADTYPE adtype = ADTYPE::RewardedVidio;
  // A request was made and its outcome has not arrived yet.
  bool adRequestPending_ = false;
  // The pending request's ad is on screen: only its close or display failure settles it.
  bool adShown_ = false;

 public:
  // The current stage's record, taken from the table manager the first time it is asked for
  // (and at every stage build).
  const Table_Map_Wave& CurrentWaveData();
  void SetCurrentWaveData(const Table_Map_Wave& data) { MapWaveData = data; }

  // Reads the five progress keys (missing keys give a first launch's values); a stage or a
  // level the tables do not have is brought into range, with one warning.
  void PlayerDataLoad();
  // Writes the stage, both ability levels and the gold, and flushes the store.
  void PlayerDataSave();
  // After the stored data was wiped: a first launch's progress in memory, and nothing written
  // back when the app is paused or quits.
  void ResetProgress();

  // Builds the stage of WaveNumber: track, racers, HUD labels, title music level.
  void OnGameInitialize();
  // The racers take their ready pose.
  void InGameReady();
  // Releases the racers (end of the transform buttons' opening spin).
  void OnGameStart();
  // The player's race has ended: stops the race and, on first place, advances the stage
  // (back to the first after the last). Progress is saved when the result screen is left.
  void OnStageClear();

  // Leaving a race from the pause screen: all three racers stop.
  void OnGameStopAndInit();
  // Turns the player's human model to face the camera on the app-start screen (true), or back.
  void OnCharacterStateChange(bool isAppStart);

  // Vibrates only while the player's vibration switch is on.
  void Vibrate(long milliseconds);
  // The vibration buttons: flips and stores the switch, redraws its icons, and gives a short
  // pulse when it has just been switched on.
  void VibrateChange();

  // Listens to the ad wrapper's outcome events (once; see the class comment).
  void OnAdsInit();
  void OnInterstitialAd();
  void OnRewardedAd();
  // Shows the banner; the request is settled as soon as it is up.
  void OnBannerAd();
  // Shows an ad of the pending kind, or settles the request at once.
  void OnShowAd();
  // Shows an ad of the pending kind when one is ready; false (nothing shown) otherwise.
  bool AdCheckAndPlay();
  // Settles the pending request: runs the success or the failure callback, once.
  void AdCallbackCheckAndReset(bool isSuccess);

  // Gold changes only through these: an amount below zero counts as none, the total stops at
  // the largest int instead of wrapping, and a purchase needs the whole price.
  void AddGold(int64_t amount);
  bool SpendGold(int64_t price);
  static constexpr int32_t kMaxGold = INT32_MAX;

  // Whether an ad request is waiting for its outcome.
  bool IsAdRequestPending() const { return adRequestPending_; }
  ADTYPE PendingAdType() const { return adtype; }

 protected:
  // The scene start sequence: progress, stage build, camera, ads, vibration icons.
  void Start() override;
  // Progress lives in memory between saves: keep it when the app is sent away or closed
  // (once it has been loaded).
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void RemapReferences(const engine::CloneMap& map) override;
  void WipeMembers(MemberWiper& wipe) override {
    MonoSingleton::WipeMembers(wipe);
    wipe(PlayerScript, AI1_Script, AI2_Script, MapWaveData, WaveNumber, Player_CoolTime_Level, Player_BoosterLevel,
         Player_Gold, Current_Player_Rank, GamePlayingState, VibrationState, AD_SkipMode, RunOutRace, EndingFireWorkEffect,
         AD_CALLBACK_SUCCESS, AD_CALLBACK_FAIL, adtype, adRequestPending_, adShown_);
  }

 private:
  // An outcome event of the ad wrapper about an ad of `kind`; settles only a request of that kind.
  void OnAdOutcome(ADTYPE kind, bool isSuccess);
  void SetIndicatorActive(bool active);
  // A finished stage to analytics (its score by place) and, when won, to the game services.
  void ReportStageEnd();
  // AI1_Script, then AI2_Script (each that is set), one failure not stopping the other.
  template <class F>
  void ForEachComputerRacer(const char* step, F&& f);
  bool adsSubscribed_ = false;
  void BringProgressIntoRange();
  // PlayerDataLoad has run, so the fields hold the player's progress.
  bool progressLoaded_ = false;
};

}  // namespace Korvane
