/*
 * Checks the vibration calls against a recording backend that stores the length of each buzz asked
 * for. Single buzzes reach it at once, while patterns are played out by engine steps, so those
 * tests advance time in 10 ms frames and look at the list in between. A pattern alternates pause
 * and buzz, beginning with a pause, and its second argument is the index to repeat from, or -1 to
 * play once. Pattern timing follows the game's time scale, which is shared by the whole process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/NuvixVibration.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"

using namespace Korvane;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct NuvixVibrationTest : ::testing::Test {
  engine::Engine engine{engine::EngineOptions{.prefsPath = std::nullopt, .seed = 1}};
  // The engine takes ownership of the backend, and the reference stays usable because the engine
  // member is declared first and lives longer.
  engine::RecordingHaptics& vibrator =
      engine.Get<engine::Haptics>().UseBackend(std::make_unique<engine::RecordingHaptics>());

  // The time scale is static and outlives the engine, so a test that pauses the game would
  // otherwise freeze the ones after it.
  ~NuvixVibrationTest() override { engine::Time::SetTimeScale(1.0f); }

  void Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest step count. A float quotient such as 0.28 / 0.01 can land
    // just under 28, and plain truncation would then lose a step.
    for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i) engine.Step(0.01f);
  }
};

TEST_F(NuvixVibrationTest, EachGameBuzzReachesTheVibratorForItsLength) {
  // Form change, booster, vibration switched on, coin burst, coin arrival.
  for (long ms : {15L, 100L, 70L, 30L, 5L}) NuvixVibration::Vibrate(ms);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(15, 100, 70, 30, 5));
}

TEST_F(NuvixVibrationTest, NoLengthIsNoBuzz) {
  NuvixVibration::Vibrate(0L);
  NuvixVibration::Vibrate(-10L);
  EXPECT_THAT(vibrator.Requests(), IsEmpty());
}

TEST_F(NuvixVibrationTest, AlwaysHasAVibratorAndKnowsItsPlatform) {
  EXPECT_TRUE(NuvixVibration::HasVibrator());
#ifdef __ANDROID__
  EXPECT_TRUE(NuvixVibration::IsAndroid());
#else
  EXPECT_FALSE(NuvixVibration::IsAndroid());
#endif
}

TEST_F(NuvixVibrationTest, APatternBuzzesItsOnDurationsAfterTheirPauses) {
  const std::vector<long> pattern = {0, 100, 200, 50};
  NuvixVibration::Vibrate(pattern, -1);
  EXPECT_THAT(vibrator.Requests(), IsEmpty());  // the first entry is a pause, even of 0 ms

  engine.Step(0.01f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(100));
  // The second buzz is due 0 + 100 + 200 = 300 ms in. This brings the clock to 290 ms, just short
  // of it, and the next 50 ms pass it.
  Seconds(0.28f);  // 100 ms on, then most of the 200 ms pause
  EXPECT_THAT(vibrator.Requests(), ElementsAre(100));
  Seconds(0.05f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(100, 50));
  Seconds(1.0f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(100, 50));
}

TEST_F(NuvixVibrationTest, ARepeatingPatternLoopsFromItsIndexUntilCancelled) {
  const std::vector<long> pattern = {0, 300, 80, 20};
  NuvixVibration::Vibrate(pattern, 2);
  Seconds(0.6f);  // 300 on, then 80 off / 20 on twice more within the next 0.3 s
  // Repeating from index 2 loops over 80 off and 20 on. The short buzzes fall at 380, 480 and 580
  // ms, and the next would be at 680, after the 600 ms played here.
  EXPECT_THAT(vibrator.Requests(), ElementsAre(300, 20, 20, 20));

  NuvixVibration::Cancel();
  Seconds(1.0f);
  EXPECT_EQ(vibrator.Requests().size(), 4u);
}

TEST_F(NuvixVibrationTest, ANewRequestReplacesARunningPattern) {
  const std::vector<long> pattern = {0, 10, 90};
  NuvixVibration::Vibrate(pattern, 0);
  // Enough for the first 10 ms buzz. Left alone, the pattern would buzz again every 100 ms during
  // the second that follows.
  engine.Step(0.01f);
  NuvixVibration::Vibrate(15L);
  Seconds(1.0f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(10, 15));
}

TEST_F(NuvixVibrationTest, APatternWaitsWhileTheGameIsPaused) {
  const std::vector<long> pattern = {50, 40};
  NuvixVibration::Vibrate(pattern, -1);
  // With a scale of 0 the steps still run but game time stands still, so the opening 50 ms pause
  // never ends until the scale is restored.
  engine::Time::SetTimeScale(0.0f);
  Seconds(1.0f);
  EXPECT_THAT(vibrator.Requests(), IsEmpty());
  engine::Time::SetTimeScale(1.0f);
  Seconds(0.1f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(40));
}

TEST_F(NuvixVibrationTest, APatternThatCannotPlayIsReported) {
  engine::LogCapture log;
  NuvixVibration::Vibrate(std::vector<long>{}, -1);
  // Two durations have indices 0 and 1, so 2 is one past the end. Nothing is played, not even the
  // part before the repeat.
  NuvixVibration::Vibrate(std::vector<long>{0, 20}, 2);
  EXPECT_THAT(log.Errors(), ElementsAre("NuvixVibration: an empty pattern has nothing to play",
                                        "NuvixVibration: a pattern of 2 durations cannot repeat from index 2"));
  Seconds(0.5f);
  EXPECT_THAT(vibrator.Requests(), IsEmpty());
}

TEST_F(NuvixVibrationTest, ARepeatThatTakesNoTimePlaysOnce) {
  // From index 2 the loop is 0 off and 0 on, so it would go round forever without using any time.
  // The 30 ms buzz before it still plays once.
  NuvixVibration::Vibrate(std::vector<long>{0, 30, 0, 0}, 2);
  Seconds(1.0f);
  EXPECT_THAT(vibrator.Requests(), ElementsAre(30));
}

}  // namespace
