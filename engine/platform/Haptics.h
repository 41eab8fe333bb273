#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// Something that can buzz: the phone's vibrator, a gamepad's rumble motors, or a recorder.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual std::string_view Name() const = 0;
  // milliseconds > 0.
  virtual void Vibrate(long long milliseconds) = 0;
};

// Writes requests down instead of buzzing, for tests.
class RecordingHaptics final : public HapticsBackend {
 public:
  // Room for the requests of a long session, so that recording one does not allocate.
  RecordingHaptics() { requests_.reserve(1024); }
  std::string_view Name() const override { return "recording"; }
  void Vibrate(long long milliseconds) override { requests_.push_back(milliseconds); }
  const std::vector<long long>& Requests() const { return requests_; }

 private:
  std::vector<long long> requests_;
};

// Buzzes nowhere: what an engine has until the app plugs in the platform's own backend.
class NullHaptics final : public HapticsBackend {
 public:
  std::string_view Name() const override { return "none"; }
  void Vibrate(long long /*milliseconds*/) override {}
};

// Short buzzes for game feedback. One per engine, made on first use with a NullHaptics; the app
// plugs in the platform's backend (the platform library has the phone's vibrator and a game
// controller's rumble), tests a RecordingHaptics.
class Haptics final : public Subsystem {
 public:
  explicit Haptics(Engine& engine);
  ~Haptics() override;

  // Buzzes for that long on the running engine's backend; a duration of 0 or less does nothing.
  static void Vibrate(long long milliseconds);

  HapticsBackend& Backend() { return *backend_; }
  // Returns the installed backend.
  template <class B>
  B& UseBackend(std::unique_ptr<B> backend) {
    B& installed = *backend;
    backend_ = std::move(backend);
    return installed;
  }

 private:
  std::unique_ptr<HapticsBackend> backend_;
};

}  // namespace engine
