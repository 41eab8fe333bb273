/*
 * Turns a normalised time into eased progress, and converts eases to and from their names and
 * stored numbers. EaseValue settles both ends itself, then picks a formula for the times between,
 * many of them built from the power, bounce, elastic and flash helpers. The conversions share one
 * name table, whose index is the number of the ease, so table and enum must keep the same order.
 * Nothing here holds state between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

float Power(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

float InPower(float t, int n) { return Power(t, n); }
// The In curve turned half round: time and value both run backwards from the end. With n = 2, t =
// 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
float InOutPower(float t, int n) {
  // The factor 2^(n-1) makes the first half end at exactly 0.5, where the mirrored second half
  // takes over.
  return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas of the same steepness. As kN equals kD squared, the first reaches 1 at t = 1/kD;
// the others dip to 0.75, 0.9375 and 0.984375 and return to 1 at each joint. The offsets and the
// constants fit together, so changing one alone breaks the joints.
float OutBounce(float t) {
  constexpr float kN = 7.5625f;
  constexpr float kD = 2.75f;
  if (t < 1.0f / kD) return kN * t * t;
  if (t < 2.0f / kD) {
    t -= 1.5f / kD;
    return kN * t * t + 0.75f;
  }
  if (t < 2.5f / kD) {
    t -= 2.25f / kD;
    return kN * t * t + 0.9375f;
  }
  t -= 2.625f / kD;
  return kN * t * t + 0.984375f;
}

// The sine wave's parameters. The shift is chosen so that amplitude * sin(shift * 2 pi / period)
// is 1, which makes the wave meet the start or end value.
struct Elastic {
  float amplitude;
  float period;
  float shift;
};

Elastic MakeElastic(std::optional<float> amplitude, std::optional<float> period, float standardPeriod) {
  Elastic e{amplitude.value_or(kElasticAmplitude), period.value_or(0.0f), 0.0f};
  // Also catches an unset period, which arrives as 0; the formulas divide by it.
  if (e.period <= 0.0f) e.period = standardPeriod;
  // An amplitude below 1 could not reach the end value; Penner's equations raise it to 1.
  if (e.amplitude < 1.0f) {
    e.amplitude = 1.0f;
    e.shift = e.period / 4.0f;
  } else {
    // For amplitude 2, asin(0.5) is a twelfth of a turn, so the shift is period / 12. Amplitude 1
    // gives period / 4, the same as the branch above.
    e.shift = e.period / kTwoPi * std::asin(1.0f / e.amplitude);
  }
  return e;
}

// At t = 0 a remainder of up to amplitude / 1024 is left, which EaseValue hides by returning 0
// there itself.
float InElastic(float t, const Elastic& e) {
  const float u = t - 1.0f;
  return -(e.amplitude * std::exp2(10.0f * u) * std::sin((u - e.shift) * kTwoPi / e.period));
}

float OutElastic(float t, const Elastic& e) {
  return e.amplitude * std::exp2(-10.0f * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1.0f;
}

float InOutElastic(float t, const Elastic& e) {
  const float u = 2.0f * t - 1.0f;
  // At u = 0 the wave is -1, so both halves give 0.5 and join without a jump.
  const float wave = e.amplitude * std::sin((u - e.shift) * kTwoPi / e.period);
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

// A triangle wave: up in the odd flashes, down in the even ones.
float Flash(float t, std::optional<float> count) {
  // The count is rounded to a whole number and is at least 1, so 0 or a negative count still gives
  // one flash.
  const int flashes = std::max(1, static_cast<int>(std::lround(count.value_or(static_cast<float>(kFlashCount)))));
  const float x = t * static_cast<float>(flashes);
  // Without the limit, t = 1 would open a flash past the last. With 3 flashes, t = 0.4 gives x =
  // 1.2, step 1, local 0.2 and the result 0.8; t = 1 stays in step 2 and gives 1.
  const int step = std::min(flashes - 1, static_cast<int>(x));
  const float local = x - static_cast<float>(step);
  return step % 2 == 0 ? local : 1.0f - local;
}

constexpr std::array<std::string_view, 36> kNames = {
    "Unset",     "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",     "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack", "InBounce",   "OutBounce",    "InOutBounce", "Flash",    "InFlash",    "OutFlash",
    "InOutFlash",
};
// Catches a missing or extra name but not two swapped ones. It measures against InOutFlash, so an
// ease added after that must take its place here.
static_assert(kNames.size() == static_cast<std::size_t>(Ease::InOutFlash) + 1, "one name per ease");

}  // namespace

float EaseValue(Ease ease, float t, std::optional<float> overshootOrAmplitude, std::optional<float> period) {
  const bool flash = ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
  if (t <= 0.0f) return 0.0f;
  // Exact ends, whatever rounding the formulas do; a flash with an even count ends where it began.
  if (t >= 1.0f) return flash ? Flash(1.0f, overshootOrAmplitude) : 1.0f;
  // Only the Back eases use s. Elastic and Flash get the optional itself, because their standard
  // values differ.
  const float s = overshootOrAmplitude.value_or(kBackOvershoot);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return InPower(t, 2);
    case Ease::Unset:
    case Ease::OutQuad:
      return OutPower(t, 2);
    case Ease::InOutQuad:
      return InOutPower(t, 2);
    case Ease::InCubic:
      return InPower(t, 3);
    case Ease::OutCubic:
      return OutPower(t, 3);
    case Ease::InOutCubic:
      return InOutPower(t, 3);
    case Ease::InQuart:
      return InPower(t, 4);
    case Ease::OutQuart:
      return OutPower(t, 4);
    case Ease::InOutQuart:
      return InOutPower(t, 4);
    case Ease::InQuint:
      return InPower(t, 5);
    case Ease::OutQuint:
      return OutPower(t, 5);
    case Ease::InOutQuint:
      return InOutPower(t, 5);
    case Ease::InExpo:
      return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic:
      return InElastic(t, MakeElastic(overshootOrAmplitude, period, kElasticPeriod));
    case Ease::OutElastic:
      return OutElastic(t, MakeElastic(overshootOrAmplitude, period, kElasticPeriod));
    case Ease::InOutElastic:
      return InOutElastic(t, MakeElastic(overshootOrAmplitude, period, kElasticInOutPeriod));
    case Ease::InBack:
      // Negative while t is below s / (s + 1), about 0.63 for the standard overshoot: the pull
      // back before the start. Callers must accept progress outside 0..1.
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      // Penner's factor keeps the overshoot of each half as deep as the plain Back's.
      const float k = s * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((k + 1.0f) * u - k) / 2.0f;
      }
      // Runs from -1 to 0, so this half starts at 0.5, where the first one ends.
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((k + 1.0f) * u + k) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::Flash:
      return Flash(t, overshootOrAmplitude);
    case Ease::InFlash:
      // The flash variants bend the time, not the height. At t = 0.5 InQuad gives 0.25, so with 3
      // flashes the first is still rising, at 0.75.
      return Flash(InPower(t, 2), overshootOrAmplitude);
    case Ease::OutFlash:
      return Flash(OutPower(t, 2), overshootOrAmplitude);
    case Ease::InOutFlash:
      return Flash(InOutPower(t, 2), overshootOrAmplitude);
  }
  // Reached only by a number that names no ease, for example one cast without EaseFromNumber; it
  // moves like the default ease.
  return OutPower(t, 2);
}

std::optional<Ease> EaseFromName(std::string_view name) {
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             // tolower is undefined for negative char values, hence the casts.
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (same(kNames[i], name)) return static_cast<Ease>(i);
  return std::nullopt;
}

std::optional<Ease> EaseFromNumber(int number) {
  if (number < 0 || number >= static_cast<int>(kNames.size())) return std::nullopt;
  return static_cast<Ease>(number);
}

std::string_view EaseName(Ease ease) {
  // A negative ease wraps to a huge index and so fails the same range check as one that is too
  // large.
  const auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

}  // namespace engine
