#include "engine/platform/Haptics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "support/ScopedEnv.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;


struct HapticsTest : ::testing::Test {
  Engine engine{EngineOptions{.prefsPath = std::nullopt, .seed = 1}};
};

TEST_F(HapticsTest, RequestsReachTheChosenBackendInOrder) {
  auto& recorder = engine.Get<Haptics>().UseBackend(std::make_unique<RecordingHaptics>());
  Haptics::Vibrate(15);
  Haptics::Vibrate(100);
  Haptics::Vibrate(5);
  EXPECT_THAT(recorder.Requests(), ElementsAre(15, 100, 5));
}

TEST_F(HapticsTest, ADurationOfZeroOrLessIsNoBuzz) {
  auto& recorder = engine.Get<Haptics>().UseBackend(std::make_unique<RecordingHaptics>());
  Haptics::Vibrate(0);
  Haptics::Vibrate(-30);
  EXPECT_THAT(recorder.Requests(), IsEmpty());
}

TEST(HapticsLifetimeTest, EachEngineStartsWithThePlatformBackend) {
  {
    Engine first(EngineOptions{.prefsPath = std::nullopt, .seed = 1});
    first.Get<Haptics>().UseBackend(std::make_unique<RecordingHaptics>());
    EXPECT_EQ(first.Get<Haptics>().Backend().Name(), "recording");
  }
  Engine second(EngineOptions{.prefsPath = std::nullopt, .seed = 1});
  EXPECT_EQ(second.Get<Haptics>().Backend().Name(), "game controller");
}

// Without a game controller the desktop says what it would have done, one line a request.
// SDL is told to ignore every real pad, so one on a developer's desk does not change this.
TEST_F(HapticsTest, TheDesktopWithoutAControllerLogsOneLinePerRequest) {
  ScopedEnv ignorePads("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", "0x0000/0x0000");
  std::unique_ptr<HapticsBackend> desktop = Haptics::MakeDesktopBackend();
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
