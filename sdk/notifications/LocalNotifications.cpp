/*
 * Holds scheduled notifications in memory and mirrors them to a JSON file, so that they outlast
 * the process. The constructor reads the file; Initialize then logs and drops what fell due, and
 * Schedule appends. Both rewrite the whole file, Initialize only if its list shrank. The scripted
 * variant keeps its list in memory alone.
 */
#include "sdk/notifications/LocalNotifications.h"

#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "sdk/SimulatedSdk.h"

namespace sdk::notifications {

namespace {

void Info(const std::string& text) { engine::Log::Info("Notifications (simulated): " + text); }

std::int64_t Now() { return engine::Engine::Current().Get<engine::WallClock>().NowUtcSeconds(); }

}  // namespace

SimulatedLocalNotifications::SimulatedLocalNotifications(std::filesystem::path storeFile)
    : storeFile_(std::move(storeFile)) {
  Load();
}

void SimulatedLocalNotifications::Load() {
  pending_.clear();
  std::ifstream in(storeFile_);
  // A file that can't be opened, as before the first save, means an empty list and no error.
  if (!in) return;
  try {
    const nlohmann::json json = nlohmann::json::parse(in);
    // Title, text and time must be present: one entry without them throws and costs the whole
    // list. Icons and custom data fall back to empty.
    for (const auto& n : json.at("pending"))
      pending_.push_back({n.at("title").get<std::string>(), n.at("text").get<std::string>(),
                          n.at("fireAtUtc").get<std::int64_t>(), n.value("smallIcon", ""), n.value("largeIcon", ""),
                          n.value("customData", "")});
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("Notifications (simulated): {} cannot be read ({}); nothing is pending",
                                   storeFile_.string(), e.what()));
    // Entries ahead of the bad one were already added; dropping them makes loading all or nothing.
    pending_.clear();
  }
}

void SimulatedLocalNotifications::Save() const {
  nlohmann::json list = nlohmann::json::array();
  for (const Notification& n : pending_)
    list.push_back({{"title", n.title}, {"text", n.text}, {"fireAtUtc", n.fireAtUtc}, {"smallIcon", n.smallIcon},
                    {"largeIcon", n.largeIcon}, {"customData", n.customData}});
  if (!WriteFileWhole(storeFile_, nlohmann::json{{"pending", list}}.dump(2) + "\n"))
    engine::Log::Error("Notifications (simulated): " + storeFile_.string() + " cannot be written");
}

void SimulatedLocalNotifications::Initialize(bool cancelPendingNotifications) {
  const std::int64_t now = Now();
  std::vector<Notification> waiting;
  for (const Notification& n : pending_) {
    // Due at this very second counts as delivered: with now 1000, 1000 is logged as 0 s ago and
    // 1001 waits.
    if (n.fireAtUtc <= now)
      Info(fmt::format("delivered while the game was away, {} s ago: \"{}\": \"{}\"", now - n.fireAtUtc, n.title, n.text));
    else
      waiting.push_back(n);
  }
  if (cancelPendingNotifications && !waiting.empty()) {
    Info(fmt::format("{} pending notification(s) cancelled", waiting.size()));
    waiting.clear();
  }
  // Entries only ever leave here, so comparing sizes finds every change; it must come before the
  // move.
  const bool changed = waiting.size() != pending_.size();
  pending_ = std::move(waiting);
  if (changed) Save();
}

void SimulatedLocalNotifications::Schedule(const Notification& notification) {
  pending_.push_back(notification);
  Info(fmt::format("\"{}\": \"{}\" scheduled in {} s", notification.title, notification.text, notification.fireAtUtc - Now()));
  Save();
}

void ScriptedLocalNotifications::Initialize(bool cancelPendingNotifications) {
  ++initializations;
  if (cancelPendingNotifications) pending_.clear();
}

}  // namespace sdk::notifications
