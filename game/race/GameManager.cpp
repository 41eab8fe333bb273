/*
 * Drives the game from scene start through each race and settles ad requests. Start loads the
 * stored progress and builds the stage for it, and the race steps that follow pass the same calls
 * on to the player and both computer racers. WaveNumber picks the stage, and Current_Player_Rank
 * decides at the end whether it advances. Calls to collaborators mostly run inside Guarded, so one
 * that throws costs its own step only. Ad requests run beside this flow: OnShowAd opens one, and
 * it ends in AdCallbackCheckAndReset, either directly or through a wrapper event that OnAdOutcome
 * accepts.
 */
#include "race/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string>
#include <utility>

#include "audio/NuvixVibration.h"
#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "race/RacerEffects.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/CameraManager.h"
#include "race/MapManager.h"
#include "race/PlayerController.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/SocialManager.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

// Runs one step of a sequence so that a fault in one collaborator is logged and the rest of the
// sequence still runs (a failure never escapes into the engine or a button handler).
template <class F>
void Guarded(const char* step, F&& f) {
  try {
    // An exception abandons the rest of this step, so calls that must not depend on each other
    // need a Guarded of their own.
    f();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GameManager: ") + step + ": " + e.what());
  }
}

void RunCallback(const std::function<void()>& callback, const char* which) {
  // Either outcome may have no callback. Calling an empty std::function would throw and be logged
  // as a callback failure.
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("GameManager: the ad ") + which + " callback failed: " + e.what());
  }
}

}  // namespace

// Returns a reference into MapWaveData, so it must not be held across a stage build, which resets
// the record.
const Table_Map_Wave& GameManager::CurrentWaveData() {
  if (!MapWaveData) {
    const TableManager* tables = TableManager::Instance();
    if (!tables) {
      engine::Log::Error("GameManager: there is no TableManager to read the stage from");
      // A default record is stored so that the reference below is valid. Later calls return it
      // without logging again, until the next build or SetCurrentWaveData replaces it.
      MapWaveData.emplace();
    } else {
      MapWaveData = tables->GetCurrentWaveData();
    }
  }
  return *MapWaveData;
}

void GameManager::Start() {
  GamePlayingState = false;
  AD_SkipMode = false;
  // Comes before the stage build, which lays the track of the loaded WaveNumber.
  PlayerDataLoad();
  Guarded("game services sign-in", [] {
    if (NuvixLab::SocialManager* social = NuvixLab::SocialManager::Find()) social->Initialize();
  });
  OnGameInitialize();
  Guarded("camera start pose", [] {
    if (CameraManager* camera = CameraManager::Instance()) camera->CameraStartSetting();
  });
  Guarded("ads start", [] {
    if (NuvixLab::AdsManager* ads = NuvixLab::AdsManager::Instance()) ads->AdsInitialize();
  });
  // Follows the wrapper's own start and stays outside Guarded; without a wrapper it returns
  // without subscribing.
  OnAdsInit();
  Guarded("vibration icons", [] {
    if (UIManager* ui = UIManager::Instance()) ui->Setting_Vibrate_UI();
  });
}

// Only progress that was loaded is written back: a manager that never started holds the
// first-launch values, and saving those would wipe the player's real progress.
void GameManager::OnApplicationPause(bool paused) {
  if (paused && progressLoaded_) PlayerDataSave();
}

void GameManager::OnApplicationQuit() {
  if (progressLoaded_) PlayerDataSave();
}

void GameManager::RemapReferences(const engine::CloneMap& map) {
  MonoSingleton::RemapReferences(map);
  // These four are the handles to scene objects that this class declares; a new one needs a line
  // here as well.
  map.Remap(PlayerScript);
  map.Remap(AI1_Script);
  map.Remap(AI2_Script);
  map.Remap(EndingFireWorkEffect);
}

