#include "FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Replay.h"

namespace Korvane {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Replays, scripts and recordings go by whole game frames of the time that passed, what is left
// over owed to the next drawing; after a stall, five frames at most and nothing owed.
TEST(FramePacerTest, FixedFramesRunTheWholeFramesThatPassed) {
  struct Case {
    const char* what;
    std::vector<microseconds> elapsed;
    std::vector<int> frames;
  };
  const std::vector<Case> cases = {
      {"a 60 Hz loop", {microseconds(16667), microseconds(16667), microseconds(16667)}, {1, 1, 1}},
      {"a 144 Hz loop owes the rest", {microseconds(6944), microseconds(6944), microseconds(6944)}, {0, 0, 1}},
      {"a 30 Hz loop", {microseconds(33334), microseconds(33334)}, {2, 2}},
      {"a stall", {milliseconds(500), microseconds(16667)}, {FramePacer::kMaxFramesPerDraw, 1}},
      {"time going back is none", {milliseconds(-5), microseconds(16667)}, {0, 1}},
  };
  for (const Case& c : cases) {
    FramePacer pacer(true, true);
    ASSERT_EQ(c.elapsed.size(), c.frames.size());
    for (std::size_t i = 0; i < c.elapsed.size(); ++i) {
      const FramePacer::Advance a = pacer.Elapsed(c.elapsed[i]);
      EXPECT_EQ(a.frames, c.frames[i]) << c.what << ", drawing " << i;
      EXPECT_EQ(a.seconds, 0.0f) << c.what;
    }
  }
}

// A player's run takes the real time in one step (the physics keeps its own fixed steps), at
// most five game frames of it after a stall.
TEST(FramePacerTest, ARealTimeRunStepsByTheTimeThatPassed) {
  struct Case {
    microseconds elapsed;
    float seconds;
  };
  for (const Case& c : {Case{microseconds(6944), 0.006944f}, Case{microseconds(16667), 0.016667f},
                        Case{microseconds(0), 0.0f}, Case{milliseconds(-3), 0.0f},
                        Case{milliseconds(400), FramePacer::kMaxFramesPerDraw * kGameFrame}}) {
    FramePacer pacer(false, false);
    const FramePacer::Advance a = pacer.Elapsed(c.elapsed);
    EXPECT_EQ(a.frames, 0) << c.elapsed.count();
    EXPECT_NEAR(a.seconds, c.seconds, 1e-6f) << c.elapsed.count();
  }
}

// Off a race 30 drawings a second; in one 60, by sleeping, unless the display paces a
// real-time run: then every refresh.
TEST(FramePacerTest, TheDrawingIntervalFollowsTheScreenAndTheDisplay) {
  struct Case {
    bool fixedFrames, vsync, racing;
    microseconds interval;
  };
  for (const Case& c : {Case{false, true, true, microseconds(0)}, Case{false, false, true, microseconds(16667)},
                        Case{true, true, true, microseconds(16667)}, Case{true, false, true, microseconds(16667)},
                        Case{false, true, false, microseconds(33333)}, Case{false, false, false, microseconds(33333)},
                        Case{true, true, false, microseconds(33333)}}) {
    const FramePacer pacer(c.fixedFrames, c.vsync);
    EXPECT_EQ(pacer.DrawInterval(c.racing), c.interval)
        << "fixed frames " << c.fixedFrames << ", vsync " << c.vsync << ", racing " << c.racing;
  }
}

}  // namespace
}  // namespace Korvane
