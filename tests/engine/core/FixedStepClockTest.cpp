#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

// What a renderer reads to draw between fixed steps: how many have run, and how far game time
// has gone into the next one.
TEST(FixedStepClock, CountsStepsAndTheFractionOfTheNext) {
  engine::Engine engine;
  struct Case {
    float frame;
    long long steps;
    float alpha;
  };
  // Frames of a 60 Hz display against 50 steps a second, then a long stall and a paused game.
  const Case cases[] = {
      {1.0f / 60, 0, 0.8333f}, {1.0f / 60, 1, 0.6667f}, {1.0f / 60, 2, 0.5f},
      {1.0f / 60, 3, 0.3333f}, {0.03f, 4, 0.8333f},     {0.25f, 17, 0.3333f},
  };
  for (const Case& c : cases) {
    engine.Step(c.frame);
    EXPECT_EQ(engine::Time::FixedStepCount(), c.steps) << "after a frame of " << c.frame;
    EXPECT_NEAR(engine::Time::FixedStepAlpha(), c.alpha, 1e-3f) << "after a frame of " << c.frame;
  }
  engine::Time::SetTimeScale(0.0f);
  engine.Step(0.1f);
  EXPECT_EQ(engine::Time::FixedStepCount(), 17) << "no steps while paused";
  EXPECT_NEAR(engine::Time::FixedStepAlpha(), 0.3333f, 1e-3f) << "and the blend holds still";
}

}  // namespace
