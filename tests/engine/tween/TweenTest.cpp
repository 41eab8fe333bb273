/*
 * Steps a real Engine by fixed frame times and checks what the TweenRunner writes to plain
 * variables and reports through callbacks. A tween is built from a getter, a setter, an end and a
 * duration, then adjusted by chained calls on the returned handle. It advances when the engine
 * steps, or jumps at once when a test completes it by a call. The handle stays usable after the
 * tween or the engine is gone and then does nothing. Frames of 0.25 s are common here because
 * floats hold that step exactly, so the expected values follow from simple fractions.
 */
#include "engine/tween/TweenRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A component to hang tweens on. Its field lives inside the component, so a setter that ran after
// the object was destroyed would write to freed memory.
struct Host : Behaviour {
  float value = 0.0f;
};

// GoogleTest builds a new fixture for each test, so no tween, value or count carries over from one
// test to the next.
struct TweenTest : ::testing::Test {
  Engine engine;
  // Declared after engine because members initialise in order of declaration and this reference
  // comes out of the constructed engine.
  TweenRunner& runner = engine.Get<TweenRunner>();
  float value = 0.0f;
  // Raised by the OnComplete that ValueTo installs. A later OnComplete on the same tween replaces
  // that callback, and the count then stays as it is.
  int completed = 0;

