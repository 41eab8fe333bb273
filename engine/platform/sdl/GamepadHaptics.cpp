#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/sdl/PlatformHaptics.h"

namespace engine {

namespace {

class GamepadHaptics final : public HapticsBackend {
 public:
  ~GamepadHaptics() override {
    if (pad_) SDL_GameControllerClose(pad_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  std::string_view Name() const override { return "game controller"; }

  void Vibrate(long long milliseconds) override {
    if (SDL_GameController* pad = ConnectedPad()) {
      const auto duration = static_cast<Uint32>(std::min<long long>(milliseconds, 0xFFFFFFFFLL));
      if (SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, duration) == 0) return;
    }
    // Written on the stack: a vibration in the middle of a race allocates nothing.
    char line[64];
    const auto written = fmt::format_to_n(line, sizeof line, "Vibrate {} ms (no vibration device)", milliseconds);
    Log::Info(std::string_view(line, std::min(written.size, sizeof line)));
  }

 private:
  // The pad in use, or the first one plugged in since; nullptr when there is none.
  SDL_GameController* ConnectedPad() {
    if (!tried_) {
      tried_ = true;
      // Needs no window: the game controller subsystem brings only joysticks and events.
      started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    if (!started_) return nullptr;
    // Picks up pads plugged in or out since the last request, even without an event loop.
    SDL_GameControllerUpdate();
    if (pad_ && !SDL_GameControllerGetAttached(pad_)) {
      SDL_GameControllerClose(pad_);
      pad_ = nullptr;
    }
    for (int i = 0; !pad_ && i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    return pad_;
  }

  bool tried_ = false;
  bool started_ = false;
  SDL_GameController* pad_ = nullptr;
};

}  // namespace

std::unique_ptr<HapticsBackend> MakeGamepadHaptics() { return std::make_unique<GamepadHaptics>(); }

std::unique_ptr<HapticsBackend> MakePlatformHaptics() {
#ifdef __ANDROID__
  return MakeAndroidHaptics();
#else
  return MakeGamepadHaptics();
#endif
}

}  // namespace engine
