#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/NuvixLab/MonoSingleton.h"

namespace sdk::gameservices {
class IGameServices;
struct Achievement;
}  // namespace sdk::gameservices

namespace NuvixLab {

// The game services: sign-in, achievements, leaderboards and player statistics. Activated when
// created (its debug logging only in development builds); every outcome is logged, never a
// player's id. Answers that come after the manager is gone do nothing.
class SocialManager : public MonoSingleton<SocialManager> {
 public:
  // Fired after an achievement's progress was reported successfully.
  std::function<void()> CallBack;
  // Development builds: the SDK's debug logging. Set before the component is created.
  bool DebugLogging = false;

  void Initialize();
  void ProcessAuthentication(bool success);
  void ProcessLoadedAchievements(const std::vector<sdk::gameservices::Achievement>& achievements);
  void ShowAchievementsUI();
  void ShowLeaderboardUI();
  void AchievementReportProgress(const std::string& id, double percent = 100.0);
  void LeaderboardReportScore(std::int64_t score, const std::string& boardID);
  void LeaderboardLoadScores(const std::string& boardID);
  void HasDaysSinceLastPlayed();

  // The manager in the scene, if there is one (never creates one).
  static SocialManager* Find();

 protected:
  void OnSingletonAwake() override;

 private:
  sdk::gameservices::IGameServices* Services() const;
  // Shows a screen now when signed in, else after an accepted sign-in.
  void ShowWhenSignedIn(void (sdk::gameservices::IGameServices::*show)(), const char* what);
};

}  // namespace NuvixLab
