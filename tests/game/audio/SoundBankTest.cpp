/*
 * Checks the synthesised sound clips: their names, format and length, their loudness, and whether
 * they loop or end without a click. A shared bank is made on first use, and the parameterised
 * tests pick their clip from it by the numeric value of its sound type. Measure reduces a clip to
 * a few numbers that the loudness and seam checks compare with fixed limits. The remaining tests
 * look at the bank as a whole, at types outside its table and at the exact length of the music
 * loop.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundBank.h"

using namespace Korvane;

namespace {

// Made once for the whole suite: synthesis is the slow part of these tests.
const std::vector<engine::AudioClipPtr>& Bank() {
  // A function-local static is built on the first call, so a run filtered to other tests doesn't
  // pay for the synthesis.
  static const std::vector<engine::AudioClipPtr> clips = SoundBank::MakeAll();
  return clips;
}

struct Shape {
  float peak = 0.0f;
  float rms = 0.0f;
  // The largest step between neighbouring samples inside the clip.
  float largestStep = 0.0f;
  // Kept apart from peak because std::max(peak, NaN) returns peak, so a NaN sample would never
  // show there.
  bool finite = true;
};

Shape Measure(const std::vector<float>& samples) {
  Shape shape;
  // Summed in double, since adding many small squares to a growing float would lose the low
  // digits.
  double sum = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float s = samples[i];
    shape.finite = shape.finite && std::isfinite(s);
    shape.peak = std::max(shape.peak, std::abs(s));
    sum += static_cast<double>(s) * s;
    // Starts at the second sample; the step from the last sample back to the first is left out,
    // because the loop test compares that seam with this value.
    if (i > 0) shape.largestStep = std::max(shape.largestStep, std::abs(s - samples[i - 1]));
  }
  // An empty clip gets 0 and not the NaN that 0 / 0 would give.
  shape.rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
  return shape;
}

// What is expected of one sound type; the lengths are a range in seconds, so a sound can be
// retuned without touching the test.
struct ClipCase {
  SoundType type;
  const char* name;
  bool loop;
  double minSeconds;
  double maxSeconds;
};

std::string CaseName(const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; }

class SoundBankClipTest : public ::testing::TestWithParam<ClipCase> {
 protected:
  // Relies on MakeAll returning the clips in the order of the enum; the name check below would
  // catch a shift.
  const engine::AudioClip& Clip() const { return *Bank()[static_cast<std::size_t>(GetParam().type)]; }
};

TEST_P(SoundBankClipTest, IsNamedAfterItsSoundAndMonoAtTheBankRate) {
  EXPECT_EQ(Clip().Name(), GetParam().name);
  EXPECT_STREQ(SoundBank::ClipName(GetParam().type), GetParam().name);
  EXPECT_EQ(Clip().Channels(), 1);
  EXPECT_EQ(Clip().Frequency(), SoundBank::kSampleRate);
  EXPECT_EQ(SoundBank::IsLoop(GetParam().type), GetParam().loop);
  EXPECT_GE(Clip().Length(), GetParam().minSeconds);
  EXPECT_LE(Clip().Length(), GetParam().maxSeconds);
}

TEST_P(SoundBankClipTest, IsAudibleAndStaysBelowFullScale) {
  const Shape shape = Measure(Clip().Samples());
  EXPECT_TRUE(shape.finite);
  EXPECT_LE(shape.peak, 1.0f);
  // The peak alone could come from one stray spike, so the rms floor below asks for sound
  // throughout the clip.
  EXPECT_GE(shape.peak, 0.5f);
  EXPECT_GE(shape.rms, 0.05f);
}

// A loop joins without a click: the step from its last sample back to its first is no bigger
// than the steps the sound takes anyway. A one-shot starts and ends at silence.
TEST_P(SoundBankClipTest, JoinsOrEndsWithoutAClick) {
  const std::vector<float>& s = Clip().Samples();
  // front and back need a sample to read, and a seam needs two, so the test stops here on a
  // shorter clip.
  ASSERT_GE(s.size(), 2u);
  if (GetParam().loop) {
    const float seam = std::abs(s.back() - s.front());
    EXPECT_LE(seam, Measure(s).largestStep);
    // A noisy sound has large steps of its own, which would let a large seam through, so there is
    // a fixed limit as well.
    EXPECT_LE(seam, 0.35f);
  } else {
    EXPECT_LE(std::abs(s.front()), 1e-3f);
    EXPECT_LE(std::abs(s.back()), 1e-3f);
  }
}

TEST_P(SoundBankClipTest, ComesOutTheSameEveryTime) {
  // The bank's clip came from MakeAll and this one is made on its own, so the samples can't depend
  // on what was synthesised before. The comparison is exact, with no tolerance.
  EXPECT_EQ(SoundBank::Make(GetParam().type)->Samples(), Clip().Samples());
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SoundBankClipTest,
    ::testing::Values(
        ClipCase{SoundType::HUMAN, "HUMAN", true, 0.5, 3.0}, ClipCase{SoundType::CAR, "CAR", true, 0.5, 3.0},
        ClipCase{SoundType::BIKE, "BIKE", true, 0.5, 3.0}, ClipCase{SoundType::OFFROAD, "OFFROAD", true, 0.5, 3.0},
        ClipCase{SoundType::SNOW, "SNOW", true, 0.5, 3.0}, ClipCase{SoundType::WATER, "WATER", true, 0.5, 3.0},
        ClipCase{SoundType::DESTROYER, "DESTROYER", true, 0.5, 3.0},
        ClipCase{SoundType::HELICOPTER, "HELICOPTER", true, 0.5, 3.0},
        ClipCase{SoundType::FLYING, "FLYING", true, 0.5, 3.0}, ClipCase{SoundType::BGM, "BGM", true, 4.0, 16.0},
        ClipCase{SoundType::UI_CLICK, "UI_CLICK", false, 0.02, 0.2},
        ClipCase{SoundType::TRAIN, "TRAIN", false, 0.5, 3.0}, ClipCase{SoundType::COIN, "COIN", false, 0.1, 0.5},
        ClipCase{SoundType::COIN_EXPLOSION, "COIN_EXPLOSION", false, 0.3, 1.5},
        ClipCase{SoundType::POSITIVE, "POSITIVE", false, 0.3, 1.5},
        ClipCase{SoundType::BOOSTER, "BOOSTER", true, 0.5, 3.0},
        ClipCase{SoundType::BUTTON_SWAPING, "BUTTON_SWAPING", false, 0.02, 0.15},
        ClipCase{SoundType::BUTTON_SWAPING_END, "BUTTON_SWAPING_END", false, 0.2, 1.0},
        ClipCase{SoundType::DESTROY_EXPLOSION, "DESTROY_EXPLOSION", false, 0.5, 2.0},
        ClipCase{SoundType::ENDING_FIREWORK, "ENDING_FIREWORK", false, 1.0, 3.0},
        ClipCase{SoundType::CROWD_VICTROY, "CROWD_VICTROY", false, 1.5, 4.0},
        ClipCase{SoundType::CROWD_FAIL, "CROWD_FAIL", false, 1.0, 3.0}),
    CaseName);

TEST(SoundBankTest, MakesOneClipPerSoundTypeAllDifferent) {
  ASSERT_EQ(Bank().size(), static_cast<std::size_t>(kSoundTypeCount));
  for (std::size_t a = 0; a < Bank().size(); ++a) {
    ASSERT_NE(Bank()[a], nullptr);
    // Starts at a + 1 so that each pair is compared once and no clip with itself.
    for (std::size_t b = a + 1; b < Bank().size(); ++b)
      EXPECT_NE(Bank()[a]->Samples(), Bank()[b]->Samples()) << Bank()[a]->Name() << " and " << Bank()[b]->Name();
  }
}

TEST(SoundBankTest, ATypeOutsideTheTableHasNoClip) {
  // One below the first type, one past the last, and one far outside. The name is an empty string
  // and not null, so callers can print it.
  for (int type : {-1, kSoundTypeCount, 100}) {
    EXPECT_EQ(SoundBank::Make(static_cast<SoundType>(type)), nullptr) << type;
    EXPECT_STREQ(SoundBank::ClipName(static_cast<SoundType>(type)), "") << type;
    EXPECT_FALSE(SoundBank::IsLoop(static_cast<SoundType>(type))) << type;
  }
}

// The music loop is a whole number of bars: 16 beats at 120 beats a minute.
TEST(SoundBankTest, TheMusicLoopIsFourBars) {
  // 16 beats * 60 / 120 = 8 seconds, or four bars of four beats. A length even slightly off would
  // make the beat stumble at each repeat.
  EXPECT_DOUBLE_EQ(Bank()[static_cast<std::size_t>(SoundType::BGM)]->Length(), 8.0);
}

}  // namespace
