#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Robert Penner's easing curves, plus the flash blinks. The numbers are stored in scene and
// settings data (Linear is 1, InOutSine 4), so new eases go at the end, never in between.
enum class Ease : int {
  Unset = 0,  // the default ease, OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  // Blinks between the start and the end value; the parameter is the number of flashes.
  Flash,
  InFlash,   // the blinks speed up
  OutFlash,  // the blinks slow down
  InOutFlash,
};

// What a tween uses when no ease is set: quick start, gentle landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;       // In and Out
inline constexpr float kElasticInOutPeriod = 0.45f;  // InOut spreads over twice the ground
inline constexpr int kFlashCount = 3;

// The eased progress at normalised time t (clamped to 0..1). Every ease gives exactly 0 at t = 0
// and exactly 1 at t = 1, except a Flash with an even count, which blinks back to 0.
// overshootOrAmplitude: the overshoot of the Back eases, the amplitude of the Elastic eases
// (below 1 counts as 1), the number of flashes of the Flash eases. period: the period of the
// Elastic eases (0 = the standard one). Unset parameters take the standard values above.
float EaseValue(Ease ease, float t, std::optional<float> overshootOrAmplitude = {},
                std::optional<float> period = {});

// "OutBack" -> Ease::OutBack; letter case does not matter; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
// The stored ease number -> Ease; nullopt when out of range.
std::optional<Ease> EaseFromNumber(int number);
std::string_view EaseName(Ease ease);

}  // namespace engine
