#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "services/AnalyticsInterface.h"

namespace sdk::analytics {
class IAnalyticsSdk;
enum class TrackingAnswer;
}  // namespace sdk::analytics

namespace NuvixLab {

// The analytics back-end: progression events ("Level_007", "Level_Progress") and ad timers.
// The SDK is initialised once, however many times it is asked (start-up and every tracking
// answer); its debug logging is on only in development builds.
class GameAnalyticsController : public engine::Behaviour, public AnalyticsInterface {
 public:
  // Development builds: the SDK logs its own chatter too.
  bool DebugLogging = false;

  void Initialize(std::shared_ptr<GameSetting> gameSetting) override;
  void GameAnalyticsInitialize();
  void LoginEvent() override {}
  void LevelEvent(int level, int userScore = 0) override;
  void PurchaseEvent(float, float, const std::string&, const std::string&, int = 1, const std::string& = "",
                     const std::string& = "", const std::string& = "") override {}
  void AdStartTimerEvent(const std::string& placementId) override;
  void AdPauseTimerEvent(const std::string& placementId) override;
  void AdResumeTimerEvent(const std::string& placementId) override;
  // Each of the four tracking-authorisation answers.
  void OnTrackingAnswer(sdk::analytics::TrackingAnswer answer);

  // "Level_" and the level with at least three digits.
  static std::string ProgressionName(int level);
  bool SdkInitialized() const { return initializeAsked_; }

 private:
  sdk::analytics::IAnalyticsSdk* Sdk() const;
  bool initializeAsked_ = false;
};

// Starts the social SDK when created and reports an app activation to it at start and on every
// return to the foreground.
class FacebookAnalyticsController : public engine::Behaviour {
 public:
  void FBInitCallback();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
};

// Reserved for the attribution SDK: nothing.
class AppsFlyerController : public engine::Behaviour {};

}  // namespace NuvixLab