void GameManager::PlayerDataLoad() {
  const engine::Prefs& prefs = GetScene().GetEngine().GetPrefs();
  WaveNumber = prefs.GetInt(kWaveNumberKey, 0);
  Player_BoosterLevel = prefs.GetInt(kBoosterLevelKey, 1);
  Player_CoolTime_Level = prefs.GetInt(kCoolTimeLevelKey, 1);
  Player_Gold = prefs.GetInt(kGoldKey, 0);
  // Only a stored 1 means on; any other number reads as off.
  VibrationState = prefs.GetInt(kVibrationStateKey, 1) == 1;
  BringProgressIntoRange();
  // Set last, once the fields are loaded and in range. From here on, pausing or quitting writes
  // them back.
  progressLoaded_ = true;
}

// After a table update that drops stages or levels, or an edited file, the stored progress may
// point past the tables: every race would then fail. The nearest value the tables hold keeps
// the player going with as much of the progress as they allow.
void GameManager::BringProgressIntoRange() {
  const TableManager* tables = TableManager::Instance();
  // With no tables there are no limits to check against, so the stored values stay as read.
  if (!tables) return;
  std::vector<std::string> changes;
  const auto bring = [&](int32_t& value, std::string_view key, std::int64_t low, std::int64_t high) {
    if (high < low) return;  // an empty table has no value to offer
    // The clamp works in 64 bits, so list sizes and the int32 limits compare in one type. The
    // result fits int32 because the limits passed below do.
    const auto fixed = static_cast<int32_t>(std::clamp<std::int64_t>(value, low, high));
    if (fixed == value) return;
    changes.push_back(fmt::format("{} {} -> {}", key, value, fixed));
    value = fixed;
  };
  // A list that is not there counts as empty, which makes bring leave its value alone.
  const auto count = [](const auto& list) { return list ? static_cast<std::int64_t>(list->size()) : 0; };
  // Stages are positions from 0, while levels count from 1, hence the different limits. With 50
  // stages a stored 73 becomes 49; with 10 booster levels a stored 0 becomes 1 and a stored 12
  // becomes 10.
  bring(WaveNumber, kWaveNumberKey, 0, count(tables->Map_Wave_List) - 1);
  bring(Player_BoosterLevel, kBoosterLevelKey, 1, count(tables->Ability_Booster_List));
  bring(Player_CoolTime_Level, kCoolTimeLevelKey, 1, count(tables->Ability_CoolTime_List));
  // The upper limit is the type's own, so only negative gold is changed, to 0.
  bring(Player_Gold, kGoldKey, 0, std::numeric_limits<int32_t>::max());
  if (!changes.empty())
    engine::Log::Info(fmt::format("Warning: the stored progress was outside the tables and is brought into range: {}",
                                  fmt::join(changes, ", ")));
}

// The vibration switch is not written here because VibrateChange stores it at each flip.
void GameManager::PlayerDataSave() {
  engine::Prefs& prefs = GetScene().GetEngine().GetPrefs();
  prefs.SetInt(kWaveNumberKey, WaveNumber);
  prefs.SetInt(kBoosterLevelKey, Player_BoosterLevel);
  prefs.SetInt(kCoolTimeLevelKey, Player_CoolTime_Level);
  prefs.SetInt(kGoldKey, Player_Gold);
  prefs.Save();
}

void GameManager::AddGold(int64_t amount) {
  if (amount <= 0) return;
  // Negative gold counts as 0, and the sum is made in 64 bits before it is capped: 2147483600 plus
  // 100 gives 2147483700, which is stored as 2147483647.
  const int64_t total = static_cast<int64_t>(std::max<int32_t>(Player_Gold, 0)) + amount;
  Player_Gold = static_cast<int32_t>(std::min<int64_t>(total, kMaxGold));
}

bool GameManager::SpendGold(int64_t price) {
  // A negative price is refused because subtracting it would add gold. Past this check the price
  // lies between 0 and the gold held, so the result cannot go below zero.
  if (price < 0 || Player_Gold < price) return false;
  Player_Gold = static_cast<int32_t>(Player_Gold - price);
  return true;
}

void GameManager::ResetProgress() {
  // These values repeat the defaults PlayerDataLoad uses for missing keys; change both together.
  WaveNumber = 0;
  Player_BoosterLevel = 1;
  Player_CoolTime_Level = 1;
  Player_Gold = 0;
  VibrationState = true;
  AD_SkipMode = false;
  // Stops the saves on pause and quit until PlayerDataLoad runs again. A direct call to
  // PlayerDataSave still writes.
  progressLoaded_ = false;
}

