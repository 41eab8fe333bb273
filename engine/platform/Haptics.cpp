#include "engine/platform/Haptics.h"

namespace engine {

Haptics::Haptics(Engine& /*engine*/) : backend_(MakePlatformBackend()) {}

Haptics::~Haptics() = default;

void Haptics::Vibrate(long long milliseconds) {
  // The Android vibrator throws on a negative duration and ignores 0: neither is a buzz.
  if (milliseconds <= 0) return;
  Engine::Current().Get<Haptics>().backend_->Vibrate(milliseconds);
}

std::unique_ptr<HapticsBackend> Haptics::MakePlatformBackend() {
#ifdef __ANDROID__
  return MakeAndroidBackend();
#else
  return MakeDesktopBackend();
#endif
}

}  // namespace engine
