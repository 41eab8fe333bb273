/*
 * Runs transform tweens inside a real engine and checks where the transforms are after a known
 * number of steps. Each test starts its tweens, then Engine::Step advances them through the
 * TweenRunner, so simulated time is the number of frames times dt and no real clock is involved.
 * Rotations are mostly judged by the direction the object faces, because different Euler angles
 * can describe the same pose. Later tests kill tweens or destroy their objects midway and check
 * which callbacks still run.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenRunner.h"

using namespace engine;

namespace {

// For results that went through rotation or parent maths. Where a tween has to land exactly, the
// tests use EXPECT_EQ instead.
void ExpectRoughly(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Heading of the forward vector about y, in degrees.
float Heading(const Transform& t) {
  // Facing +z is 0 and facing +x is 90. The result wraps at 180, so a full turn can't be seen from
  // two headings alone; the tests add up small steps instead.
  const Vector3 f = t.Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

// The signed shortest change from one heading to the next.
float Turned(float from, float to) { return std::fmod(to - from + 540.0f, 360.0f) - 180.0f; }

// Degrees folded into -180..180.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// A fixed seed makes the engine's random numbers the same in every run.
EngineOptions Seeded(std::uint32_t seed) {
  EngineOptions options;
  options.seed = seed;
  return options;
}

// The runner reference is taken from the engine, so engine has to be declared first. With the
// default dt of 0.05, Frames(10) is half a second and Frames(20) a whole one.
struct TransformTweensTest : ::testing::Test {
  Engine engine{Seeded(7)};
  TweenRunner& runner = engine.Get<TweenRunner>();
  Transform& Make(const char* name) { return engine.GetScene().CreateGameObject(name)->GetTransform(); }
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(TransformTweensTest, MoveXIsHalfwayAtHalfTimeAndExactAtTheEnd) {
  Transform& t = Make("racer");
  t.SetPosition({0, 2, 3});
  int completed = 0;
  DOMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  DOMoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear);
  // Steps of 0.25 add up without rounding in binary, so half time is exactly 0.5: x goes from 0 to
  // 5 and y from 2 to 3.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(t.Position().x, 5.0f);
  EXPECT_FLOAT_EQ(t.Position().y, 3.0f) << "the y tween runs alongside";
  EXPECT_FLOAT_EQ(t.Position().z, 3.0f);
  Frames(2, 0.25f);
  EXPECT_EQ(t.Position(), Vector3(10, 4, 3));
  EXPECT_EQ(completed, 1);
  // A finished tween must not complete again on later steps.
  Frames(4, 0.25f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TransformTweensTest, WorldAndLocalMovesUnderAMovedParent) {
  Transform& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalScale(Vector3(2.0f));
  Transform& world = Make("world");
  world.SetParent(&parent, false);
  Transform& local = Make("local");
  local.SetParent(&parent, false);
  DOMove(world, {14, 0, 0}, 0.5f);
  DOLocalMove(local, {0, 1, 0}, 0.5f);
  // Waits 1 s, well after the 0.5 s world move has ended, and writes local z alone, so the x
  // reached by that move survives. It ends at 1.5 s, which is frame 30.
  DOLocalMoveZ(world, 1.0f, 0.5f).SetDelay(1.0f);
  Frames(10);
  ExpectRoughly(world.Position(), {14, 0, 0});
  // The parent sits at x = 10 with scale 2, so world 14 is local (14 - 10) / 2 = 2. The other way
  // round, local y = 1 is world y = 2.
  ExpectRoughly(world.LocalPosition(), {2, 0, 0});
  ExpectRoughly(local.Position(), {10, 2, 0});
  Frames(20);
  ExpectRoughly(world.LocalPosition(), {2, 0, 1});
}

TEST_F(TransformTweensTest, ScaleUniformAndPerAxis) {
  Transform& t = Make("popup");
  t.SetLocalScale(Vector3(0.0f));
  DOScale(t, 1.0f, 0.5f).SetEase(Ease::OutBack);
  // Five frames are half of the 0.5 s, where OutBack stands at about 1.088.
  Frames(5);
  EXPECT_GT(t.LocalScale().x, 1.0f) << "OutBack overshoots on the way";
  Frames(5);
  EXPECT_EQ(t.LocalScale(), Vector3(1.0f));
  // Both tweens write y for the first 0.25 s. The y tween runs on after the other has ended, so y
  // finishes at 3 and not at 1.
  DOScaleY(t, 3.0f, 0.5f);
  DOScale(t, Vector3(1, 1, 2), 0.25f);
  Frames(10);
  EXPECT_EQ(t.LocalScale(), Vector3(1, 3, 2));
}

TEST_F(TransformTweensTest, BeyondThreeSixtyReallySpinsTwice) {
  Transform& t = Make("spinner");
  DOLocalRotate(t, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  float heading = Heading(t);
  float total = 0.0f;
  for (int frame = 1; frame <= 20; ++frame) {
    engine.Step(0.05f);
    const float now = Heading(t);
    // 720 degrees in 20 frames is 36 a frame, well under the 180 at which the shortest change
    // would flip its sign.
    const float step = Turned(heading, now);
    EXPECT_GT(step, 0.0f) << "frame " << frame << ": always onward";
    total += step;
    heading = now;
    if (frame == 5) {
      // Half a turn may read as 180 or -180, hence the absolute value.
      EXPECT_NEAR(std::abs(Heading(t)), 180.0f, 1e-2f);
    }
    if (frame == 10) {
      EXPECT_NEAR(total, 360.0f, 1e-2f) << "a full turn at half time";
      EXPECT_NEAR(Heading(t), 0.0f, 1e-2f);
    }
  }
  EXPECT_NEAR(total, 720.0f, 1e-2f);
}

TEST_F(TransformTweensTest, OneFullTurnAboutXComesBackToRest) {
  Transform& t = Make("center");
  DOLocalRotate(t, {360, 0, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  // Five of the 20 frames are a quarter of the turn, 90 degrees; the next five reach 180, where
  // forward points backwards.
  Frames(5);
  ExpectRoughly(t.Forward(), {0, -1, 0});  // a quarter turn about x tips forward down
  Frames(5);
  ExpectRoughly(t.Forward(), {0, 0, -1});
  Frames(10);
  ExpectRoughly(t.Forward(), {0, 0, 1});
  ExpectRoughly(t.Up(), {0, 1, 0});
}

TEST_F(TransformTweensTest, FastTakesTheShortestWay) {
  struct Case {
    float from;
    float to;
    float turn;  // expected signed turn about y
  };
  // From 350 to 10 is 20 degrees onward through 0, not 340 back; from 0 to 270 is 90 degrees
  // backwards.
  const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 270, -90}, {30, 120, 90}};
  for (const Case& c : cases) {
    Transform& t = Make("camera");
    t.SetEulerAngles({0, c.from, 0});
    DORotate(t, {0, c.to, 0}, 1.0f).SetEase(Ease::Linear);
    float heading = Heading(t);
    float total = 0.0f;
    for (int frame = 1; frame <= 20; ++frame) {
      engine.Step(0.05f);
      total += Turned(heading, Heading(t));
      heading = Heading(t);
      if (frame == 10) {
        EXPECT_NEAR(total, c.turn / 2.0f, 1e-2f) << c.from << " -> " << c.to;
      }
    }
    EXPECT_NEAR(total, c.turn, 1e-2f) << c.from << " -> " << c.to;
    // Both sides are folded, so an angle read as -10 and a target of 350 compare as equal.
    EXPECT_NEAR(Signed(t.EulerAngles().y), Signed(c.to), 1e-2f);
  }
}

TEST_F(TransformTweensTest, FastFrom350To10PassesThroughZero) {
  Transform& t = Make("camera");
  t.SetLocalEulerAngles({0, 350, 0});
  DOLocalRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(5);
  // A quarter of the 20 degree way: 350 + 5. At half time the angle may read just under 360 or
  // just over 0, so that check folds it first.
  EXPECT_NEAR(t.LocalEulerAngles().y, 355.0f, 1e-2f);
  Frames(5);
  EXPECT_NEAR(Signed(t.LocalEulerAngles().y), 0.0f, 1e-2f);
  Frames(10);
  EXPECT_NEAR(t.LocalEulerAngles().y, 10.0f, 1e-2f);
}

TEST_F(TransformTweensTest, AxisAddModesTurnAboutWorldOrOwnAxes) {
  Transform& parent = Make("parent");
  parent.SetEulerAngles({0, 90, 0});  // the children face +x
  Transform& aboutWorld = Make("world");
  aboutWorld.SetParent(&parent, false);
  Transform& aboutOwn = Make("own");
  aboutOwn.SetParent(&parent, false);
  DOLocalRotate(aboutWorld, {0, 0, 90}, 0.5f, RotateMode::WorldAxisAdd);
  // The same 90 degrees about z, but the child's own z axis points along world +x because of the
  // parent.
  DOLocalRotate(aboutOwn, {0, 0, 90}, 0.5f, RotateMode::LocalAxisAdd);
  Frames(10);
  // A quarter turn about world z lifts +x to +y.
  ExpectRoughly(aboutWorld.Forward(), {0, 1, 0});
  // About its own forward axis the object rolls: forward stays, up swings.
  ExpectRoughly(aboutOwn.Forward(), {1, 0, 0});
  // Rolling 90 degrees takes the child's up to its own -x, which the parent's quarter turn points
  // along world +z.
  ExpectRoughly(aboutOwn.Up(), {0, 0, 1});
}

TEST_F(TransformTweensTest, IncrementalRotationLoopsKeepTurning) {
  Transform& t = Make("wheel");
  int completed = 0;
  // Incremental starts each cycle where the last one ended: 0 to 90, 90 to 180, 180 to 270.
  // OnComplete waits for the third cycle, not for each.
  DOLocalRotate(t, {0, 90, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental).OnComplete([&] {
    ++completed;
  });
  Frames(20);
  EXPECT_EQ(completed, 0);
  ExpectRoughly(t.Forward(), {0, 0, -1});  // two cycles: 180
  Frames(10);
  EXPECT_EQ(completed, 1);
  ExpectRoughly(t.Forward(), {-1, 0, 0});  // three cycles: 270
}

TEST_F(TransformTweensTest, ShakesStayInsideTheirStrengthAndLandBackExactly) {
  Transform& box = Make("gift box");
  box.SetLocalPosition({1, 2, 3});
  box.SetLocalScale(Vector3(1.0f));
  const Vector3 positionStrength(1, 2, 0);
  const Vector3 rotationStrength(0, 0, 20);
  const Vector3 scaleStrength(0.5f, 0.5f, 0);
  int done = 0;
  // The three shakes write position, rotation and scale separately, so they can run on one box at
  // the same time.
  DOShakePosition(box, 1.0f, positionStrength).OnComplete([&] { ++done; });
  DOShakeRotation(box, 1.0f, rotationStrength, 10, 90, true).SetEase(Ease::InBack).OnComplete([&] { ++done; });
  DOShakeScale(box, 0.9f, scaleStrength, 5, 45, true).SetEase(Ease::InQuart).OnComplete([&] { ++done; });
  Vector3 widest(0.0f);
  float widestAngle = 0.0f;
  Vector3 widestScale(0.0f);
  constexpr float kSlack = 1e-4f;
  // InBack and InQuart hold still for a while, then shake hard: watch the whole second.
  for (int frame = 0; frame < 55; ++frame) {
    // 55 frames of 0.02 s are 1.1 s, past the end of the longest shake, so the checks after the
    // loop see the box at rest.
    engine.Step(0.02f);
    const Vector3 offset = box.LocalPosition() - Vector3(1, 2, 3);
    const Vector3 scaleOffset = box.LocalScale() - Vector3(1.0f);
    const Vector3 euler = box.LocalEulerAngles();
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(std::abs(offset[a]), positionStrength[a] + kSlack) << "frame " << frame;
      EXPECT_LE(std::abs(scaleOffset[a]), scaleStrength[a] + kSlack) << "frame " << frame;
    }
    // An axis with zero strength must not move at all; the same goes for z in position and scale.
    EXPECT_NEAR(Signed(euler.x), 0.0f, 1e-2f);
    EXPECT_NEAR(Signed(euler.y), 0.0f, 1e-2f);
    EXPECT_LE(std::abs(Signed(euler.z)), rotationStrength.z + 1e-2f) << "frame " << frame;
    // Keeps the largest offset per axis. Without it, a shake that never moved would pass the upper
    // limits above.
    widest = glm::max(widest, glm::abs(offset));
    widestAngle = std::max(widestAngle, std::abs(Signed(euler.z)));
    widestScale = glm::max(widestScale, glm::abs(scaleOffset));
  }
  // It did shake, and well beyond a tremble.
  EXPECT_GT(widest.x, 0.3f);
  EXPECT_GT(widest.y, 0.6f);
  EXPECT_EQ(widest.z, 0.0f);
  EXPECT_GT(widestAngle, 5.0f);
  EXPECT_GT(widestScale.x, 0.1f);
  EXPECT_EQ(widestScale.z, 0.0f);
  EXPECT_EQ(done, 3);
  // Exact equality: the offsets must not leave a rounding remainder behind.
  EXPECT_EQ(box.LocalPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(box.LocalScale(), Vector3(1.0f));
  EXPECT_EQ(box.LocalRotation(), Quaternion(1, 0, 0, 0));
}

TEST_F(TransformTweensTest, KillTweensOfATransformWithAndWithoutCompletion) {
  Transform& a = Make("a");
  Transform& b = Make("b");
  int completed = 0;
  DOMoveX(a, 10.0f, 1.0f).OnComplete([&] { ++completed; });
  DOScale(a, 3.0f, 1.0f).OnComplete([&] { ++completed; });
  DOMoveX(b, 10.0f, 1.0f).OnComplete([&] { ++completed; });
  Frames(2);
  EXPECT_TRUE(runner.HasTweensOf(&a));
  // Passing true jumps to the end values and runs the callbacks before removing the tweens. The
  // result counts the tweens of a, leaving out the one on b.
  EXPECT_EQ(runner.KillTweensOf(&a, true), 2);
  EXPECT_EQ(a.Position().x, 10.0f);
  EXPECT_EQ(a.LocalScale(), Vector3(3.0f));
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(runner.HasTweensOf(&a));
  const float bBefore = b.Position().x;
  // Without completion, b stays where it was and its callback does not run.
  EXPECT_EQ(runner.KillTweensOf(&b), 1);
  Frames(4);
  EXPECT_EQ(b.Position().x, bBefore);
  EXPECT_EQ(completed, 2);
}

TEST_F(TransformTweensTest, DestroyingTheObjectKillsItsTweensSafely) {
  GameObject* coin = engine.GetScene().CreateGameObject("coin");
  Transform& t = coin->GetTransform();
  int completed = 0;
  DOMove(t, {0, 5, 0}, 1.0f).SetId("coin").OnComplete([&] { ++completed; });
  DOShakeRotation(t, 1.0f, 30.0f).OnComplete([&] { ++completed; });
  Frames(2);
  // Destroy is deferred, so the tweens have to be gone before a later step would write to freed
  // memory.
  engine.GetScene().Destroy(coin);
  Frames(40);  // the transform's memory is freed at the end of the first of these frames
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(runner.HasTweenWithId("coin"));
  EXPECT_EQ(runner.ActiveCount(), 0u);
  // Nothing is left to complete, so even a completing kill finds no tween.
  EXPECT_EQ(runner.KillAll(true), 0);
}

TEST_F(TransformTweensTest, AnObjectDestroyedByAnEarlierCallbackInThePassIsNotTouched) {
  Transform& trigger = Make("trigger");
  GameObject* victim = engine.GetScene().CreateGameObject("victim");
  int victimDone = 0;
  // Both tweens end on the same step. This one was started first, so its callback destroys the
  // victim before the pass reaches the victim's own tween.
  DOMoveX(trigger, 1.0f, 0.1f).OnComplete([&] { engine.GetScene().DestroyImmediate(victim); });
  DOMoveX(victim->GetTransform(), 1.0f, 0.1f).OnComplete([&] { ++victimDone; });
  Frames(10);
  EXPECT_EQ(victimDone, 0);
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(TransformTweensTest, TheStartIsWhereTheTransformIsWhenTheDelayEnds) {
  Transform& t = Make("coin");
  DOMoveX(t, 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(5);
  // Moved while the delay still runs (0.25 s of 0.5 s), so the tween has to start from 6.
  t.SetPosition({6, 0, 0});
  Frames(5);
  EXPECT_FLOAT_EQ(t.Position().x, 6.0f);
  Frames(5);
  // Halfway from 6 to 10. A start recorded at creation, when x was 0, would give 5.
  EXPECT_FLOAT_EQ(t.Position().x, 8.0f);
}

}  // namespace
