/*
 * Gathers the back-ends from its own object's components at awake, hands them the settings at
 * start, then repeats level and ad-timer calls to those still alive. Two parallel lists carry
 * this: raw interface pointers to call through, and handles that show whether the component behind
 * each pointer still exists.
 */
#include "services/AnalyticsManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace NuvixLab {

AnalyticsManager* AnalyticsManager::Find() {
  return engine::Engine::Current().GetScene().FindObjectOfType<AnalyticsManager>();
}

void AnalyticsManager::OnSingletonAwake() {
  AnalyticsInterfaces.clear();
  backEnds_.clear();
  for (const auto& component : GetGameObject().Components()) {
    if (auto* backEnd = dynamic_cast<AnalyticsInterface*>(component.get())) {
      AnalyticsInterfaces.push_back(backEnd);
      backEnds_.emplace_back(component.get());
    }
  }
}

void AnalyticsManager::Start() {
  if (!kGameSetting) {
    engine::Log::Error(kNoSettingLog);
    return;
  }
  ForEach([this](AnalyticsInterface& backEnd) { backEnd.Initialize(kGameSetting); });
}

template <class F>
void AnalyticsManager::ForEach(F&& f) {
  // AnalyticsInterfaces is public and can change length on its own, so the shorter list ends the
  // loop.
  for (std::size_t i = 0; i < AnalyticsInterfaces.size() && i < backEnds_.size(); ++i) {
    if (!backEnds_[i]) continue;
    // Caught per back-end: one that throws a std::exception is logged and the next still gets the
    // call.
    try {
      f(*AnalyticsInterfaces[i]);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("AnalyticsManager: a back-end failed: ") + e.what());
    }
  }
}

void AnalyticsManager::LevelEvent(int level, int userScore) {
  ForEach([&](AnalyticsInterface& b) { b.LevelEvent(level, userScore); });
}

void AnalyticsManager::AdStartTimerEvent(const std::string& placementId) {
  ForEach([&](AnalyticsInterface& b) { b.AdStartTimerEvent(placementId); });
}

void AnalyticsManager::AdPauseTimerEvent(const std::string& placementId) {
  ForEach([&](AnalyticsInterface& b) { b.AdPauseTimerEvent(placementId); });
}

void AnalyticsManager::AdResumeTimerEvent(const std::string& placementId) {
  ForEach([&](AnalyticsInterface& b) { b.AdResumeTimerEvent(placementId); });
}

}  // namespace NuvixLab
