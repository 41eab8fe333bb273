/*
 * Checks that static vibration requests reach whichever backend the running engine has been given,
 * in order and without the empty ones. A recording backend is plugged into the engine's haptics
 * service and then asked what it received. The lifetime test shows that this choice belongs to one
 * engine and doesn't carry over to the next.
 */
#include "engine/platform/Haptics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;


struct HapticsTest : ::testing::Test {
  Engine engine{EngineOptions{.prefsPath = std::nullopt, .seed = 1}};
};

TEST_F(HapticsTest, RequestsReachTheChosenBackendInOrder) {
  // The engine takes ownership of the backend and hands back a reference, so the recorder can be
  // read afterwards but must not outlive the engine.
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

// The platform's own backend is the app's to plug in: an engine alone buzzes nowhere.
TEST(HapticsLifetimeTest, EachEngineStartsWithTheNullBackend) {
  {
    Engine first(EngineOptions{.prefsPath = std::nullopt, .seed = 1});
    first.Get<Haptics>().UseBackend(std::make_unique<RecordingHaptics>());
    EXPECT_EQ(first.Get<Haptics>().Backend().Name(), "recording");
  }
  // Created after the first engine's scope has closed, so a backend kept in shared state would
  // show up here as "recording".
  Engine second(EngineOptions{.prefsPath = std::nullopt, .seed = 1});
  EXPECT_EQ(second.Get<Haptics>().Backend().Name(), "none");
  second.Get<Haptics>().Backend().Vibrate(20);  // and buzzing it is harmless
}

}  // namespace
}  // namespace engine
