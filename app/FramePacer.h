#pragma once

#include <chrono>

namespace Korvane {

// How far the window's game goes before each drawing, and how often it draws.
//
// A replay, a script or a recorded run goes by fixed game frames of kGameFrame: their inputs are
// kept by frame, so the same frames give the same race on any machine. A player's own run takes
// the real time that passed, in one step before each drawing: the physics still goes by its fixed
// steps and the renderer draws between them (Time::FixedStepAlpha), so a display faster than
// 60 Hz shows a new pose at every refresh instead of repeating them.
class FramePacer {
 public:
  using Duration = std::chrono::steady_clock::duration;
  // After a stall (a dragged window, a debugger) the game does not race to catch up: it goes at
  // most this many game frames' time before a drawing.
  static constexpr int kMaxFramesPerDraw = 5;

  FramePacer(bool fixedFrames, bool vsync) : fixedFrames_(fixedFrames), vsync_(vsync) {}

  struct Advance {
    int frames = 0;        // fixed game frames to run
    float seconds = 0.0f;  // else one step of this much real time (0: none)
  };
  // The real time since the last call.
  Advance Elapsed(Duration elapsed);

  // The least time from one drawing to the next. Off a race 1/30 s (the player reads and taps
  // there; a software GL spends most of a core on 60 frames a second). In a race 1/60 s, the
  // loop sleeping the rest; none when the display paces a real-time run (vsync): then every
  // refresh is drawn.
  Duration DrawInterval(bool racing) const;

  bool FixedFrames() const { return fixedFrames_; }

 private:
  bool fixedFrames_, vsync_;
  double owed_ = 0.0;
};

}  // namespace Korvane
