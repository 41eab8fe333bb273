#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

// The platform's game services (sign-in, achievements, leaderboards, player statistics) as the
// game sees them. Calls on the main thread; every answer comes later, on the main thread.
namespace sdk::gameservices {

struct Achievement {
  std::string id;
  double percentCompleted = 0.0;
};

struct Score {
  std::string userId;
  std::string formattedValue;
  // UTC seconds since 1970.
  std::int64_t date = 0;
};

enum class StatsStatus : int { SuccessCached = -1, Success = 0, InternalError = 1, NotAuthorized = 2, NetworkError = 3 };

struct PlayerStats {
  std::optional<int> daysSinceLastPlayed;
};

class IGameServices {
 public:
  virtual ~IGameServices() = default;
  virtual void Activate(bool debugLogging) = 0;
  virtual void Authenticate(std::function<void(bool)> onAnswer) = 0;
  virtual bool IsSignedIn() const = 0;
  virtual void LoadAchievements(std::function<void(std::vector<Achievement>)> onLoaded) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> onAnswer) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& boardId, std::function<void(bool)> onAnswer) = 0;
  virtual void LoadScores(const std::string& boardId, std::function<void(std::vector<Score>)> onLoaded) = 0;
  virtual void LoadPlayerStats(std::function<void(StatsStatus, PlayerStats)> onLoaded) = 0;
};

// assets/settings/game_services.json.
struct GameServicesSettings {
  // Whether the simulated player accepts the sign-in.
  bool signInAccepted = true;
  float answerSeconds = 0.2f;
  // The achievement ids the game's listing holds.
  std::vector<std::string> achievements;
  ENGINE_FIELDS(GameServicesSettings, signInAccepted, answerSeconds, achievements)
};
GameServicesSettings LoadGameServicesSettings(const std::filesystem::path& file);

class GameServicesHost : public engine::Subsystem {
 public:
  explicit GameServicesHost(engine::Engine& /*engine*/) {}
  void Install(std::unique_ptr<IGameServices> services) { services_ = std::move(services); }
  IGameServices* Services() const { return services_.get(); }

 private:
  std::unique_ptr<IGameServices> services_;
};

// Game services on this machine: the local player's scores and achievements are kept in a JSON
// file (in the data folder), the "screens" are log lines; nothing leaves the machine and every
// line says it is simulated.
class SimulatedGameServices final : public IGameServices {
 public:
  SimulatedGameServices(GameServicesSettings settings, std::filesystem::path storeFile);
  ~SimulatedGameServices() override;

  void Activate(bool debugLogging) override;
  void Authenticate(std::function<void(bool)> onAnswer) override;
  bool IsSignedIn() const override { return signedIn_; }
  void LoadAchievements(std::function<void(std::vector<Achievement>)> onLoaded) override;
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> onAnswer) override;
  void ReportScore(std::int64_t score, const std::string& boardId, std::function<void(bool)> onAnswer) override;
  void LoadScores(const std::string& boardId, std::function<void(std::vector<Score>)> onLoaded) override;
  void LoadPlayerStats(std::function<void(StatsStatus, PlayerStats)> onLoaded) override;

  // The simulated local player's id (never written to the log).
  static constexpr const char* kLocalPlayer = "local-player";

 private:
  void Load();
  bool Save() const;

  GameServicesSettings settings_;
  std::filesystem::path storeFile_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool signedIn_ = false;
  bool debug_ = false;
  std::map<std::string, double> achievements_;
  std::map<std::string, std::vector<Score>> boards_;
  std::optional<std::int64_t> lastPlayed_;
};

// Does what a test says: records calls, answers when told.
class ScriptedGameServices final : public IGameServices {
 public:
  void Activate(bool debugLogging) override { calls_.push_back(debugLogging ? "Activate(debug)" : "Activate"); }
  void Authenticate(std::function<void(bool)> onAnswer) override {
    calls_.push_back("Authenticate");
    signIns_.push_back(std::move(onAnswer));
  }
  bool IsSignedIn() const override { return signedIn_; }
  void LoadAchievements(std::function<void(std::vector<Achievement>)> onLoaded) override {
    calls_.push_back("LoadAchievements");
    achievementLoads_.push_back(std::move(onLoaded));
  }
  void ShowAchievementsUI() override { calls_.push_back("ShowAchievementsUI"); }
  void ShowLeaderboardUI() override { calls_.push_back("ShowLeaderboardUI"); }
  void ReportProgress(const std::string& id, double percent, std::function<void(bool)> onAnswer) override;
  void ReportScore(std::int64_t score, const std::string& boardId, std::function<void(bool)> onAnswer) override;
  void LoadScores(const std::string& boardId, std::function<void(std::vector<Score>)> onLoaded) override;
  void LoadPlayerStats(std::function<void(StatsStatus, PlayerStats)> onLoaded) override;

  const std::vector<std::string>& Calls() const { return calls_; }
  // Answers every sign-in asked for so far (and is signed in after an accepted one).
  void AnswerSignIn(bool accepted);
  void AnswerAchievements(std::vector<Achievement> list);
  void AnswerReports(bool success);
  void AnswerScores(std::vector<Score> scores);
  void AnswerStats(StatsStatus status, PlayerStats stats);

 private:
  std::vector<std::string> calls_;
  bool signedIn_ = false;
  std::vector<std::function<void(bool)>> signIns_;
  std::vector<std::function<void(std::vector<Achievement>)>> achievementLoads_;
  std::vector<std::function<void(bool)>> reports_;
  std::vector<std::function<void(std::vector<Score>)>> scoreLoads_;
  std::vector<std::function<void(StatsStatus, PlayerStats)>> statsLoads_;
};

}  // namespace sdk::gameservices
