#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "framework/NuvixLab/MonoSingleton.h"
#include "services/AnalyticsInterface.h"

namespace NuvixLab {

class GameSetting;

// Fans analytics calls out to the back-ends (components implementing AnalyticsInterface) on its
// own object, in component order. The game flow reports each race's start and completion.
class AnalyticsManager : public MonoSingleton<AnalyticsManager> {
 public:
  static constexpr const char* kNoSettingLog = "AnalyticsManager에 GameSetting.asset이 등록되어 있지 않습니다.\nAnalyticsManager has no GameSetting.asset set";

  std::shared_ptr<GameSetting> kGameSetting;
  std::vector<AnalyticsInterface*> AnalyticsInterfaces;

  void LevelEvent(int level, int userScore = 0);
  void AdStartTimerEvent(const std::string& placementId);
  void AdPauseTimerEvent(const std::string& placementId);
  void AdResumeTimerEvent(const std::string& placementId);

  // The manager in the scene, if there is one (never creates one).
  static AnalyticsManager* Find();

 protected:
  void OnSingletonAwake() override;
  void Start() override;

 private:
  // Back-ends that are still alive, in order.
  template <class F>
  void ForEach(F&& f);
  std::vector<engine::Handle<engine::Component>> backEnds_;
};

}  // namespace NuvixLab
