/*
 * Turns progression events, timer calls and app activations into log lines and entries of a shared
 * record, with no network behind them. An analytics event starts as a blank from the record, is
 * filled in, logged by Send and moved back into the record, whose listener then hears it. KeepRoom
 * has to run beforehand for blanks to be waiting; without it events still work but allocate.
 * Delayed answers go through Later, while the scripted class holds its answers until told to give
 * them.
 */
#include "sdk/analytics/Analytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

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
  // Written as a negated >= so that NaN, which fails the comparison, is refused along with
  // negative numbers; zero passes.
  if (!(settings.initializationSeconds >= 0.0f) || !(settings.socialInitializationSeconds >= 0.0f))
    throw SdkSettingsError(file.string() + ": initialisation times are seconds, not negative");
  return settings;
}

// The event is stored before the listener runs, and the listener gets a reference into the list,
// good only until the list next grows.
void SentRecord::Add(SentEvent event) {
  events.push_back(std::move(event));
  if (listener) listener(events.back());
}

namespace {
// A race sends two events; the room is kept for a few races' worth.
constexpr std::size_t kEventsRoom = 8;
// "Level_030/Level_Progress" and a placement's name fit.
constexpr std::size_t kNameRoom = 48;
}  // namespace

void SentRecord::KeepRoom() {
  // Grows only when fewer than eight free places are left, and then at least doubles: 20 events in
  // a full list reserve max(40, 28) = 40, while 3 reserve max(6, 11) = 11.
  if (events.capacity() < events.size() + kEventsRoom)
    events.reserve(std::max(events.size() * 2, events.size() + kEventsRoom));
  if (blanks_.capacity() < kEventsRoom) blanks_.reserve(kEventsRoom);
  while (blanks_.size() < kEventsRoom) {
    blanks_.emplace_back();
    blanks_.back().name.reserve(kNameRoom);
  }
}

// The blank takes its reserved name buffer along into the record and does not come back, so
// KeepRoom has to top the blanks up again.
SentEvent SentRecord::Blank() {
  if (blanks_.empty()) return {};
  SentEvent blank = std::move(blanks_.back());
  blanks_.pop_back();
  return blank;
}

SimulatedAnalytics::SimulatedAnalytics(AnalyticsSettings settings, std::shared_ptr<SentRecord> record)
    : settings_(settings), record_(std::move(record)) {
  line_.reserve(160);
}

// Later was given this flag along with callbacks that use this object, so it must turn false
// before the members go.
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
  // The line is written where the last one was, so that a race's events allocate nothing for it.
  line_.clear();
  const auto out = std::back_inserter(line_);
  fmt::format_to(out, "Analytics (simulated): {} {}{}{}", event.kind, event.name, event.detail.empty() ? "" : " ",
                 event.detail);
  if (event.score) fmt::format_to(out, " score {}", *event.score);
  if (!initialized_) line_ += " (kept until initialised)";
  engine::Log::Info(line_);
  if (debug_) {
    line_.clear();
    // The event joins the record only below, hence the + 1.
    fmt::format_to(out, "Analytics (simulated): debug: {} events sent in this run", record_->events.size() + 1);
    engine::Log::Info(line_);
  }
  // Comes last because it gives the event away and runs the listener, which may send another event
  // and so overwrite line_.
  record_->Add(std::move(event));
}

void SimulatedAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                             const std::string& progression2, std::optional<int> score) {
  SentEvent event = record_->Blank();
  event.kind = "progression";
  event.name.assign(progression1).append("/").append(progression2);
  event.detail = StatusName(status);
  event.score = score;
  Send(std::move(event));
}

void SimulatedAnalytics::SendTimer(const char* kind, const std::string& name) {
  SentEvent event = record_->Blank();
  event.kind = kind;
  event.name = name;
  Send(std::move(event));
}

void SimulatedAnalytics::StartTimer(const std::string& name) { SendTimer("timer_start", name); }
void SimulatedAnalytics::PauseTimer(const std::string& name) { SendTimer("timer_pause", name); }
void SimulatedAnalytics::ResumeTimer(const std::string& name) { SendTimer("timer_resume", name); }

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
    // Set before the callback runs, so that the callback already finds the SDK initialised.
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
  // Taken out first, so a callback that asks again lands in the emptied list and waits for the
  // next Answer instead of disturbing this loop.
  auto pending = std::move(pendingAnswers_);
  pendingAnswers_.clear();
  for (auto& onAnswer : pending)
    if (onAnswer) onAnswer(answer);
}

}  // namespace sdk::analytics
