#include "sdk/analytics/Analytics.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "sdk/SimulatedSdk.h"

namespace sdk::analytics {

namespace {
void Info(const std::string& text) { engine::Log::Info("Analytics (simulated): " + text); }
}  // namespace

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "?";
}

AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& file) {
  AnalyticsSettings settings = LoadSdkSettings<AnalyticsSettings>(file);
  if (!(settings.initializationSeconds >= 0.0f) || !(settings.socialInitializationSeconds >= 0.0f))
    throw SdkSettingsError(file.string() + ": initialisation times are seconds, not negative");
  return settings;
}

void SentRecord::Add(SentEvent event) {
  events.push_back(std::move(event));
  if (listener) listener(events.back());
}

SimulatedAnalytics::SimulatedAnalytics(AnalyticsSettings settings, std::shared_ptr<SentRecord> record)
    : settings_(settings), record_(std::move(record)) {}

SimulatedAnalytics::~SimulatedAnalytics() { *alive_ = false; }

void SimulatedAnalytics::Initialize() {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  Later(alive_, settings_.initializationSeconds, [this] {
    initializing_ = false;
    initialized_ = true;
    ++initializations_;
    Info("initialised; events stay on this machine");
  });
}

void SimulatedAnalytics::SetDebugLogging(bool enabled) {
  debug_ = enabled;
  Info(enabled ? "debug logging on" : "debug logging off");
}

void SimulatedAnalytics::Send(SentEvent event) {
  // Every event is logged (it goes nowhere else); the SDK's own chatter only with debug logging.
  // One string for the line (a race's start sends one: it should cost few allocations).
  engine::Log::Info(fmt::format("Analytics (simulated): {} {}{}{}{}{}", event.kind, event.name,
                                event.detail.empty() ? "" : " ", event.detail,
                                event.score ? fmt::format(" score {}", *event.score) : std::string(),
                                initialized_ ? "" : " (kept until initialised)"));
  if (debug_) Info(fmt::format("debug: {} events sent in this run", record_->events.size() + 1));
  record_->Add(std::move(event));
}

void SimulatedAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                             const std::string& progression2, std::optional<int> score) {
  Send({"progression", progression1 + "/" + progression2, StatusName(status), score});
}

void SimulatedAnalytics::StartTimer(const std::string& name) { Send({"timer_start", name, "", std::nullopt}); }
void SimulatedAnalytics::PauseTimer(const std::string& name) { Send({"timer_pause", name, "", std::nullopt}); }
void SimulatedAnalytics::ResumeTimer(const std::string& name) { Send({"timer_resume", name, "", std::nullopt}); }

void SimulatedAnalytics::RequestTrackingAuthorization(std::function<void(TrackingAnswer)> onAnswer) {
  Later(alive_, 0.0f, [onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(TrackingAnswer::Authorized);
  });
}

SimulatedSocial::SimulatedSocial(AnalyticsSettings settings, std::shared_ptr<SentRecord> record)
    : settings_(settings), record_(std::move(record)) {}

SimulatedSocial::~SimulatedSocial() { *alive_ = false; }

void SimulatedSocial::Init(std::function<void()> onInitComplete) {
  Later(alive_, settings_.socialInitializationSeconds, [this, onInitComplete = std::move(onInitComplete)] {
    initialized_ = true;
    engine::Log::Info("Social (simulated): initialised");
    if (onInitComplete) onInitComplete();
  });
}

void SimulatedSocial::ActivateApp() {
  engine::Log::Info("Social (simulated): app activation recorded");
  record_->Add({"activate_app", "", "", std::nullopt});
}

void ScriptedAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                            const std::string& progression2, std::optional<int> score) {
  calls_.push_back(fmt::format("AddProgressionEvent({}, {}, {}{})", StatusName(status), progression1, progression2,
                               score ? fmt::format(", {}", *score) : std::string()));
}

void ScriptedAnalytics::Answer(TrackingAnswer answer) {
  auto pending = std::move(pendingAnswers_);
  pendingAnswers_.clear();
  for (auto& onAnswer : pending)
    if (onAnswer) onAnswer(answer);
}

}  // namespace sdk::analytics
