/*
 * Plays a game-services account on the local machine: achievement progress, leaderboards and the
 * time of the last save live in memory and in one JSON file. The constructor reads that file, and
 * each accepted report changes the memory and writes the whole file again at once. Reports are
 * accepted only after a sign-in has been answered. Results are worked out during the call and only
 * their delivery waits, except for the sign-in, which is decided when its answer is due. The
 * scripted class instead queues callbacks until its Answer methods release them.
 */
#include "sdk/gameservices/GameServices.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "sdk/SimulatedSdk.h"

namespace sdk::gameservices {

namespace {

void Info(const std::string& text) { engine::Log::Info("Game services (simulated): " + text); }

// Needs a running engine, and so do the methods that save or date something.
std::int64_t Now() { return engine::Engine::Current().Get<engine::WallClock>().NowUtcSeconds(); }

}  // namespace

GameServicesSettings LoadGameServicesSettings(const std::filesystem::path& file) {
  GameServicesSettings settings = LoadSdkSettings<GameServicesSettings>(file);
  if (!(settings.answerSeconds >= 0.0f)) throw SdkSettingsError(file.string() + ": answerSeconds cannot be negative");
  return settings;
}

SimulatedGameServices::SimulatedGameServices(GameServicesSettings settings, std::filesystem::path storeFile)
    : settings_(std::move(settings)), storeFile_(std::move(storeFile)) {
  // Zeros go in before Load, so each configured achievement exists and stored progress then
  // overwrites its zero; the other way round would wipe the progress.
  for (const std::string& id : settings_.achievements) achievements_[id] = 0.0;
  Load();
}

SimulatedGameServices::~SimulatedGameServices() { *alive_ = false; }

void SimulatedGameServices::Load() {
  std::ifstream in(storeFile_);
  // A store that cannot be opened, as on a first run, is no error: the zeros stay and there are no
  // boards.
  if (!in) return;
  try {
    const nlohmann::json json = nlohmann::json::parse(in);
    const nlohmann::json achievements = json.value("achievements", nlohmann::json::object());
    const nlohmann::json boards = json.value("boards", nlohmann::json::object());
    // An id found only in the file is added too, so ReportProgress accepts it although the
    // settings do not list it.
    for (const auto& [id, percent] : achievements.items()) achievements_[id] = percent.get<double>();
    for (const auto& [board, scores] : boards.items())
      for (const auto& s : scores)
        boards_[board].push_back({s.at("userId").get<std::string>(), s.at("formattedValue").get<std::string>(),
                                  s.at("date").get<std::int64_t>()});
    if (json.contains("lastPlayed")) lastPlayed_ = json.at("lastPlayed").get<std::int64_t>();
  } catch (const std::exception& e) {
    // The store is this stand-in's own file: a damaged one starts afresh, and says so.
    engine::Log::Error(fmt::format("Game services (simulated): {} cannot be read ({}); starting with no scores",
                                   storeFile_.string(), e.what()));
    // Reading can fail halfway, say at a score without a date after the achievements were taken
    // over, so all of it is undone. The file itself stays as it is until the next Save.
    achievements_.clear();
    for (const std::string& id : settings_.achievements) achievements_[id] = 0.0;
    boards_.clear();
    lastPlayed_.reset();
  }
}

bool SimulatedGameServices::Save() const {
  nlohmann::json json = nlohmann::json::object();
  json["achievements"] = achievements_;
  nlohmann::json boards = nlohmann::json::object();
  for (const auto& [board, scores] : boards_) {
    nlohmann::json list = nlohmann::json::array();
    for (const Score& s : scores) list.push_back({{"userId", s.userId}, {"formattedValue", s.formattedValue}, {"date", s.date}});
    boards[board] = list;
  }
  json["boards"] = boards;
  // The new time goes only into the file. lastPlayed_ keeps the value read at the start, so
  // LoadPlayerStats goes on measuring from the earlier run.
  json["lastPlayed"] = Now();
  return WriteFileWhole(storeFile_, json.dump(2) + "\n");
}

void SimulatedGameServices::Activate(bool debugLogging) {
  debug_ = debugLogging;
  Info(debugLogging ? "active, debug logging on" : "active");
}

void SimulatedGameServices::Authenticate(std::function<void(bool)> onAnswer) {
  Later(alive_, settings_.answerSeconds, [this, onAnswer = std::move(onAnswer)] {
    // Once signed in, a player stays signed in. Until this runs, reports are refused, even those
    // made right after Authenticate.
    signedIn_ = signedIn_ || settings_.signInAccepted;
    Info(signedIn_ ? "signed in" : "the sign-in was refused");
    if (onAnswer) onAnswer(signedIn_);
  });
}

void SimulatedGameServices::LoadAchievements(std::function<void(std::vector<Achievement>)> onLoaded) {
  std::vector<Achievement> list;
  // The list is copied now, so progress reported before the answer arrives is not in it.
  for (const auto& [id, percent] : achievements_) list.push_back({id, percent});
  Later(alive_, settings_.answerSeconds, [list = std::move(list), onLoaded = std::move(onLoaded)] {
    if (onLoaded) onLoaded(list);
  });
}

void SimulatedGameServices::ShowAchievementsUI() {
  std::string text;
  // Percentages are rounded for display only: 99.6 shows as 100%.
  for (const auto& [id, percent] : achievements_) text += fmt::format(" {} {:.0f}%", id, percent);
  Info("achievements screen:" + (text.empty() ? std::string(" none") : text));
}

void SimulatedGameServices::ShowLeaderboardUI() {
  std::string text;
  for (const auto& [board, scores] : boards_) text += fmt::format(" {} ({} scores)", board, scores.size());
  Info("leaderboards screen:" + (text.empty() ? std::string(" none") : text));
}

void SimulatedGameServices::ReportProgress(const std::string& achievementId, double percent,
                                           std::function<void(bool)> onAnswer) {
  bool ok = signedIn_ && achievements_.contains(achievementId);
  if (ok) {
    double& stored = achievements_[achievementId];
    // Progress never falls and stays within 0 to 100: with 60 stored, a report of 40 leaves 60 and
    // one of 130 gives 100.
    stored = std::max(stored, std::clamp(percent, 0.0, 100.0));
    // A failed save answers false, but the progress stays in memory and goes out with the next
    // save.
    ok = Save();
  }
  Later(alive_, settings_.answerSeconds, [ok, onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(ok);
  });
}

void SimulatedGameServices::ReportScore(std::int64_t score, const std::string& boardId,
                                        std::function<void(bool)> onAnswer) {
  bool ok = signedIn_ && !boardId.empty();
  if (ok) {
    // A board comes into being with its first score; only an empty id is refused.
    std::vector<Score>& scores = boards_[boardId];
    scores.push_back({kLocalPlayer, std::to_string(score), Now()});
    // Compared as numbers, since as text "9" would rank above "10". The sort is stable and the new
    // score was added last, so among equals the older one stays ahead.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return std::stoll(a.formattedValue) > std::stoll(b.formattedValue); });
    // Only the best 100 stay. A score that ranks 101st is dropped here, yet its report still
    // succeeds if the save does.
    if (scores.size() > 100) scores.resize(100);
    ok = Save();
  }
  Later(alive_, settings_.answerSeconds, [ok, onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(ok);
  });
}

void SimulatedGameServices::LoadScores(const std::string& boardId, std::function<void(std::vector<Score>)> onLoaded) {
  // Looked up with find, because indexing would create an empty board that the next Save writes
  // out.
  const auto it = boards_.find(boardId);
  std::vector<Score> scores = it == boards_.end() ? std::vector<Score>{} : it->second;
  Later(alive_, settings_.answerSeconds, [scores = std::move(scores), onLoaded = std::move(onLoaded)] {
    if (onLoaded) onLoaded(scores);
  });
}

void SimulatedGameServices::LoadPlayerStats(std::function<void(StatsStatus, PlayerStats)> onLoaded) {
  PlayerStats stats;
  // Counts whole days: 200000 seconds / 86400 gives 2. A clock set back would give a negative
  // span, which becomes 0; with no stored time the field keeps its default.
  if (lastPlayed_) stats.daysSinceLastPlayed = static_cast<int>(std::max<std::int64_t>(Now() - *lastPlayed_, 0) / 86400);
  const StatsStatus status = signedIn_ ? StatsStatus::Success : StatsStatus::NotAuthorized;
  Later(alive_, settings_.answerSeconds, [status, stats, onLoaded = std::move(onLoaded)] {
    if (onLoaded) onLoaded(status, stats);
  });
}

void ScriptedGameServices::ReportProgress(const std::string& id, double percent, std::function<void(bool)> onAnswer) {
  calls_.push_back(fmt::format("ReportProgress({}, {})", id, percent));
  // Shares one queue with ReportScore, so AnswerReports gives both kinds the same result, in the
  // order of the calls.
  reports_.push_back(std::move(onAnswer));
}

void ScriptedGameServices::ReportScore(std::int64_t score, const std::string& boardId, std::function<void(bool)> onAnswer) {
  calls_.push_back(fmt::format("ReportScore({}, {})", score, boardId));
  reports_.push_back(std::move(onAnswer));
}

void ScriptedGameServices::LoadScores(const std::string& boardId, std::function<void(std::vector<Score>)> onLoaded) {
  calls_.push_back("LoadScores(" + boardId + ")");
  scoreLoads_.push_back(std::move(onLoaded));
}

void ScriptedGameServices::LoadPlayerStats(std::function<void(StatsStatus, PlayerStats)> onLoaded) {
  calls_.push_back("LoadPlayerStats");
  statsLoads_.push_back(std::move(onLoaded));
}

namespace {
template <class List, class... Args>
void AnswerAll(List& list, Args... args) {
  // Emptied before the calls, so a request made from inside a callback waits for the next answer.
  // The arguments are passed on without being moved, as several callbacks may need them.
  auto pending = std::move(list);
  list.clear();
  for (auto& answer : pending)
    if (answer) answer(args...);
}
}  // namespace

void ScriptedGameServices::AnswerSignIn(bool accepted) {
  // Updated before the callbacks run. A later refusal does not sign the player out, though the
  // callbacks are still told false.
  signedIn_ = signedIn_ || accepted;
  AnswerAll(signIns_, accepted);
}
void ScriptedGameServices::AnswerAchievements(std::vector<Achievement> list) { AnswerAll(achievementLoads_, list); }
void ScriptedGameServices::AnswerReports(bool success) { AnswerAll(reports_, success); }
void ScriptedGameServices::AnswerScores(std::vector<Score> scores) { AnswerAll(scoreLoads_, scores); }
void ScriptedGameServices::AnswerStats(StatsStatus status, PlayerStats stats) { AnswerAll(statsLoads_, status, stats); }

}  // namespace sdk::gameservices
