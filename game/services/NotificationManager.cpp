/*
 * Keeps notifications in a queue with a fixed due time and passes them to the notifications
 * package when the app pauses; awake and resume both run Initialize, which empties the queue and
 * asks the package to cancel what is pending. SendNotification skips the queue and goes to
 * Schedule at once. Due times are UTC seconds counted from the engine's wall clock, and without a
 * package nothing is scheduled.
 */
#include "services/NotificationManager.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "sdk/notifications/LocalNotifications.h"

namespace NuvixLab {

namespace {

sdk::notifications::ILocalNotifications* Package() {
  const auto* host = engine::Engine::Current().Find<sdk::notifications::NotificationsHost>();
  return host ? host->Package() : nullptr;
}

std::int64_t Now() { return engine::Engine::Current().Get<engine::WallClock>().NowUtcSeconds(); }

}  // namespace

void NotificationManager::OnSingletonAwake() { Initialize(true); }

void NotificationManager::Initialize(bool cancelPendingNotifications) {
  NotificatinoInforList.clear();
  sdk::notifications::ILocalNotifications* package = Package();
  if (!package) return;
  package->Initialize(cancelPendingNotifications);
  // Empty is taken to mean that no notification opened the app.
  NotificatinoStatus = package->OpenedFromNotification();
  engine::Log::Info("NotificationManager: opened from a notification: " +
                    (NotificatinoStatus.empty() ? std::string("no") : NotificatinoStatus));
}

void NotificationManager::AddNotification(const std::string& text, std::chrono::seconds timeDelayFromNow,
                                          const std::string& smallIcon, const std::string& largeIcon,
                                          const std::string& customData) {
  if (timeDelayFromNow.count() <= 0) {
    engine::Log::Info(fmt::format("NotificationManager: \"{}\" dropped: a delay of {} s is no delay", text,
                                  timeDelayFromNow.count()));
    return;
  }
  NotificatinoInfor infor(text, timeDelayFromNow, smallIcon, largeIcon, customData);
  // Fixing the time here keeps time spent in the game from adding to the delay: queued at 1000
  // with 60 s, it is due at 1060, whether the app pauses at 1010 or 1050.
  infor.FireAtUtc = Now() + timeDelayFromNow.count();
  NotificatinoInforList.push_back(std::move(infor));
}

void NotificationManager::Schedule(const std::string& title, const NotificatinoInfor& infor) {
  sdk::notifications::ILocalNotifications* package = Package();
  if (!package) return;
  // Queued entries can fall due before the app pauses, and a zero or negative delay passed to
  // SendNotification ends here too.
  if (infor.FireAtUtc <= Now()) {
    engine::Log::Info(fmt::format("NotificationManager: \"{}\" dropped: its time has passed", infor.Text));
    return;
  }
  package->Schedule({title, infor.Text, infor.FireAtUtc, infor.SmallIcon, infor.LargeIcon, infor.CustomData});
}

void NotificationManager::SendNotification(const NotificatinoInfor& infor) {
  NotificatinoInfor timed = infor;
  // Zero marks a time not yet set; one already set is kept, so its delay is not counted again.
  if (timed.FireAtUtc == 0) timed.FireAtUtc = Now() + timed.TimeDelayFromNow.count();
  Schedule(engine::Application::ProductName(), timed);
}

void NotificationManager::SendNotification(const std::string& title, const std::string& text,
                                           std::chrono::seconds timeDelayFromNow, const std::string& smallIcon,
                                           const std::string& largeIcon, const std::string& customData) {
  NotificatinoInfor infor(text, timeDelayFromNow, smallIcon, largeIcon, customData);
  infor.FireAtUtc = Now() + timeDelayFromNow.count();
  Schedule(title, infor);
}

void NotificationManager::OnApplicationPause(bool paused) {
  if (!paused) {
    Initialize(true);
    return;
  }
  for (const NotificatinoInfor& infor : NotificatinoInforList) Schedule(engine::Application::ProductName(), infor);
  // Emptied so that a second pause does not schedule them twice.
  NotificatinoInforList.clear();
}

}  // namespace NuvixLab
