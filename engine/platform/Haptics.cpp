#include "engine/platform/Haptics.h"

namespace engine {

Haptics::Haptics(Engine& /*engine*/) : backend_(std::make_unique<NullHaptics>()) {}

Haptics::~Haptics() = default;

void Haptics::Vibrate(long long milliseconds) {
  // The Android vibrator throws on a negative duration and ignores 0: neither is a buzz.
  if (milliseconds <= 0) return;
  Engine::Current().Get<Haptics>().backend_->Vibrate(milliseconds);
}

}  // namespace engine
