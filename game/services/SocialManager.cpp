/*
 * Passes requests to the game services and logs what comes back. Each request looks the services
 * up afresh and returns quietly when there are none. The answers arrive in callbacks that hold an
 * engine handle to the manager and check it before acting. Initialize starts a chain of sign-in,
 * loading the achievements and logging their number. The two screen requests can sign in by
 * themselves, while reports and loads go straight to the services.
 */
#include "services/SocialManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Object.h"
#include "engine/core/WallClock.h"
#include "sdk/gameservices/GameServices.h"

namespace NuvixLab {

namespace gs = sdk::gameservices;

// Null when no host is registered, so callers test the result. It is looked up on each use and not
// kept in a member.
gs::IGameServices* SocialManager::Services() const {
  const auto* host = engine::Engine::Current().Find<gs::GameServicesHost>();
  return host ? host->Services() : nullptr;
}

SocialManager* SocialManager::Find() { return engine::Engine::Current().GetScene().FindObjectOfType<SocialManager>(); }

// Only activates the services; sign-in waits for Initialize or for a screen request.
void SocialManager::OnSingletonAwake() {
  if (gs::IGameServices* services = Services()) services->Activate(DebugLogging);
}

void SocialManager::Initialize() {
  gs::IGameServices* services = Services();
  if (!services) return;
  // The answer may come after the manager is destroyed. The handle then yields null, where a
  // captured this would dangle.
  const engine::Handle<SocialManager> self(this);
  services->Authenticate([self](bool success) {
    if (SocialManager* m = self.Get()) m->ProcessAuthentication(success);
  });
}

// A refusal ends the chain: the achievements are not loaded and sign-in is not tried again here.
void SocialManager::ProcessAuthentication(bool success) {
  if (!success) {
    engine::Log::Info("Failed to authenticate");
    return;
  }
  engine::Log::Info("Authenticated, checking achievements");
  gs::IGameServices* services = Services();
  if (!services) return;
  const engine::Handle<SocialManager> self(this);
  services->LoadAchievements([self](std::vector<gs::Achievement> list) {
    if (SocialManager* m = self.Get()) m->ProcessLoadedAchievements(list);
  });
}

void SocialManager::ProcessLoadedAchievements(const std::vector<gs::Achievement>& achievements) {
  if (achievements.empty()) engine::Log::Info("Error: no achievements found");
  else engine::Log::Info("Got " + std::to_string(achievements.size()) + " achievements");
}

// The member pointer show lets both screens share one sign-in path. The callback keeps what as a
// bare pointer, so it must outlive the sign-in; both callers pass string literals.
void SocialManager::ShowWhenSignedIn(void (gs::IGameServices::*show)(), const char* what) {
  gs::IGameServices* services = Services();
  if (!services) return;
  if (services->IsSignedIn()) {
    (services->*show)();
    return;
  }
  const engine::Handle<SocialManager> self(this);
  services->Authenticate([self, show, what](bool success) {
    SocialManager* m = self.Get();
    if (!m) return;
    // Looked up again because the services may have gone while the player signed in. That case
    // takes the else branch too, even after an accepted sign-in.
    gs::IGameServices* s = m->Services();
    if (success && s) (s->*show)();
    // A refused sign-in is said, so that a screen that never opens is explained.
    else engine::Log::Info(fmt::format("Failed to authenticate: the {} screen is not shown", what));
  });
}

void SocialManager::ShowAchievementsUI() { ShowWhenSignedIn(&gs::IGameServices::ShowAchievementsUI, "achievements"); }

void SocialManager::ShowLeaderboardUI() { ShowWhenSignedIn(&gs::IGameServices::ShowLeaderboardUI, "leaderboards"); }

void SocialManager::AchievementReportProgress(const std::string& id, double percent) {
  gs::IGameServices* services = Services();
  if (!services) return;
  const engine::Handle<SocialManager> self(this);
  services->ReportProgress(id, percent, [self](bool success) {
    SocialManager* m = self.Get();
    if (!m) return;
    if (!success) {
      engine::Log::Info("Failed to report achievement");
      return;
    }
    // CallBack is read when the answer arrives, not when the report is sent, and it runs for every
    // successful report, whichever achievement it was for. A failed report returns above without
    // running it.
    if (m->CallBack) m->CallBack();
    engine::Log::Info("Successfully reported achievement progress");
  });
}

void SocialManager::LeaderboardReportScore(std::int64_t score, const std::string& boardID) {
  gs::IGameServices* services = Services();
  if (!services) return;
  const engine::Handle<SocialManager> self(this);
  // The caller gets no result; success or failure shows only in the log.
  services->ReportScore(score, boardID, [self](bool success) {
    if (self.Get()) engine::Log::Info(fmt::format("LeaderboardReportScore / {0}", success ? "True" : "False"));
  });
}

void SocialManager::LeaderboardLoadScores(const std::string& boardID) {
  gs::IGameServices* services = Services();
  if (!services) return;
  const engine::Handle<SocialManager> self(this);
  services->LoadScores(boardID, [self](std::vector<gs::Score> scores) {
    if (!self.Get()) return;
    if (scores.empty()) {
      engine::Log::Info("No scores loaded");
      return;
    }
    engine::Log::Info("Got " + std::to_string(scores.size()) + " scores");
    // Player ids stay out of the log: each score is told by its rank.
    std::string text = "Leaderboard:\n";
    // Each number is the score's place in the received list, counted from 1. The lines are
    // gathered into one text so that they make a single log entry.
    for (std::size_t i = 0; i < scores.size(); ++i) {
      const std::string date = engine::Engine::Current().Get<engine::WallClock>().LocalDateOf(scores[i].date);
      text += fmt::format("\t#{} {} {}\n", i + 1, scores[i].formattedValue, date);
    }
    engine::Log::Info(text);
  });
}

void SocialManager::HasDaysSinceLastPlayed() {
  gs::IGameServices* services = Services();
  if (!services) return;
  const engine::Handle<SocialManager> self(this);
  services->LoadPlayerStats([self](gs::StatsStatus status, gs::PlayerStats stats) {
    if (!self.Get()) return;
    // Statistics from the cache count as a success. The day count is tested for presence, not for
    // being above zero, so 0 days is logged and a missing value is not.
    const bool ok = status == gs::StatsStatus::Success || status == gs::StatsStatus::SuccessCached;
    if (ok && stats.daysSinceLastPlayed) engine::Log::Info("It has been " + std::to_string(*stats.daysSinceLastPlayed) + " days");
  });
}

}  // namespace NuvixLab