void GameManager::OnGameInitialize() {
  Guarded("stage record", [this] {
    // Without the reset CurrentWaveData would hand out the previous stage's record again.
    MapWaveData.reset();
    CurrentWaveData();
  });
  Guarded("track", [this] {
    if (MapManager* map = MapManager::Instance()) map->OnMapCreateAndSetting(WaveNumber);
    else engine::Log::Error("GameManager: there is no MapManager to build the track");
  });
  Guarded("player racer", [this] {
    if (PlayerController* player = PlayerScript.Get()) player->OnPlayerInit();
  });
  // The computer racers read the stage record, taken above.
  ForEachComputerRacer("computer racer", [](Artificial_Intelligence_Controller& ai) { ai.OnPlayerInit(); });
  Guarded("HUD labels", [] {
    if (UIManager* ui = UIManager::Instance()) ui->OnInitGameUI();
  });
  Guarded("title music", [] {
    if (SoundManager* sound = SoundManager::Instance()) sound->OnBGMSoundControl(true);
  });
}

void GameManager::InGameReady() {
  Guarded("player ready", [this] {
    if (PlayerController* player = PlayerScript.Get()) player->Player_MoveReady();
  });
  ForEachComputerRacer("computer racer ready", [](Artificial_Intelligence_Controller& ai) { ai.AI_MoveReady(); });
}

void GameManager::OnGameStart() {
  Guarded("race music", [] {
    if (SoundManager* sound = SoundManager::Instance()) sound->OnBGMSoundControl(false);
  });
  Guarded("player start", [this] {
    if (PlayerController* player = PlayerScript.Get()) player->Player_MoveStart();
  });
  ForEachComputerRacer("computer racer start", [](Artificial_Intelligence_Controller& ai) { ai.AI_MoveStart(); });
  // Back to first place for the new race; otherwise the last race's rank would carry over into the
  // score and the stage advance.
  Current_Player_Rank = 1;
  Guarded("analytics", [this] {
    // Reported counting from 1, the same number ReportStageEnd sends with the score, so start and
    // finish name the same stage.
    if (NuvixLab::AnalyticsManager* analytics = NuvixLab::AnalyticsManager::Find()) analytics->LevelEvent(WaveNumber + 1);
  });
}

void GameManager::OnStageClear() {
  Guarded("stopping the loops", [] {
    if (SoundManager* sound = SoundManager::Instance()) sound->OnStopLoopingAudio();
  });
  GamePlayingState = false;
  ReplayEffect(EndingFireWorkEffect);
  // Must run before WaveNumber moves on, since it reports WaveNumber + 1 as the stage just
  // finished.
  ReportStageEnd();
  if (Current_Player_Rank == 1) {
    ++WaveNumber;
    const TableManager* tables = TableManager::Instance();
    const std::size_t stageCount = tables && tables->Map_Wave_List ? tables->Map_Wave_List->size() : 0;
    // With 50 stages, winning at position 49 gives 50, which is past the end, so play returns to
    // 0. A missing list counts as no stages and also leads to 0.
    if (WaveNumber < 0 || static_cast<std::size_t>(WaveNumber) >= stageCount) WaveNumber = 0;
  }
  ForEachComputerRacer("computer racer end", [this](Artificial_Intelligence_Controller& ai) {
    // Normally both computer racers are stopped here. With RunOutRace on, one whose
    // PlayerMoveSwitch is still set is left to run to the line.
    if (!RunOutRace || !ai.PlayerMoveSwitch) ai.OnGameEnd();
  });
}

