#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

// The analytics SDK (progression events and named timers) and the social SDK (app activations)
// as the game sees them. Every call is made on the main thread and every answer arrives there,
// never from inside the call that caused it.
namespace sdk::analytics {

enum class ProgressionStatus { Start, Complete, Fail };
const char* StatusName(ProgressionStatus status);

// What the analytics SDK was sent: for the headless event stream and for tests.
struct SentEvent {
  // "progression", "timer_start", "timer_pause", "timer_resume", "activate_app".
  std::string kind;
  std::string name;
  std::string detail;
  std::optional<int> score;
};

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetDebugLogging(bool enabled) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                   const std::string& progression2, std::optional<int> score) = 0;
  virtual void StartTimer(const std::string& name) = 0;
  virtual void PauseTimer(const std::string& name) = 0;
  virtual void ResumeTimer(const std::string& name) = 0;
  // Apple platforms: asks the player; the answer comes later.
  virtual void RequestTrackingAuthorization(std::function<void(TrackingAnswer)> onAnswer) = 0;
};

class ISocialSdk {
 public:
  virtual ~ISocialSdk() = default;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
};

// How the simulated SDKs behave: assets/settings/analytics.json. Game seconds.
struct AnalyticsSettings {
  float initializationSeconds = 0.5f;
  float socialInitializationSeconds = 0.3f;
  ENGINE_FIELDS(AnalyticsSettings, initializationSeconds, socialInitializationSeconds)
};
AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& file);

// Where the running engine keeps both SDKs (installed by the app or a test).
class AnalyticsHost : public engine::Subsystem {
 public:
  explicit AnalyticsHost(engine::Engine& /*engine*/) {}
  void Install(std::unique_ptr<IAnalyticsSdk> sdk) { analytics_ = std::move(sdk); }
  void InstallSocial(std::unique_ptr<ISocialSdk> sdk) { social_ = std::move(sdk); }
  // Nothing when none was installed.
  IAnalyticsSdk* Analytics() const { return analytics_.get(); }
  ISocialSdk* Social() const { return social_.get(); }

 private:
  std::unique_ptr<IAnalyticsSdk> analytics_;
  std::unique_ptr<ISocialSdk> social_;
};

// What the simulated SDKs were sent, in order, shared by both; the listener hears each.
struct SentRecord {
  std::vector<SentEvent> events;
  std::function<void(const SentEvent&)> listener;
  void Add(SentEvent event);
  // Makes room, at a quiet moment (off a race), for the next few events: the list grows and
  // blank events with room for their names wait, so that sending them allocates nothing.
  void KeepRoom();
  // An event to fill in: a blank one KeepRoom made, while there is one, else a new one.
  SentEvent Blank();

 private:
  std::vector<SentEvent> blanks_;
};

// The analytics SDK without a network: nothing leaves the machine. It becomes initialised
// initializationSeconds after Initialize; every call is logged as simulated and recorded.
class SimulatedAnalytics final : public IAnalyticsSdk {
 public:
  SimulatedAnalytics(AnalyticsSettings settings, std::shared_ptr<SentRecord> record);
  ~SimulatedAnalytics() override;

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void SetDebugLogging(bool enabled) override;
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression1, const std::string& progression2,
                           std::optional<int> score) override;
  void StartTimer(const std::string& name) override;
  void PauseTimer(const std::string& name) override;
  void ResumeTimer(const std::string& name) override;
  // The desktop has no tracking prompt: the answer is "authorised", a moment later.
  void RequestTrackingAuthorization(std::function<void(TrackingAnswer)> onAnswer) override;
  int Initializations() const { return initializations_; }
  // See SentRecord::KeepRoom.
  void KeepRoom() { record_->KeepRoom(); }

 private:
  void Send(SentEvent event);
  void SendTimer(const char* kind, const std::string& name);
  AnalyticsSettings settings_;
  std::shared_ptr<SentRecord> record_;
  std::string line_;  // the log line of the last event, its room kept for the next
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
  bool initializing_ = false;
  bool debug_ = false;
  int initializations_ = 0;
};

// The social SDK without a network: initialised socialInitializationSeconds after Init; each
// app activation is logged as simulated and recorded.
class SimulatedSocial final : public ISocialSdk {
 public:
  SimulatedSocial(AnalyticsSettings settings, std::shared_ptr<SentRecord> record);
  ~SimulatedSocial() override;
  void Init(std::function<void()> onInitComplete) override;
  bool IsInitialized() const override { return initialized_; }
  void ActivateApp() override;

 private:
  AnalyticsSettings settings_;
  std::shared_ptr<SentRecord> record_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
};

// Does only what a test tells it: records every call and answers when the test says.
class ScriptedAnalytics final : public IAnalyticsSdk {
 public:
  void Initialize() override { calls_.push_back("Initialize"); }
  bool IsInitialized() const override { return initialized_; }
  void SetDebugLogging(bool enabled) override { calls_.push_back(enabled ? "SetDebugLogging(on)" : "SetDebugLogging(off)"); }
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression1, const std::string& progression2,
                           std::optional<int> score) override;
  void StartTimer(const std::string& name) override { calls_.push_back("StartTimer(" + name + ")"); }
  void PauseTimer(const std::string& name) override { calls_.push_back("PauseTimer(" + name + ")"); }
  void ResumeTimer(const std::string& name) override { calls_.push_back("ResumeTimer(" + name + ")"); }
  void RequestTrackingAuthorization(std::function<void(TrackingAnswer)> onAnswer) override {
    calls_.push_back("RequestTrackingAuthorization");
    pendingAnswers_.push_back(std::move(onAnswer));
  }

  const std::vector<std::string>& Calls() const { return calls_; }
  void SetInitialized(bool initialized) { initialized_ = initialized; }
  // Delivers an answer to every request made so far.
  void Answer(TrackingAnswer answer);

 private:
  std::vector<std::string> calls_;
  bool initialized_ = false;
  std::vector<std::function<void(TrackingAnswer)>> pendingAnswers_;
};

}  // namespace sdk::analytics
