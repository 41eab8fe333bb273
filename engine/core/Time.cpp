/*
 * Answers static time queries from the clock of the current engine, so they need an engine to be
 * current; the step fraction comes from a clock's own fields.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
Clock& C() { return Engine::Current().GetClock(); }
}  // namespace

float Time::DeltaTime() { return C().inFixedStep ? kFixedDeltaTime : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::Now() { return C().now; }
double Time::UnscaledNow() { return C().unscaledNow; }
long long Time::FrameCount() { return C().frameCount; }
bool Time::InFixedStep() { return C().inFixedStep; }
long long Time::FixedStepCount() { return C().fixedStepCount; }
float Time::FixedStepAlpha() { return C().FixedStepAlpha(); }

float Clock::FixedStepAlpha() const {
  // With 0.005 s accumulated and a step of 0.02 s this is about 0.25; a backlog of a whole step or
  // more is held at 1.
  const double alpha = fixedAccumulator / Time::kFixedDeltaTime;
  return alpha <= 0.0 ? 0.0f : alpha >= 1.0 ? 1.0f : static_cast<float>(alpha);
}

}  // namespace engine
