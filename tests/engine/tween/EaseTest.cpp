/*
 * Checks the easing functions and the keyed curves as plain calculations, with no engine or
 * running tween. Eases are compared with values worked out by hand, then swept by enum number for
 * their end points and their name and number lookups. Curves are built from keys, from the Linear
 * and EaseInOut factories or through AddKey, and then sampled inside, between and beyond their
 * keys. Results that must be hit exactly use EXPECT_EQ; the others allow for float rounding.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/tween/AnimationCurve.h"

using namespace engine;

namespace {

// The sweeps run from 0 to this value inclusive, and one past it must be rejected, so an ease
// added after InOutFlash has to move this constant.
constexpr Ease kLastEase = Ease::InOutFlash;

TEST(EaseTest, KnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Some worked rows: InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875, and OutBounce at 0.2 is 7.5625
  // * 0.2^2 = 0.3025. Flash runs up, down and up in thirds, so 1/6 and 1/2 are both halfway along
  // a flash.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
      {Ease::InSine, 0.5f, 0.29289322f},    {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},  {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},   {Ease::InOutCirc, 0.25f, 0.06698730f},
      {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.01196944f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.25f, -0.09968184f},
      {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::Flash, 0.5f, 0.5f},            {Ease::Flash, 1.0f / 6.0f, 0.5f},
      {Ease::InFlash, 0.5f, 0.75f},  // eased time 0.25 is 3/4 up the first flash
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (int i = 0; i <= static_cast<int>(kLastEase); ++i) {
    const Ease ease = static_cast<Ease>(i);
    // Exact on purpose: the bare exponential 2^(10(t - 1)) is still about 0.001 at t = 0, which
    // would show as a small jump at the start.
    EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << EaseName(ease);
    // Outside 0..1 the time is clamped.
    EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << EaseName(ease);
    EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << EaseName(ease);
  }
}

TEST(EaseTest, ParametersShapeBackElasticAndFlash) {
  // No overshoot makes InBack a plain cubic.
  EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
  // A larger overshoot dips deeper: 0.25 * (4 * 0.5 - 3) = -0.25, against about -0.088 by default.
  EXPECT_LT(EaseValue(Ease::InBack, 0.5f, 3.0f), EaseValue(Ease::InBack, 0.5f));
  // An amplitude below 1 is raised to 1: the standard curve.
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.5f, 0.5f, 0.3f), 1.015625f, 1e-5f);
  EXPECT_NE(EaseValue(Ease::OutElastic, 0.3f, 1.0f, 0.6f), EaseValue(Ease::OutElastic, 0.3f));
  // An even number of flashes blinks back to the start.
  EXPECT_EQ(EaseValue(Ease::Flash, 1.0f, 2.0f), 0.0f);
  // Two flashes go up in the first half and down in the second, so the peak is at 0.5; one flash
  // is a plain ramp.
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 0.5f, 1.0f), 0.5f, 1e-6f);
}

TEST(EaseTest, NamesAndStoredNumbers) {
  for (int i = 0; i <= static_cast<int>(kLastEase); ++i) {
    const Ease ease = static_cast<Ease>(i);
    // The round trip also fails if two eases share a name.
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    EXPECT_EQ(EaseFromNumber(i), ease);
  }
  EXPECT_EQ(EaseFromName("outback"), Ease::OutBack);
  EXPECT_EQ(EaseFromName("INOUTSINE"), Ease::InOutSine);
  // The whole name has to match; one extra letter gives no ease.
  EXPECT_EQ(EaseFromName("OutBackk"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  // Scene data stores these numbers.
  EXPECT_EQ(EaseFromNumber(1), Ease::Linear);
  // Reordering the enumerators would change which ease a stored number selects.
  EXPECT_EQ(EaseFromNumber(4), Ease::InOutSine);
  EXPECT_EQ(EaseFromNumber(-1), std::nullopt);
  EXPECT_EQ(EaseFromNumber(static_cast<int>(kLastEase) + 1), std::nullopt);
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndHeldOutside) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  // The line from (0, 0) to (2, 4) has slope 2, so 0.5 gives 1. Outside the keys the nearest end
  // value holds.
  EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(9.0f), 4.0f);

  // Flat tangents: the smoothstep 3s^2 - 2s^3.
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);

  // Tangents shape the segment: leaving 0 with slope 2, arriving at 1 with slope 0.
  const AnimationCurve shaped{{1, 1, 0, 0}, {0, 0, 0, 2}};  // out of order on purpose
  EXPECT_EQ(shaped.Keys().front().time, 0.0f);
  // h10 * 2 + h01 at s = 0.5: 0.125 * 2 + 0.5.
  EXPECT_FLOAT_EQ(shaped.Evaluate(0.5f), 0.75f);

  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent turns the segment into a step: the left value holds until the next key's
  // time is reached.
  const AnimationCurve step{{0, 0, 0, inf}, {1, 1, 0, 0}};
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 0.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 1.0f);

  // With no keys the result is 0; with one key, its value at any time.
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  const AnimationCurve single{{0.5f, 7, 0, 0}};
  EXPECT_EQ(single.Evaluate(0.0f), 7.0f);
  EXPECT_EQ(single.Evaluate(1.0f), 7.0f);
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndReplacesSameTime) {
  AnimationCurve c;
  c.AddKey({1, 10, 0, 0});
  c.AddKey({0, 0, 0, 0});
  c.AddKey({0.5f, 3, 0, 0});
  // A key at an existing time replaces the old one, so the size stays 3 and no segment has zero
  // length.
  c.AddKey({0.5f, 5, 0, 0});
  ASSERT_EQ(c.Keys().size(), 3u);
  EXPECT_EQ(c.Keys()[1].value, 5.0f);
  EXPECT_EQ(c.Keys()[2].time, 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
}

TEST(AnimationCurveTest, NormalisedTimeSpansTheKeys) {
  const AnimationCurve c = AnimationCurve::Linear(2, 0, 4, 1);
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(0.0f), 0.0f);
  // 0.25 of the span from 2 to 4 is time 2.5, where the line has risen to 0.25.
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(c.EvaluateNormalized(1.0f), 1.0f);
}

}  // namespace
