#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/sdl/PlatformHaptics.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

struct GamepadHapticsTest : ::testing::Test {
  Engine engine{EngineOptions{.prefsPath = std::nullopt, .seed = 1}};
};

// Without a game controller the desktop says what it would have done, one line a request.
// SDL is told to ignore every real pad, so one on a developer's desk does not change this.
TEST_F(GamepadHapticsTest, TheDesktopWithoutAControllerLogsOneLinePerRequest) {
  ScopedEnv ignorePads("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", "0x0000/0x0000");
  std::unique_ptr<HapticsBackend> desktop = MakeGamepadHaptics();
  engine.Get<Haptics>().UseBackend(std::move(desktop));
  LogCapture log;
  Haptics::Vibrate(15);
  Haptics::Vibrate(70);
  Haptics::Vibrate(0);
  EXPECT_THAT(log.Lines(), ElementsAre(LogLine{LogLevel::Info, "Vibrate 15 ms (no vibration device)"},
                                       LogLine{LogLevel::Info, "Vibrate 70 ms (no vibration device)"}));
}

}  // namespace
}  // namespace engine
