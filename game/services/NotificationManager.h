#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/NuvixLab/MonoSingleton.h"

namespace NuvixLab {

// One local notification waiting in the queue.
struct NotificatinoInfor {
  std::string Text;
  // The delay asked for; it counts from when it was asked for (FireAtUtc).
  std::chrono::seconds TimeDelayFromNow{0};
  std::string SmallIcon;
  std::string LargeIcon;
  std::string CustomData;
  // UTC seconds when it is due: the moment it was queued plus the delay.
  std::int64_t FireAtUtc = 0;

  NotificatinoInfor() = default;
  NotificatinoInfor(std::string text, std::chrono::seconds timeDelayFromNow, std::string smallIcon = "",
                    std::string largeIcon = "", std::string customData = "")
      : Text(std::move(text)),
        TimeDelayFromNow(timeDelayFromNow),
        SmallIcon(std::move(smallIcon)),
        LargeIcon(std::move(largeIcon)),
        CustomData(std::move(customData)) {}
};

// Queues local notifications while the game runs and hands them to the package when the app
// goes to the background, so that they come while the player is away; back in the foreground
// it cancels what is still pending and starts an empty queue. A focus lost to an ad or another
// window is not going away: it leaves the queue alone.
class NotificationManager : public MonoSingleton<NotificationManager> {
 public:
  std::vector<NotificatinoInfor> NotificatinoInforList;

  void Initialize(bool cancelPendingNotifications = true);
  // Queues a notification due timeDelayFromNow from now; a delay of zero or less is dropped.
  void AddNotification(const std::string& text, std::chrono::seconds timeDelayFromNow, const std::string& smallIcon = "",
                       const std::string& largeIcon = "", const std::string& customData = "");
  // Schedules now, titled with the product name; one already due is dropped.
  void SendNotification(const NotificatinoInfor& infor);
  void SendNotification(const std::string& title, const std::string& text, std::chrono::seconds timeDelayFromNow,
                        const std::string& smallIcon = "", const std::string& largeIcon = "",
                        const std::string& customData = "");
  const std::string& Status() const { return NotificatinoStatus; }

 protected:
  void OnSingletonAwake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Schedule(const std::string& title, const NotificatinoInfor& infor);
  std::string NotificatinoStatus;
};

}  // namespace NuvixLab