void GameManager::ReportStageEnd() {
  const int stage = WaveNumber + 1;
  const int rank = Current_Player_Rank;
  Guarded("analytics", [stage, rank] {
    // The score of a finished stage: 3 for first place, 2 for second, 1 for third.
    if (NuvixLab::AnalyticsManager* analytics = NuvixLab::AnalyticsManager::Find())
      analytics->LevelEvent(stage, std::max(4 - rank, 1));
  });
  // Second and third place reach analytics only.
  if (rank != 1) return;
  Guarded("game services", [stage] {
    NuvixLab::SocialManager* social = NuvixLab::SocialManager::Find();
    if (!social) return;
    social->LeaderboardReportScore(stage, kStagesBoard);
    social->AchievementReportProgress(kFirstWinAchievement);
    // Progress is a percentage: stage 4 reports 40, and stage 10 or later reports 100.
    social->AchievementReportProgress(kStageTenAchievement, std::min(100.0, stage * 10.0));
    const TableManager* tables = TableManager::Instance();
    const int stages = tables && tables->Map_Wave_List ? static_cast<int>(tables->Map_Wave_List->size()) : 0;
    // The check avoids dividing by zero when there are no tables. The 100.0 keeps the division in
    // floating point: stage 15 of 60 reports 25.
    if (stages > 0) social->AchievementReportProgress(kAllStagesAchievement, std::min(100.0, stage * 100.0 / stages));
  });
}

// Unlike OnStageClear this reports nothing, leaves the stage and rank alone, and stops the
// computer racers even with RunOutRace on.
void GameManager::OnGameStopAndInit() {
  Guarded("player stop", [this] {
    if (PlayerController* player = PlayerScript.Get()) player->Player_MoveStop();
  });
  ForEachComputerRacer("computer racer stop", [](Artificial_Intelligence_Controller& ai) { ai.OnGameEnd(); });
}

void GameManager::OnCharacterStateChange(bool isAppStart) {
  const PlayerController* player = PlayerScript.Get();
  // The human model is the first entry of Objects, and front() on an empty vector is undefined.
  if (!player || player->Objects.empty()) return;
  if (engine::GameObject* human = player->Objects.front().Get())
    human->GetTransform().SetLocalEulerAngles(isAppStart ? engine::Vector3(0.0f, 180.0f, 0.0f) : engine::Vector3(0.0f));
}

void GameManager::Vibrate(long milliseconds) {
  if (VibrationState) NuvixVibration::Vibrate(milliseconds);
}

void GameManager::VibrateChange() {
  VibrationState = !VibrationState;
  GetScene().GetEngine().GetPrefs().SetInt(kVibrationStateKey, VibrationState ? 1 : 0);
  Guarded("vibration icons", [] {
    if (UIManager* ui = UIManager::Instance()) ui->Setting_Vibrate_UI();
  });
  // Vibrate reads the switch just flipped, so turning it off gives no pulse.
  Vibrate(70);
}

void GameManager::OnAdsInit() {
  if (adsSubscribed_) return;
  NuvixLab::AdsManager* ads = NuvixLab::AdsManager::Instance();
  if (!ads) return;
  // Set only once a wrapper was found, so an earlier call without one can be repeated. Subscribing
  // twice would deliver each event twice, and the repeat could settle a new request made by the
  // first one's callback.
  adsSubscribed_ = true;
  using Ads = NuvixLab::AdsManager;
  // The wrapper outlives no scene component, but a handler may still fire after this manager is
  // gone (it is kept across scene loads): check liveness through a handle.
  const engine::Handle<GameManager> self(this);
  const auto on = [self](ADTYPE kind, bool isSuccess) {
    return [self, kind, isSuccess] {
      if (GameManager* game = self.Get()) game->OnAdOutcome(kind, isSuccess);
    };
  };
  ads->OnInterstitialHidden.Add(on(ADTYPE::InterstitialVidio, true));
  ads->OnInterstitialDisplayFailed.Add(on(ADTYPE::InterstitialVidio, false));
  // A load failure tells of the next ad, never of the one on screen.
  const auto onLoadFailed = [self](ADTYPE kind) {
    return [self, kind] {
      if (GameManager* game = self.Get(); game && !game->adShown_) game->OnAdOutcome(kind, false);
    };
  };
  ads->OnInterstitialLoadFailed.Add(onLoadFailed(ADTYPE::InterstitialVidio));
  ads->OnRewardVideoHidden.Add([self] {
    GameManager* game = self.Get();
    Ads* wrapper = Ads::Instance();
    // The grant is read when the video closes; a missing wrapper counts as not granted.
    if (game) game->OnAdOutcome(ADTYPE::RewardedVidio, wrapper && wrapper->IsRewardVideoRewardGranted());
  });
  ads->OnRewardVideoDisplayFailed.Add(on(ADTYPE::RewardedVidio, false));
  ads->OnRewardVideoLoadFailed.Add(onLoadFailed(ADTYPE::RewardedVidio));
}

