/*
 * Forwards level and ad-timer events to the analytics SDK, and app activations to the social one.
 * Both SDKs are looked up on the engine for each use, and without a host or SDK the event calls do
 * nothing. On iOS initialisation waits for the tracking answer; elsewhere Initialize goes straight
 * on to GameAnalyticsInitialize, where a flag lets only the first pass that finds an SDK start it.
 */
#include "services/GameAnalyticsController.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/analytics/Analytics.h"

namespace NuvixLab {

namespace {

sdk::analytics::ISocialSdk* Social() {
  const auto* host = engine::Engine::Current().Find<sdk::analytics::AnalyticsHost>();
  return host ? host->Social() : nullptr;
}

}  // namespace

sdk::analytics::IAnalyticsSdk* GameAnalyticsController::Sdk() const {
  const auto* host = engine::Engine::Current().Find<sdk::analytics::AnalyticsHost>();
  return host ? host->Analytics() : nullptr;
}

std::string GameAnalyticsController::ProgressionName(int level) { return fmt::format("Level_{:03d}", level); }

void GameAnalyticsController::Initialize(std::shared_ptr<GameSetting> /*gameSetting*/) {
  // On Apple's phones the SDK starts from the tracking answer instead, whatever it is.
  if (engine::Application::Platform() == "iOS") {
    if (sdk::analytics::IAnalyticsSdk* sdk = Sdk()) {
      // The answer may come after this component is destroyed, so the callback holds a handle and
      // checks it, not a bare pointer.
      const engine::Handle<GameAnalyticsController> self(this);
      sdk->RequestTrackingAuthorization([self](sdk::analytics::TrackingAnswer answer) {
        if (GameAnalyticsController* c = self.Get()) c->OnTrackingAnswer(answer);
      });
    }
    return;
  }
  GameAnalyticsInitialize();
}

void GameAnalyticsController::GameAnalyticsInitialize() {
  if (initializeAsked_) return;
  sdk::analytics::IAnalyticsSdk* sdk = Sdk();
  if (!sdk) {
    engine::Log::Error("GameAnalyticsController: no analytics SDK is installed");
    return;
  }
  // Set only once an SDK was found, so a call that found none can be repeated later.
  initializeAsked_ = true;
  // Goes ahead of Initialize so that the choice is already made when the SDK starts.
  sdk->SetDebugLogging(DebugLogging);
  sdk->Initialize();
}

void GameAnalyticsController::OnTrackingAnswer(sdk::analytics::TrackingAnswer /*answer*/) { GameAnalyticsInitialize(); }

void GameAnalyticsController::LevelEvent(int level, int userScore) {
  sdk::analytics::IAnalyticsSdk* sdk = Sdk();
  if (!sdk) return;
  const std::string name = ProgressionName(level);
  // The score alone picks the status: LevelEvent(7) sends Start for Level_007 with no value,
  // LevelEvent(7, 1200) sends Complete with 1200.
  if (userScore <= 0) sdk->AddProgressionEvent(sdk::analytics::ProgressionStatus::Start, name, "Level_Progress", std::nullopt);
  else sdk->AddProgressionEvent(sdk::analytics::ProgressionStatus::Complete, name, "Level_Progress", userScore);
}

void GameAnalyticsController::AdStartTimerEvent(const std::string& placementId) {
  if (auto* sdk = Sdk()) sdk->StartTimer(placementId);
}

void GameAnalyticsController::AdPauseTimerEvent(const std::string& placementId) {
  if (auto* sdk = Sdk()) sdk->PauseTimer(placementId);
}

void GameAnalyticsController::AdResumeTimerEvent(const std::string& placementId) {
  if (auto* sdk = Sdk()) sdk->ResumeTimer(placementId);
}

void FacebookAnalyticsController::Awake() {
  sdk::analytics::ISocialSdk* social = Social();
  if (!social) return;
  const engine::Handle<FacebookAnalyticsController> self(this);
  // An answer after this component is gone does nothing.
  social->Init([self] {
    if (FacebookAnalyticsController* c = self.Get()) c->FBInitCallback();
  });
}

void FacebookAnalyticsController::FBInitCallback() {
  if (sdk::analytics::ISocialSdk* social = Social(); social && social->IsInitialized()) social->ActivateApp();
}

void FacebookAnalyticsController::OnApplicationPause(bool paused) {
  // A return to the foreground before the social SDK is ready reports nothing here; FBInitCallback
  // reports the activation once it is.
  if (paused) return;
  if (sdk::analytics::ISocialSdk* social = Social(); social && social->IsInitialized()) social->ActivateApp();
}

}  // namespace NuvixLab
