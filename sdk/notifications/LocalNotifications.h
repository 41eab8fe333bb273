#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

// The local-notifications package as the game sees it: notifications scheduled for a moment,
// delivered by the device while the game is away.
namespace sdk::notifications {

struct Notification {
  std::string title;
  std::string text;
  // UTC seconds since 1970 when it is to be delivered.
  std::int64_t fireAtUtc = 0;
  std::string smallIcon;
  std::string largeIcon;
  std::string customData;
};

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  // At start-up and on every return: optionally cancels what is still pending.
  virtual void Initialize(bool cancelPendingNotifications) = 0;
  virtual void Schedule(const Notification& notification) = 0;
  // The custom data of the notification that opened the app; empty when none did.
  virtual std::string OpenedFromNotification() const = 0;
  virtual std::vector<Notification> Pending() const = 0;
};

class NotificationsHost : public engine::Subsystem {
 public:
  explicit NotificationsHost(engine::Engine& /*engine*/) {}
  void Install(std::unique_ptr<ILocalNotifications> package) { package_ = std::move(package); }
  ILocalNotifications* Package() const { return package_.get(); }

 private:
  std::unique_ptr<ILocalNotifications> package_;
};

// Notifications on this machine: what is scheduled is kept in a JSON file (in the data folder);
// those that fell due while the game was closed are logged at the next Initialize and dropped.
// Nothing is shown and nothing leaves the machine; every line says it is simulated.
class SimulatedLocalNotifications final : public ILocalNotifications {
 public:
  explicit SimulatedLocalNotifications(std::filesystem::path storeFile);

  void Initialize(bool cancelPendingNotifications) override;
  void Schedule(const Notification& notification) override;
  std::string OpenedFromNotification() const override { return openedFrom_; }
  std::vector<Notification> Pending() const override { return pending_; }

 private:
  void Load();
  void Save() const;
  std::filesystem::path storeFile_;
  std::vector<Notification> pending_;
  std::string openedFrom_;
};

// Records what the game asked for; Pending() is what was scheduled and not cancelled.
class ScriptedLocalNotifications final : public ILocalNotifications {
 public:
  void Initialize(bool cancelPendingNotifications) override;
  void Schedule(const Notification& notification) override { pending_.push_back(notification); }
  std::string OpenedFromNotification() const override { return openedFrom; }
  std::vector<Notification> Pending() const override { return pending_; }

  std::string openedFrom;
  int initializations = 0;

 private:
  std::vector<Notification> pending_;
};

}  // namespace sdk::notifications
