/*
 * Turns the real time between draws into game time, as whole fixed frames with the remainder
 * carried over or as one capped step, and gives the interval between draws.
 */
#include "FramePacer.h"

#include <algorithm>

#include "Replay.h"

namespace Korvane {

namespace {
constexpr auto kRaceFrame = std::chrono::microseconds(16667);
constexpr auto kCalmFrame = std::chrono::microseconds(33333);
}  // namespace

FramePacer::Advance FramePacer::Elapsed(Duration elapsed) {
  const double seconds = std::max(0.0, std::chrono::duration<double>(elapsed).count());
  Advance advance;
  if (fixedFrames_) {
    owed_ += seconds;
    advance.frames = std::min(kMaxFramesPerDraw, static_cast<int>(owed_ / kGameFrame));
    // Reaching the cap drops all time still owed, so a long stall is not caught up over later
    // draws.
    owed_ = advance.frames == kMaxFramesPerDraw ? 0.0 : owed_ - advance.frames * static_cast<double>(kGameFrame);
  } else {
    advance.seconds = static_cast<float>(std::min(seconds, kMaxFramesPerDraw * static_cast<double>(kGameFrame)));
  }
  return advance;
}

FramePacer::Duration FramePacer::DrawInterval(bool racing) const {
  if (!racing) return kCalmFrame;
  return vsync_ && !fixedFrames_ ? Duration::zero() : Duration(kRaceFrame);
}

}  // namespace Korvane