void GameManager::OnInterstitialAd() {
  adtype = ADTYPE::InterstitialVidio;
  OnShowAd();
}

void GameManager::OnRewardedAd() {
  adtype = ADTYPE::RewardedVidio;
  OnShowAd();
}

void GameManager::OnBannerAd() {
  adtype = ADTYPE::Banner;
  OnShowAd();
}

void GameManager::OnShowAd() {
  // Marked before anything is shown, because OnAdOutcome drops events while no request is pending.
  adRequestPending_ = true;
  adShown_ = false;
  if (AD_SkipMode) {
    AdCallbackCheckAndReset(true);
    return;
  }
  SetIndicatorActive(true);
  bool shown = false;
  // If showing throws, shown stays false and the request fails below instead of staying pending.
  Guarded("showing an ad", [&] { shown = AdCheckAndPlay(); });
  if (!shown) {
    engine::Log::Error(std::string(kAdCallFailedLog) + "\n" + kAdCallFailedEnglish);
    AdCallbackCheckAndReset(false);
    return;
  }
  // A banner has no close event to wait for: shown is done.
  if (adtype == ADTYPE::Banner) {
    AdCallbackCheckAndReset(true);
    return;
  }
  adShown_ = true;
}

// True means the show call was made. A failure to display can still follow as an event.
bool GameManager::AdCheckAndPlay() {
  NuvixLab::AdsManager* ads = NuvixLab::AdsManager::Instance();
  if (!ads) return false;
  switch (adtype) {
    case ADTYPE::InterstitialVidio:
      if (!ads->IsInterstitialReady()) return false;
      ads->ShowInterstitial();
      return true;
    case ADTYPE::RewardedVidio:
      if (!ads->IsRewardedAdReady()) return false;
      ads->ShowRewardedAd();
      return true;
    default:
      if (!ads->IsBannerReady()) return false;
      ads->ShowBanner();
      return true;
  }
}

void GameManager::AdCallbackCheckAndReset(bool isSuccess) {
  // Taken out and cleared first: the request is over before its callback runs, so a callback
  // that asks for the next ad keeps that request's callbacks.
  std::function<void()> callback = std::move(isSuccess ? AD_CALLBACK_SUCCESS : AD_CALLBACK_FAIL);
  AD_CALLBACK_SUCCESS = nullptr;
  AD_CALLBACK_FAIL = nullptr;
  adRequestPending_ = false;
  adShown_ = false;
  // Hidden before the callback runs, so a callback that requests another ad can switch it on again
  // and have it stay on.
  SetIndicatorActive(false);
  RunCallback(callback, isSuccess ? "success" : "failure");
}

void GameManager::OnAdOutcome(ADTYPE kind, bool isSuccess) {
  // Drops events nobody waits for and those of another kind: an interstitial closing while a
  // rewarded video is pending changes nothing.
  if (!adRequestPending_ || adtype != kind) return;
  AdCallbackCheckAndReset(isSuccess);
}

// The body can stay out of the header because the method is private and its callers are in this
// source file.
template <class F>
void GameManager::ForEachComputerRacer(const char* step, F&& f) {
  for (const engine::Handle<Artificial_Intelligence_Controller>* racer : {&AI1_Script, &AI2_Script})
    Guarded(step, [&] {
      if (Artificial_Intelligence_Controller* ai = racer->Get()) f(*ai);
    });
}

void GameManager::SetIndicatorActive(bool active) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  if (engine::GameObject* indicator = ui->IndicatorPanel.Get()) indicator->SetActive(active);
}

}  // namespace Korvane
