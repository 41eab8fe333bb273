#pragma once

#include <memory>
#include <string>

namespace NuvixLab {

class GameSetting;

// An analytics back-end that AnalyticsManager fans calls out to. A component implementing it
// sits on the manager's object.
class AnalyticsInterface {
 public:
  virtual ~AnalyticsInterface() = default;
  virtual void Initialize(std::shared_ptr<GameSetting> gameSetting) = 0;
  virtual void LoginEvent() = 0;
  virtual void LevelEvent(int level, int userScore = 0) = 0;
  virtual void PurchaseEvent(float revenue, float price, const std::string& currency, const std::string& content_id,
                             int quantity = 1, const std::string& content_type = "", const std::string& order_id = "",
                             const std::string& receipt_id = "") = 0;
  virtual void AdStartTimerEvent(const std::string& placementId) = 0;
  virtual void AdPauseTimerEvent(const std::string& placementId) = 0;
  virtual void AdResumeTimerEvent(const std::string& placementId) = 0;
};

}  // namespace NuvixLab
