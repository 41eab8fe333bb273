/*
 * Runs one playable session for an outside driver, which feeds it events and steps. Build installs
 * the simulated SDKs and loads the scene with its controls; after that Apply turns events into
 * pauses, focus messages, resizes, a quit or control input, and Step advances the engine. After
 * each step the session compares what it sees with what it saw last and logs the differences,
 * reading the game's state without changing it.
 */
#include "GameSession.h"

#include <utility>

#include "Bot.h"
#include "Replay.h"
#include "StartupTimes.h"
#include "EventLog.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIStateMachine.h"
#include "race/Artificial_Intelligence_Controller.h"
#include "race/GameManager.h"
#include "race/PlayerController.h"
#include "scene/AdOverlay.h"
#include "sdk/ads/AdNetworkHost.h"
#include "sdk/ads/AdSettings.h"
#include "sdk/ads/SimulatedAdNetwork.h"

namespace Korvane {

GameSession::GameSession(const SessionOptions& options)
    : options_(options), engine_(engine::EngineOptions{.prefsPath = options.prefsPath, .seed = options.seed}) {}

// Quitting here lets the game save even if the driver never asked for it. It also writes to the
// event log, which the session only borrows, so the log must outlive the session.
GameSession::~GameSession() { Quit(); }

// The assets are read before anything is installed, so bad data throws while the engine still has
// no SDKs and no scene.
void GameSession::Build(engine::Vector2 canvasPixels) { Build(canvasPixels, GameSceneAssets::Load(options_.assetsDir)); }

void GameSession::Build(engine::Vector2 canvasPixels, GameSceneAssets assets, StartupTimes* times) {
  const auto mark = [times](const char* step) {
    if (times) times->Mark(step);
  };
  sdk::ads::AdsSettings settings = sdk::ads::LoadAdsSettings(options_.assetsDir / "settings" / "ads.json");
  // The session's seed replaces the one in the file, so the ad network's draws follow the same
  // seed as the engine.
  settings.randomSeed = options_.seed;
  auto network = std::make_unique<sdk::ads::SimulatedAdNetwork>(std::move(settings));
  network->SetSimulatedViewer(false);
  engine_.Get<sdk::ads::AdNetworkHost>().Install(std::move(network));
  engine_.Get<engine::UIInput>().SetWindowSize(canvasPixels);
  // Only a carrier for the call: the installed SDKs share the analytics record and keep it alive
  // after this local is gone.
  HeadlessPlatform services;
  InstallPlatformServices(engine_, options_.assetsDir, services);
  mark("simulated SDKs");

  // Either source can turn the tools on; an option left off does not remove them from assets that
  // ask for them.
  assets.developerTools = assets.developerTools || options_.developerTools;
  engine_.GetScene().Load([&](engine::Scene& scene) {
    refs_ = BuildFullGameScene(scene, assets);
    parts::BuildAdOverlay(scene);
    // The controls take refs_, so they are made only after the scene build has filled it.
    controls_ = std::make_unique<Controls>(engine_, refs_);
    controls_->AddKeyHints(scene);
  });
  mark("scene");
}

void GameSession::Resize(engine::Vector2 canvasPixels) { engine_.Get<engine::UIInput>().SetWindowSize(canvasPixels); }

void GameSession::Apply(const engine::InputEvent& event) {
  using T = engine::InputEvent::Type;
  switch (event.type) {
    case T::Background: Pause(true); break;
    case T::Foreground:
      // Cleared so that a FocusGained arriving after this does not resume a second time.
      pausedByFocus_ = false;
      Pause(false);
      break;
    case T::FocusLost:
      engine_.SendApplicationFocus(false);
      // Only a pause that the focus loss itself caused is marked. If the app went to the
      // background first, the flag stays false, and regaining the focus leaves the game paused
      // until Foreground.
      if (options_.pauseOnFocusLoss && !paused_) {
        Pause(true);
        pausedByFocus_ = true;
      }
      break;
    case T::FocusGained:
      engine_.SendApplicationFocus(true);
      if (pausedByFocus_) {
        pausedByFocus_ = false;
        Pause(false);
      }
      break;
    case T::Resized: Resize(event.size); break;
    case T::Quit: Quit(); break;
    default:
      // Before Build there are no controls, and input is dropped.
      if (controls_) controls_->Handle(event);
      break;
  }
}

void GameSession::Pause(bool paused) {
  // Repeated requests stop here, so the engine and the log get one message per real change.
  if (paused == paused_) return;
  paused_ = paused;
  Log(paused ? "paused" : "resumed");
  engine_.SendApplicationPause(paused);
}

void GameSession::Step() { Step(kGameFrame); }

void GameSession::Step(float seconds) {
  engine_.Step(seconds);
  ++frame_;
  // Watching follows the step, so it sees the finished frame; a change made and undone within one
  // step leaves no trace in the log.
  Watch();
}

std::string GameSession::Screen() const { return refs_.screens ? refs_.screens->CurrentState() : std::string(); }

void GameSession::Log(const std::string& kind, nlohmann::json fields) {
  if (options_.events) options_.events->Add(kind, std::move(fields));
}

void GameSession::Watch() {
  if (!options_.events) return;
  // A full-screen ad: shown, its reward earned, closed.
  auto* host = engine_.Find<sdk::ads::AdNetworkHost>();
  const std::optional<sdk::ads::ShowingAdState> ad =
      host && host->HasNetwork() ? host->Network().ShowingAd() : std::nullopt;
  // Going from 0 straight to 2 in one step logs "shown" and then "reward"; falling back to 0 logs
  // "closed".
  const int adState = !ad ? 0 : ad->rewardGranted ? 2 : 1;
  if (adState != adState_) {
    if (adState_ == 0 && ad)
      Log("ad", {{"what", "shown"}, {"format", ad->format == sdk::ads::AdFormat::Rewarded ? "rewarded" : "interstitial"}});
    if (adState == 2) Log("ad", {{"what", "reward"}});
    if (adState == 0) Log("ad", {{"what", "closed"}});
    adState_ = adState;
  }
  if (const std::string screen = Screen(); screen != screen_) {
    screen_ = screen;
    Log("screen", {{"name", screen}});
    // Entering a race rearms the finish marks, so each racer's finish is logged once per race.
    if (screen == "InGame") finished_[0] = finished_[1] = finished_[2] = false;
  }
  const PlayerController* player = refs_.player.Get();
  // form_ starts at -1, so the form the player starts with is logged as a change too.
  if (player && player->CurrentIndex != form_) {
    form_ = player->CurrentIndex;
    Log("form", {{"form", FormName(form_)}, {"z", EventLog::Round(player->GetTransform().Position().z)}});
  }
  const Artificial_Intelligence_Controller* ais[] = {refs_.ai1.Get(), refs_.ai2.Get()};
  for (int i = 0; i < 2; ++i)
    if (ais[i] && ais[i]->EndingSwitch && !finished_[i + 1]) {
      // Slot 0 belongs to the player, so computer racer i uses slot i + 1.
      finished_[i + 1] = true;
      Log("finish", {{"racer", i == 0 ? "AI_1" : "AI_2"}, {"z", EventLog::Round(ais[i]->GetTransform().Position().z)}});
    }
  if (player && player->EndingSwitch && !finished_[0]) {
    finished_[0] = true;
    const GameManager* game = GameManager::Instance();
    Log("finish", {{"racer", "player"}, {"place", game ? game->Current_Player_Rank : 0},
                   {"z", EventLog::Round(player->GetTransform().Position().z)}});
  }
}

void GameSession::Quit() {
  if (quit_) return;
  // Set before the message goes out, so a call that comes back here during the quit returns at
  // once.
  quit_ = true;
  // The game saves on this message, so the preferences are read after it; read earlier, the log
  // would hold stale progress.
  engine_.SendApplicationQuit();
  const engine::Prefs& prefs = engine_.GetPrefs();
  Log("quit", {{"frame", frame_},
               {"WaveNumber", prefs.GetInt(GameManager::kWaveNumberKey, 0)},
               {"Player_Gold", prefs.GetInt(GameManager::kGoldKey, 0)}});
}

}  // namespace Korvane