  // value from its current amount to end, linear unless the test says otherwise.
  Tween ValueTo(float end, float duration) {
    // The callbacks capture the fixture, not a copy of value, so a test may change value between
    // frames and the tween reads the new amount.
    return runner.To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnComplete([this] { ++completed; });
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(TweenTest, LinearTweenIsHalfwayAtHalfTimeAndExactlyAtTheEndOnce) {
  Tween t = ValueTo(10.0f, 1.0f);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
  EXPECT_EQ(completed, 0);
  Frames(2, 0.25f);
  // Exact, unlike the halfway check: the tween has to land on the end itself, not on a rounded
  // blend close to it.
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(6, 0.25f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, FrameTimesThatDoNotAddUpExactlyStillFinishOnTheLastFrame) {
  struct Case {
    float duration;
    float dt;
    int frames;
  };
  // These durations and frame times are rounded in binary, so the summed time may fall just short
  // of the duration. The tween must still finish on the frame where it is due, not one later.
  const Case cases[] = {{1.0f, 0.1f, 10}, {0.7f, 0.07f, 10}, {0.3f, 0.02f, 15}, {1.0f, 1.0f / 60.0f, 60}};
  for (const Case& c : cases) {
    value = 0.0f;
    completed = 0;
    ValueTo(1.0f, c.duration);
    // All frames but the last. Too generous a tolerance would complete the tween here.
    Frames(c.frames - 1, c.dt);
    EXPECT_EQ(completed, 0) << c.duration << " in frames of " << c.dt;
    engine.Step(c.dt);
    EXPECT_EQ(completed, 1) << c.duration << " in frames of " << c.dt;
    EXPECT_EQ(value, 1.0f);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  runner.To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f);
  Frames(2, 0.25f);
  // OutQuad is 1 - (1 - t)^2, so half time gives 0.75 of the way to 10.
  EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
  Tween t = ValueTo(10.0f, 1.0f).SetDelay(0.5f);
  engine.Step(0.25f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(t.HasStarted());
  value = 4.0f;  // moved by someone else while the tween waits
  // This frame uses up the delay exactly: the tween starts, reads 4 as its start and has no time
  // left to move.
  engine.Step(0.25f);
  EXPECT_TRUE(t.HasStarted());
  EXPECT_FLOAT_EQ(value, 4.0f);
  Frames(2, 0.25f);
  // Halfway from 4 to 10. A start read at creation would give 5.
  EXPECT_FLOAT_EQ(value, 7.0f);
  // Time left over from the delay counts toward the tween.
  runner.KillAll();
  value = 0.0f;
  ValueTo(10.0f, 1.0f).SetDelay(0.5f);
  // 0.6 s in all: 0.5 s of delay and 0.1 s of tween, so 10 * 0.1 = 1.
  Frames(3, 0.2f);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, KillWithoutCompletionStopsMidwayAndTheHandleGoesInert) {
  Tween t = ValueTo(10.0f, 1.0f);
  Frames(2, 0.25f);
  t.Kill();
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  Frames(8, 0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(completed, 0);
  // Every call on the dead handle is harmless.
  t.SetEase(Ease::OutBack).SetDelay(1).SetLoops(3).OnComplete([this] { ++completed; }).Play();
  t.Kill(true);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(t.Elapsed(), 0.0f);
  EXPECT_EQ(t.Duration(), 0.0f);
  // A default handle was never tied to a tween and answers like a dead one.
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCompletesOnce) {
  Tween t = ValueTo(10.0f, 1.0f);
  engine.Step(0.25f);
  t.Kill(true);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  // The tween is already finished, so neither call may raise completed again.
  t.Kill(true);
  t.Complete();
  Frames(2, 0.25f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartAndLandsOnItsEnd) {
  value = 2.0f;
  int started = 0;
  // SetRelative makes 3 an offset, so the end is known only once the start is read: 2 + 3 = 5.
  // Complete has to do that start work, OnStart included, although none of the 5 s delay has
  // passed.
  Tween t = ValueTo(3.0f, 1.0f).SetDelay(5.0f).SetRelative().OnStart([&] { ++started; });
  t.Complete();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(value, 5.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopTypes) {
  struct Sample {
    float time;
    float expected;
  };
  struct Case {
    const char* name;
    LoopType type;
    int loops;
    std::vector<Sample> samples;  // linear 0 -> 10 over 1 s per cycle, in 0.25 s frames
    float end;
  };
  // Restart begins each cycle at 0, so 1.25 s shows 2.5. Yoyo turns back in the second cycle: 1.25
  // s is 0.25 s into the way back, hence 7.5, and two cycles end at 0, three at 10. Incremental
  // goes on from where the last cycle ended, so 1.5 s shows 15 and three cycles end at 30.
  const Case cases[] = {
      {"restart x3", LoopType::Restart, 3, {{0.5f, 5}, {1.25f, 2.5f}, {1.5f, 5}, {2.75f, 7.5f}}, 10},
      {"yoyo x2", LoopType::Yoyo, 2, {{0.5f, 5}, {0.75f, 7.5f}, {1.25f, 7.5f}, {1.75f, 2.5f}}, 0},
      {"yoyo x3", LoopType::Yoyo, 3, {{1.5f, 5}, {2.25f, 2.5f}}, 10},
      {"incremental x3", LoopType::Incremental, 3, {{0.5f, 5}, {1.5f, 15}, {2.25f, 22.5f}}, 30},
  };
  for (const Case& c : cases) {
    value = 0.0f;
    completed = 0;
    int steps = 0;
    Tween t = ValueTo(10.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    float now = 0.0f;
    for (const Sample& s : c.samples) {
      while (now < s.time - 1e-4f) {
        engine.Step(0.25f);
        now += 0.25f;
      }
      EXPECT_NEAR(value, s.expected, 1e-4f) << c.name << " at " << s.time;
    }
    // Goes on to one frame before the end, so that completion is seen to fall on the very last
    // frame.
    while (now < static_cast<float>(c.loops) - 0.25f - 1e-4f) {
      engine.Step(0.25f);
      now += 0.25f;
    }
    EXPECT_EQ(completed, 0) << c.name;
    engine.Step(0.25f);
    EXPECT_EQ(value, c.end) << c.name;
    EXPECT_EQ(completed, 1) << c.name;
    // The last cycle raises a step as well as the completion.
    EXPECT_EQ(steps, c.loops) << c.name;
    EXPECT_FALSE(t.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsInTime) {
  runner.To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
      .SetEase(Ease::InQuad)
      .SetLoops(2, LoopType::Yoyo);
  engine.Step(0.25f);
  EXPECT_NEAR(value, 0.625f, 1e-4f);
  Frames(4, 0.25f);  // 0.25 s into the way back: where the way out was at 0.75 s
  EXPECT_NEAR(value, 5.625f, 1e-4f);
  Frames(2, 0.25f);  // 0.75 s into the way back
  EXPECT_NEAR(value, 0.625f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilCompletedByACall) {
  int steps = 0;
  Tween t = ValueTo(10.0f, 1.0f).SetLoops(-1, LoopType::Restart).OnStepComplete([&] { ++steps; });
  Frames(100, 0.25f);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(t.IsActive());
  // 100 frames of 0.25 s are 25 s, one step for each 1 s cycle.
  EXPECT_EQ(steps, 25);
  EXPECT_EQ(t.CompletedLoops(), 25);
  // Half a cycle further, so that the value is at 5 and the completing kill has to move it.
  Frames(2, 0.25f);
  EXPECT_EQ(runner.KillAll(true), 1);
  EXPECT_EQ(value, 10.0f);  // the end of the cycle it was in
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnItsFirstFrame) {
  Tween t = ValueTo(10.0f, 0.0f);
  // Creating the tween writes nothing, even without a duration; the setter waits for the next
  // frame.
  EXPECT_EQ(value, 0.0f);
  engine.Step(0.02f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  // Even an endless one: there is nothing to repeat.
  ValueTo(20.0f, 0.0f).SetLoops(-1);
  engine.Step(0.02f);
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, ACallbackThatRestartsItsOwnTweenUnderTheSameIdRunsEveryCycle) {
  constexpr int kCycles = 5;
  int cycles = 0;
  std::vector<float> ends;
  // A std::function, so that the OnComplete below can call it again. The captured locals outlive
  // the tweens, as the last one finishes before the test returns.
  std::function<void()> run = [&] {
    runner.KillById("pulse");
    value = 0.0f;
    runner.To([this] { return value; }, [this](float v) { value = v; }, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetId("pulse")
        .OnComplete([&] {
          ends.push_back(value);
          EXPECT_FALSE(runner.HasTweenWithId("pulse")) << "a finished tween no longer counts";
          // Starts the replacement from inside the finished tween's callback. It takes its first
          // step in the next frame, so each cycle lasts exactly two frames of 0.25 s.
          if (++cycles < kCycles) run();
        });
  };
  run();
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    EXPECT_TRUE(runner.HasTweenWithId("pulse"));
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(value, 5.0f) << "cycle " << cycle;
    engine.Step(0.25f);
    EXPECT_EQ(cycles, cycle + 1);
  }
  EXPECT_EQ(ends, std::vector<float>(kCycles, 10.0f));
  EXPECT_FALSE(runner.HasTweenWithId("pulse"));
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWithoutDisturbingTheRest) {
  float a = 0, b = 0, c = 0, d = 0;
  int aDone = 0, bDone = 0, cDone = 0, dDone = 0;
  auto make = [&](float& v, int& done, float duration) {
    return runner.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, duration)
        .SetEase(Ease::Linear)
        .OnComplete([&done] { ++done; });
  };
  Tween ta = make(a, aDone, 1.0f);
  Tween tb = make(b, bDone, 1.0f);
  make(c, cDone, 1.0f);
  // Replaces the OnComplete given by make, so aDone must be raised here; if both ran, it would
  // reach 2.
  ta.OnComplete([&] {
    ++aDone;
    tb.Kill();  // later in the same pass: it must not complete
    make(d, dDone, 0.5f);
  });
  Frames(3, 0.25f);
  // b stands at 0.75. If the pass still reached it, it would be written to 1.
  const float bBefore = b;
  engine.Step(0.25f);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(b, bBefore) << "killed before its turn in the pass";
  EXPECT_EQ(cDone, 1);
  EXPECT_EQ(d, 0.0f) << "made during the pass: first step next frame";
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(d, 0.5f);
  engine.Step(0.25f);
  EXPECT_EQ(dDone, 1);
}

TEST_F(TweenTest, ATweenMayKillOrCompleteItselfFromItsOwnCallbacks) {
  // Declared before the tween is made, because the callback captures the handle by reference and
  // uses it after the assignment.
  Tween self;
  int updates = 0;
  self = ValueTo(10.0f, 1.0f).OnUpdate([&] {
    // The second update comes at 0.5 s, after the setter has written 5, and the kill leaves the
    // value there.
    if (++updates == 2) self.Kill();
  });
  Frames(4, 0.25f);
  EXPECT_EQ(updates, 2);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_EQ(completed, 0);

  Tween other;
  other = ValueTo(20.0f, 1.0f).OnUpdate([&] { other.Complete(); });
  engine.Step(0.25f);
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(completed, 1);

  // Completing everything from inside a completion.
  float x = 0;
  // This OnComplete replaces the counter from ValueTo, so only the 5 s tween raises completed,
  // from 1 to 2. KillAll must finish that tween without running this callback a second time.
  ValueTo(30.0f, 0.5f).OnComplete([&] { runner.KillAll(true); });
  runner.To([&x] { return x; }, [&x](float v) { x = v; }, 1.0f, 5.0f).OnComplete([&] { ++completed; });
  Frames(2, 0.25f);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, KillByIdAndQueryById) {
  float x = 0, y = 0, z = 0;
  auto make = [&](float& v) { return runner.To([&v] { return v; }, [&v](float n) { v = n; }, 1.0f, 1.0f); };
  make(x).SetId(5);
  make(y).SetId("5");
  make(z).SetId(std::string("spin")).OnComplete([&] { ++completed; });
  EXPECT_TRUE(runner.HasTweenWithId(5));
  EXPECT_TRUE(runner.IsTweening("5"));
  EXPECT_FALSE(runner.HasTweenWithId(6));
  // An empty id finds nothing, even while three tweens are live.
  EXPECT_FALSE(runner.HasTweenWithId(TweenId()));
  EXPECT_EQ(runner.KillById(5), 1);
  EXPECT_FALSE(runner.HasTweenWithId(5));
  EXPECT_TRUE(runner.HasTweenWithId("5")) << "an int id and a text id never match";
  EXPECT_EQ(runner.KillById("spin", true), 1);
  EXPECT_EQ(z, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(runner.KillById("spin"), 0);
  Frames(2, 0.25f);
  EXPECT_EQ(x, 0.0f);
  EXPECT_GT(y, 0.0f);
}

TEST_F(TweenTest, PausedTweensHoldButStillExist) {
  Tween t = ValueTo(10.0f, 1.0f).SetId("p");
  engine.Step(0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // A whole second passes, enough to finish the tween if paused time counted.
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_TRUE(runner.HasTweenWithId("p"));
  t.Play();
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
  float menu = 0;
  Tween game = ValueTo(10.0f, 1.0f);
  Tween delayed = ValueTo(10.0f, 1.0f).SetDelay(0.1f);
  // Its setter would write 99, so value staying at 0 also shows that a tween of no length waits
  // for game time to move.
  Tween instant = runner.To([] { return 0.0f; }, [this](float v) { value = v; }, 99.0f, 0.0f);
  runner.To([&menu] { return menu; }, [&menu](float v) { menu = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
  Time::SetTimeScale(0.0f);
  engine.Step(0.25f);
  engine.Step(0.25f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(delayed.HasStarted());
  EXPECT_TRUE(instant.IsActive());
  EXPECT_FLOAT_EQ(menu, 0.5f);
  Time::SetTimeScale(0.5f);
  Frames(2, 0.25f);  // half speed: a quarter second of game time
  // Four frames of 0.25 s at full speed, whatever the time scale was.
  EXPECT_FLOAT_EQ(menu, 1.0f);
  EXPECT_FALSE(instant.IsActive());
  EXPECT_FLOAT_EQ(game.Elapsed(), 0.25f);
}

TEST_F(TweenTest, IntVectorAndColourTweens) {
  int coins = 0;
  runner.ToInt([&] { return coins; }, [&](int v) { coins = v; }, 10, 1.0f).SetEase(Ease::Linear);
  Vector3 v(0.0f);
  // To is given no runner, yet the fixture's engine drives the tween.
  To([&] { return v; }, [&](Vector3 n) { v = n; }, Vector3(2, 4, -8), 1.0f).SetEase(Ease::Linear);
  Color tint = Color::White();
  To([&] { return tint; }, [&](Color c) { tint = c; }, Color(0.5f, 0.5f, 0.5f, 1.0f), 1.0f).SetEase(Ease::Linear);
  engine.Step(0.25f);
  EXPECT_EQ(coins, 3) << "2.5 rounds away from zero";
  engine.Step(0.25f);
  EXPECT_EQ(coins, 5);
  EXPECT_FLOAT_EQ(v.x, 1.0f);
  EXPECT_FLOAT_EQ(v.z, -4.0f);
  EXPECT_FLOAT_EQ(tint.r, 0.75f);
  EXPECT_FLOAT_EQ(tint.a, 1.0f);
  Frames(2, 0.25f);
  EXPECT_EQ(coins, 10);
  EXPECT_EQ(v, Vector3(2, 4, -8));
  EXPECT_EQ(tint, Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(TweenTest, AFloatPropertyTweenedToAWholeNumberStaysSmooth) {
  value = 1.0f;
  // The end is the int 0 but the getter returns a float. The tween must take its type from the
  // property, or 0.75 would be lost to rounding.
  To([this] { return value; }, [this](float v) { value = v; }, 0, 1.0f).SetEase(Ease::Linear);
  engine.Step(0.25f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  value = 3.0f;
  ValueTo(4.0f, 1.0f).SetRelative();
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  Frames(2, 0.25f);
  EXPECT_EQ(value, 7.0f);
}

TEST_F(TweenTest, AnAnimationCurveEasesTheCycle) {
  ValueTo(10.0f, 1.0f).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
  engine.Step(0.25f);
  // The curve is 3t^2 - 2t^3, which at t = 0.25 is 0.15625.
  EXPECT_FLOAT_EQ(value, 1.5625f);
  // The curve's last value is where the tween ends.
  runner.KillAll();
  value = 0.0f;
  ValueTo(10.0f, 1.0f).SetEase(AnimationCurve::Linear(0, 0, 1, 0.5f));
  // One frame more than the duration, to show that completing does not snap the value to 10.
  Frames(5, 0.25f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  // A curve without keys keeps the ease set before.
  runner.KillAll();
  value = 0.0f;
  ValueTo(10.0f, 1.0f).SetEase(AnimationCurve());
  Frames(2, 0.25f);
  // The Linear set by ValueTo gives 5; the default OutQuad would give 7.5.
  EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOthersGoOn) {
  LogCapture log;
  float other = 0;
  // Throws on its first write. Two frames are stepped, yet one error is expected, since the tween
  // is dropped after the first.
  runner.To([] { return 0.0f; }, [](float) { throw std::runtime_error("boom"); }, 1.0f, 1.0f).SetId("bad");
  runner.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([] {
    throw std::runtime_error("late");
  });
  engine.Step(0.25f);
  engine.Step(0.25f);
  EXPECT_EQ(other, 1.0f);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"boom in the setter of a tween with id \"bad\"",
                                                    "late in the OnComplete of a tween"}));
  EXPECT_FALSE(runner.HasTweenWithId("bad")) << "a broken tween is dropped, not retried every frame";
}

TEST_F(TweenTest, ATweenOnAnObjectDiesWithIt) {
  Host* host = engine.GetScene().CreateGameObject("host")->AddComponent<Host>();
  int touched = 0;
  // Both callbacks hold the raw host pointer. SetTarget is what ties the tween to the host's life
  // and keeps them from being called once it is gone.
  runner.To([host] { return host->value; },
            [host, &touched](float v) {
              host->value = v;
              ++touched;
            },
            1.0f, 1.0f)
      .SetTarget(host)
      .SetId("host")
      .OnComplete([this] { ++completed; });
  engine.Step(0.25f);
  EXPECT_EQ(touched, 1);
  EXPECT_TRUE(runner.HasTweensOf(host));
  engine.GetScene().Destroy(&host->GetGameObject());
  engine.Step(0.25f);  // the destroy happens at the end of this frame
  EXPECT_EQ(touched, 2);
  engine.Step(0.25f);  // the host's memory is gone by now
  EXPECT_EQ(touched, 2);
  EXPECT_FALSE(runner.HasTweensOf(host));
  EXPECT_FALSE(runner.HasTweenWithId("host"));
  // A completing kill finds nothing either, so it cannot call the setter on the dead host.
  EXPECT_EQ(runner.KillAll(true), 0);
  Frames(4, 0.25f);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TargetsAreFoundThroughAnyPointerToThem) {
  Host* host = engine.GetScene().CreateGameObject("host")->AddComponent<Host>();
  // The tween is tied through a Behaviour pointer, looked up through a Host pointer and killed
  // through an Object pointer; all three must lead to the same target.
  const Behaviour* asBehaviour = host;
  runner.To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetTarget(asBehaviour);
  EXPECT_TRUE(runner.HasTweensOf(host));
  EXPECT_EQ(runner.KillTweensOf(static_cast<const Object*>(host)), 1);
  // Plain data can be a target too, without a lifetime.
  struct Plain {
    int x = 0;
  } plain;
  runner.To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f).SetTarget(&plain);
  EXPECT_TRUE(runner.HasTweensOf(&plain));
  EXPECT_FALSE(runner.HasTweensOf(host));
}

TEST(TweenHandleTest, AHandleOutlivingItsEngineIsInert) {
  Tween kept;
  {
    Engine engine;
    float v = 0;
    // Both v and the engine end with this block, so the Kill(true) below must not reach the
    // setter.
    kept = To([&v] { return v; }, [&v](float n) { v = n; }, 1.0f, 1.0f);
    EXPECT_TRUE(kept.IsActive());
  }
  EXPECT_FALSE(kept.IsActive());
  kept.SetEase(Ease::InBack).Kill(true);
}

}  // namespace
