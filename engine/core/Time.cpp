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

}  // namespace engine
