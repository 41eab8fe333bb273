#pragma once

namespace engine {

// The clock of the running engine. Game time is scaled by the time scale; unscaled time is not.
// During a fixed step, DeltaTime() is the fixed step.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  // A frame longer than this (a stall, a breakpoint) is cut to it, so physics never runs away.
  static constexpr float kMaximumDeltaTime = 0.25f;

  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return kFixedDeltaTime; }
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Seconds of game time and of real time since the engine started.
  static double Now();
  static double UnscaledNow();
  static long long FrameCount();
  static bool InFixedStep();
  // Fixed steps run so far, and how far game time has gone past the last one, as a fraction of
  // a step (0..1): what a renderer needs to draw bodies between the poses of two steps.
  static long long FixedStepCount();
  static float FixedStepAlpha();
};

struct Clock {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  double now = 0.0;
  double unscaledNow = 0.0;
  double fixedAccumulator = 0.0;
  long long frameCount = 0;
  long long fixedStepCount = 0;
  bool inFixedStep = false;

  float FixedStepAlpha() const;
};

}  // namespace engine
