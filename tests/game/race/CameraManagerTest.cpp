/*
 * Checks a camera rig that works in two ways. While chasing is on, each physics step puts the
 * camera at the target plus a position offset, looking at the target plus a second offset, and a
 * blend can move both offsets from the title to the in-game values. While it is off, a tween or a
 * direct jump moves the camera itself; the title move switches chasing on when it lands, the
 * result move calls back instead. A new pose request must stop the move under way. The tests count
 * steps of 0.02 s to look just before and just after these moments.
 */
#include "race/CameraManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

using engine::Camera;
using engine::Engine;
using engine::GameObject;
using engine::LogCapture;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using Korvane::CameraManager;

namespace {

// Compares axis by axis, so a failure tells which coordinate is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// q and -q are the same turn.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-4f) {
  // The dot product of unit quaternions is the cosine of half the angle between them, and the
  // absolute value folds q and -q together. A cosine is flat near 1, so a tolerance of 1e-4 still
  // admits about 1.6 degrees and 1e-5 about 0.5; hence the tighter values some tests pass.
  EXPECT_NEAR(std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, tolerance);
}

// Facing the point, upright (no roll about the view direction).
void ExpectLooksAt(const Transform& t, const Vector3& point) {
  ExpectNear(t.Forward(), glm::normalize(point - t.Position()));
  // A level right vector would also fit a camera hanging upside down, so the sign of the up vector
  // is checked as well.
  EXPECT_NEAR(t.Right().y, 0.0f, 1e-4f);
  EXPECT_GT(t.Up().y, 0.0f);
}

// Does not clamp t; the callers pass fractions from 0 to 1.
Vector3 Lerp(const Vector3& from, const Vector3& to, float t) { return from + (to - from) * t; }

// A racer, the camera, the result marker, the scratch object and the rig, wired as the scene
// builder wires them. The camera starts at the intro pose with chasing off, as at app start.
struct CameraManagerTest : ::testing::Test {
  // The order of these members matters: their initialisers run from top to bottom, Make needs the
  // engine, and cameraTransform needs the camera.
  Engine engine{{.seed = 1}};
  Transform& target = Make("Player");
  Camera& camera = *Make("Main Camera").GetGameObject().AddComponent<Camera>();
  Transform& cameraTransform = camera.GetTransform();
  Transform& resultPoint = Make("Result_Point");
  Transform& scratch = Make("TempTransform");
  CameraManager& manager = *Make("CameraManager").GetGameObject().AddComponent<CameraManager>();

  CameraManagerTest() {
    manager.MainCamera = &camera;
    manager.Target = &target;
    manager.Result_Point = &resultPoint;
    manager.TempTransform = &scratch;
    target.SetPosition({0, 0.5f, 40});
    // The marker is far from the racer and has both pitch and yaw, so a camera that ignores its
    // place or its rotation is noticed.
    resultPoint.SetPosition({2, 3, 900});
    resultPoint.SetEulerAngles({10, 200, 0});
    manager.CameraStartSetting();
  }

  Transform& Make(const char* name) { return engine.GetScene().CreateGameObject(name)->GetTransform(); }
  // At the default length a frame holds one physics step; a frame of 0.1 s holds five.
  void Steps(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  // The title pose, settled: chasing with the title offsets.
  void AtTitle() {
    manager.TitleCameraSetting(false);
    // The setting changes offsets and switches but does not move the camera, so one physics step
    // is needed to place it.
    Steps(1);
  }
  // Computed from where the target is now. A test that needs the pose from before a move of the
  // target must store it first.
  Vector3 TitlePosition() const { return target.Position() + manager.TitleDistance; }
};

// The other tests compute their expectations from the manager's own fields, so a changed offset
// would show up here and not there.
TEST_F(CameraManagerTest, StartsWithTheTunedOffsetsAndNoChasing) {
  EXPECT_FALSE(manager.ChasingSwitch);
  EXPECT_FALSE(manager.TitleTransition);
  EXPECT_EQ(manager.TitleTransitionTime, 1.0f);
  EXPECT_EQ(manager.TitleDistance, Vector3(1.75f, 4.76f, -6.5f));
  EXPECT_EQ(manager.TitleLookAt, Vector3(0.2f, 1.8f, 0));
  EXPECT_EQ(manager.InGameDistance, Vector3(3.5f, 10, -12.5f));
  EXPECT_EQ(manager.InGameLookAt, Vector3(-0.0844f, 3.5944f, 0));
  EXPECT_EQ(CameraManager::Instance(), &manager);
}

TEST_F(CameraManagerTest, IntroPoseIsAbsoluteAndLeavesChasingAsItWas) {
  for (bool chasing : {false, true}) {
    // The camera is first moved elsewhere, so each pass shows that the pose is set outright and
    // not relative to the last one.
    cameraTransform.SetPosition({1, 2, 3});
    cameraTransform.SetEulerAngles({0, 90, 0});
    manager.ChasingSwitch = chasing;
    manager.CameraStartSetting();
    EXPECT_EQ(cameraTransform.Position(), Vector3(7.75f, 2.160001f, -7.5f));
    // Euler angles are reported from 0 to 360: 358.2 is a pitch of -1.8, which means looking
    // slightly up.
    ExpectNear(cameraTransform.EulerAngles(), {358.2f, 346.588f, 0}, 1e-3f);
    EXPECT_EQ(manager.ChasingSwitch, chasing);
  }
}

TEST_F(CameraManagerTest, TitleAtOnceSetsTheOffsetsAndTheNextPhysicsStepPlacesTheCamera) {
  // Starts a blend first, so that the title request has one to cancel.
  manager.OnInGameCameraSetting();
  manager.TitleCameraSetting(false);
  EXPECT_TRUE(manager.ChasingSwitch);
  EXPECT_FALSE(manager.TitleTransition);
  EXPECT_EQ(manager.Distance_PositionVector, manager.TitleDistance);
  EXPECT_EQ(manager.Distance_RotateVector, manager.TitleLookAt);
  EXPECT_EQ(cameraTransform.Position(), CameraManager::kIntroPosition) << "nothing moves before the physics step";

  Steps(1);
  ExpectNear(cameraTransform.Position(), TitlePosition());
  ExpectLooksAt(cameraTransform, target.Position() + manager.TitleLookAt);
}

TEST_F(CameraManagerTest, TitleWithTweenTurnsAndMovesThenHandsOverToChasing) {
  // The start is recorded before the request, because the checks halfway compare against the path
  // from here to the title pose.
  const Vector3 start = cameraTransform.Position();
  const Quaternion startRotation = cameraTransform.Rotation();
  const Vector3 end = TitlePosition();
  manager.TitleCameraSetting(true);

  // The scratch object holds the title pose the turn aims for.
  EXPECT_EQ(scratch.Position(), end);
  ExpectLooksAt(scratch, target.Position() + manager.TitleLookAt);
  const Quaternion endRotation = scratch.Rotation();

  Steps(13);  // 0.26 s: halfway through the move, past halfway through the turn
  EXPECT_FALSE(manager.ChasingSwitch) << "the tweens alone move the camera";
  // The move lasts 0.51 s and the turn 0.5 s, both at a steady rate, so after 0.26 s their
  // fractions differ: 0.26 / 0.51 for the position, 0.26 / 0.5 = 0.52 for the rotation.
  ExpectNear(cameraTransform.Position(), Lerp(start, end, 0.26f / 0.51f), 1e-3f);
  // The short way: from 1.8 degrees up, down to the title's downward look, never over the top.
  ExpectSameRotation(cameraTransform.Rotation(), glm::slerp(startRotation, endRotation, 0.52f), 1e-5f);

  Steps(12);  // 0.50 s: the turn is done, the move has a hundredth of a second to go
  ExpectSameRotation(cameraTransform.Rotation(), endRotation, 1e-5f);
  EXPECT_FALSE(manager.ChasingSwitch);

  // The 26th step brings 0.52 s, past the end of the move. The camera is exactly on the end pose,
  // and chasing has been switched on but has not yet placed it.
  Steps(1);
  EXPECT_EQ(cameraTransform.Position(), end);
  EXPECT_TRUE(manager.ChasingSwitch);
  EXPECT_FALSE(manager.TitleTransition);
  EXPECT_EQ(manager.Distance_PositionVector, manager.TitleDistance);
  EXPECT_EQ(manager.Distance_RotateVector, manager.TitleLookAt);

  // Moving the racer now shows that chasing really took over: the camera must follow within one
  // step.
  target.SetPosition({0, 0.5f, 47});
  Steps(1);
  ExpectNear(cameraTransform.Position(), TitlePosition());
  ExpectLooksAt(cameraTransform, target.Position() + manager.TitleLookAt);
}

TEST_F(CameraManagerTest, TitleMoveAimsWhereTheRacerWasWhenAsked) {
  const Vector3 askedAt = TitlePosition();
  manager.TitleCameraSetting(true);
  Steps(5);
  target.SetPosition({0, 0.5f, 60});
  // 5 + 21 steps are 0.52 s, so the move has just ended. Its end was fixed at the request, so the
  // camera is 20 m behind the racer until the next step's chasing catches up.
  Steps(21);
  EXPECT_TRUE(manager.ChasingSwitch);
  EXPECT_EQ(cameraTransform.Position(), askedAt);
  Steps(1);
  ExpectNear(cameraTransform.Position(), TitlePosition());
}

TEST_F(CameraManagerTest, BlendMovesTheOffsetsByPhysicsSteps) {
  struct Case {
    const char* name;
    int frames;
    float dt;
    float t;
  };
  // The fraction is the physics time passed over the length of 1 s: 25 steps of 0.02 s and 5
  // frames of 0.1 s both give 0.5, so the frame rate must not change the blend.
  const std::vector<Case> cases = {
      {"first step", 1, 0.02f, 0.02f},
      {"halfway", 25, 0.02f, 0.5f},
      {"halfway in long frames", 5, 0.1f, 0.5f},
      {"four fifths", 40, 0.02f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cancels the unfinished blend of the previous case, so each one starts from the title
    // offsets.
    AtTitle();
    manager.OnInGameCameraSetting();
    EXPECT_EQ(manager.TransitionAccumTime, 0.0f);
    EXPECT_TRUE(manager.TitleTransition);
    // The racer moves 3 m during the blend, so the camera must follow it while the offsets change.
    target.SetPosition(target.Position() + Vector3(0, 0, 3));
    Steps(c.frames, c.dt);
    EXPECT_NEAR(manager.TransitionAccumTime, c.t, 1e-5f);
    EXPECT_TRUE(manager.TitleTransition);
    const Vector3 position = Lerp(manager.TitleDistance, manager.InGameDistance, c.t);
    const Vector3 lookAt = Lerp(manager.TitleLookAt, manager.InGameLookAt, c.t);
    ExpectNear(manager.Distance_PositionVector, position);
    ExpectNear(manager.Distance_RotateVector, lookAt);
    ExpectNear(cameraTransform.Position(), target.Position() + position);
    ExpectLooksAt(cameraTransform, target.Position() + lookAt);
  }
}

TEST_F(CameraManagerTest, BlendStartsFromTheTitleOffsetsWhateverTheyWere) {
  AtTitle();
  // Puts the current offsets far from the title ones. A blend starting from the current values
  // would give a different result after the first step.
  manager.Distance_PositionVector = manager.InGameDistance;
  manager.Distance_RotateVector = {9, 9, 9};
  manager.OnInGameCameraSetting();
  Steps(1);
  ExpectNear(manager.Distance_PositionVector, Lerp(manager.TitleDistance, manager.InGameDistance, 0.02f));
  ExpectNear(manager.Distance_RotateVector, Lerp(manager.TitleLookAt, manager.InGameLookAt, 0.02f));
}

TEST_F(CameraManagerTest, BlendLandingExactlyOnOneSecondFinishesOnTheNextStep) {
  AtTitle();
  manager.OnInGameCameraSetting();
  const float beforeLastStep = 1.0f - 0.02f;
  // Stops the test if the float sum is not exactly 1, because the checks below would then examine
  // another case. Fifty real steps need not add up to exactly 1, so the time is set by hand.
  ASSERT_EQ(beforeLastStep + 0.02f, 1.0f) << "the step must land exactly on the end";
  manager.TransitionAccumTime = beforeLastStep;

  Steps(1);
  EXPECT_EQ(manager.TransitionAccumTime, 1.0f);
  EXPECT_TRUE(manager.TitleTransition) << "exactly one second is not past the end";
  ExpectNear(manager.Distance_PositionVector, manager.InGameDistance);
  ExpectNear(manager.Distance_RotateVector, manager.InGameLookAt);

  // The blend ends only when the time has passed one second, so one more step is needed. From then
  // on the offsets must equal the in-game values exactly, not just nearly.
  Steps(1);
  EXPECT_FALSE(manager.TitleTransition);
  EXPECT_EQ(manager.Distance_PositionVector, manager.InGameDistance);
  EXPECT_EQ(manager.Distance_RotateVector, manager.InGameLookAt);
  ExpectNear(cameraTransform.Position(), target.Position() + manager.InGameDistance);
  ExpectLooksAt(cameraTransform, target.Position() + manager.InGameLookAt);
}

TEST_F(CameraManagerTest, BlendEndsOnTheFirstStepPastOneSecond) {
  AtTitle();
  manager.OnInGameCameraSetting();
  int steps = 0;
  // The limit of 100 steps keeps a blend that does not end from hanging the test.
  while (manager.TitleTransition && steps < 100) {
    EXPECT_LE(manager.TransitionAccumTime, manager.TitleTransitionTime) << "blending past the end, step " << steps;
    Steps(1);
    ++steps;
  }
  EXPECT_GT(manager.TransitionAccumTime, manager.TitleTransitionTime);
  EXPECT_NEAR(manager.TransitionAccumTime, 1.0f, 0.02f + 1e-5f);
  // Fifty additions of 0.02 may come out just above 1 or not. Above it the blend ends on step 50,
  // otherwise on step 51.
  EXPECT_TRUE(steps == 50 || steps == 51) << steps << " steps";
  EXPECT_EQ(manager.Distance_PositionVector, manager.InGameDistance);
  EXPECT_EQ(manager.Distance_RotateVector, manager.InGameLookAt);
}

TEST_F(CameraManagerTest, BackToTheTitleDuringABlendStopsItAndSnapsToTheTitleOffsets) {
  AtTitle();
  manager.OnInGameCameraSetting();
  // 0.4 s into the blend, so the offsets lie between the two poses when the title is asked for.
  Steps(20);
  manager.TitleCameraSetting(false);
  EXPECT_FALSE(manager.TitleTransition);
  EXPECT_EQ(manager.Distance_PositionVector, manager.TitleDistance);
  EXPECT_EQ(manager.Distance_RotateVector, manager.TitleLookAt);
  // Further steps show that the cancelled blend does not go on from where it was.
  Steps(5);
  EXPECT_EQ(manager.Distance_PositionVector, manager.TitleDistance);
  ExpectNear(cameraTransform.Position(), TitlePosition());
}

TEST_F(CameraManagerTest, ChasingFollowsTheRacerEveryPhysicsStep) {
  manager.TitleCameraSetting(false);
  // The title request serves to switch chasing on; writing the offsets directly then gives the
  // in-game view without waiting for a blend.
  manager.Distance_PositionVector = manager.InGameDistance;
  manager.Distance_RotateVector = manager.InGameLookAt;
  // The positions jump along all three axes, and the camera must match after one step, so
  // following has no lag or smoothing.
  const std::vector<Vector3> racer = {{0, 0.5f, 41}, {0.5f, 0.5f, 43}, {1, 2, 46}, {-2, 0.2f, 50}};
  for (const Vector3& at : racer) {
    target.SetPosition(at);
    Steps(1);
    ExpectNear(cameraTransform.Position(), at + manager.InGameDistance);
    ExpectLooksAt(cameraTransform, at + manager.InGameLookAt);
  }
  // No physics step, no move: a frame at time scale 0 runs none.
  engine::Time::SetTimeScale(0.0f);
  target.SetPosition({0, 0, 80});
  Steps(3);
  ExpectNear(cameraTransform.Position(), racer.back() + manager.InGameDistance);
  // The time scale is set through a static call and not on the fixture's engine, so the test puts
  // it back itself.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(CameraManagerTest, NothingMovesWhileChasingIsOff) {
  // Asks for the blend with chasing still off. Neither the blend's time nor the offsets may
  // advance, so the offsets remain at their initial zero.
  manager.OnInGameCameraSetting();
  const Vector3 position = cameraTransform.Position();
  const Quaternion rotation = cameraTransform.Rotation();
  target.SetPosition({5, 0.5f, 70});
  Steps(30);
  EXPECT_EQ(cameraTransform.Position(), position);
  EXPECT_EQ(cameraTransform.Rotation(), rotation);
  EXPECT_EQ(manager.TransitionAccumTime, 0.0f) << "the blend waits for chasing";
  EXPECT_EQ(manager.Distance_PositionVector, Vector3(0.0f));

  // Switched on, the blend runs from its start.
  manager.ChasingSwitch = true;
  Steps(1);
  EXPECT_NEAR(manager.TransitionAccumTime, 0.02f, 1e-6f);
  ExpectNear(manager.Distance_PositionVector, Lerp(manager.TitleDistance, manager.InGameDistance, 0.02f));
  ExpectNear(cameraTransform.Position(), target.Position() + manager.Distance_PositionVector);
}

TEST_F(CameraManagerTest, ResultWithTweenGlidesThereThenCallsBackOnce) {
  AtTitle();
  const Vector3 start = cameraTransform.Position();
  manager.ResultCameraTween = true;
  int calls = 0;
  Vector3 seenAt{0.0f};
  // The callback records where the camera is when it runs, to show that it comes after the arrival
  // and not before.
  manager.Cam_ResultStateSetting([&] {
    ++calls;
    seenAt = cameraTransform.Position();
  });
  EXPECT_FALSE(manager.ChasingSwitch);
  EXPECT_EQ(calls, 0);

  target.SetPosition({0, 0.5f, 300});  // the rig no longer follows
  Steps(12);
  // After 0.24 s of 0.5 s the camera is 0.48 of the way. The path is about 866 m long, so an error
  // of 1e-5 in that fraction is already nearly a centimetre; hence the wider tolerance.
  ExpectNear(cameraTransform.Position(), Lerp(start, resultPoint.Position(), 0.24f / 0.5f), 1e-2f);
  Steps(11);  // 0.46 s: the turn has landed
  ExpectSameRotation(cameraTransform.Rotation(), resultPoint.Rotation(), 1e-5f);
  EXPECT_EQ(calls, 0);

  // 26 steps make 0.52 s, past the end of the move. The 20 steps after that show that the callback
  // does not run again.
  Steps(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenAt, resultPoint.Position());
  Steps(20);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cameraTransform.Position(), resultPoint.Position());
}

TEST_F(CameraManagerTest, ResultWithoutTweenJumpsThereAndCallsBackBeforeReturning) {
  AtTitle();
  manager.ResultCameraTween = false;
  int calls = 0;
  Vector3 seenAt{0.0f};
  manager.Cam_ResultStateSetting([&] {
    ++calls;
    seenAt = cameraTransform.Position();
  });
  // No step has run since the request, so the callback must have been called inside it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenAt, resultPoint.Position());
  EXPECT_FALSE(manager.ChasingSwitch);
  ExpectSameRotation(cameraTransform.Rotation(), resultPoint.Rotation(), 1e-6f);

  target.SetPosition({0, 0.5f, 300});
  Steps(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cameraTransform.Position(), resultPoint.Position());
}

TEST_F(CameraManagerTest, ResultCallbackIsOptionalAndItsFailuresAreLogged) {
  for (bool tween : {false, true}) {
    SCOPED_TRACE(tween ? "tweened" : "at once");
    AtTitle();
    manager.ResultCameraTween = tween;
    {
      // The inner block ends this capture before the next one starts, so the two halves do not
      // share their lines.
      LogCapture log;
      manager.Cam_ResultStateSetting();
      Steps(30);
      EXPECT_TRUE(log.Lines().empty());
      EXPECT_EQ(cameraTransform.Position(), resultPoint.Position());
    }
    AtTitle();
    LogCapture log;
    // The exception must become a log line in both modes. Otherwise it would leave the request
    // itself when jumping, or the engine step when tweening.
    manager.Cam_ResultStateSetting([] { throw std::runtime_error("no result screen"); });
    Steps(30);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"CameraManager: the callback of Cam_ResultStateSetting failed: no result screen"});
  }
}

TEST_F(CameraManagerTest, APoseRequestStopsTheTitleMoveUnderWay) {
  struct Case {
    const char* name;
    std::function<void()> request;
    std::function<Vector3()> expectedPosition;
    bool chasing;
  };
  // Positions are given as functions because they are read after the request: the title position
  // must then reflect the racer's new place at z 120.
  const std::vector<Case> cases = {
      {"intro", [&] { manager.CameraStartSetting(); }, [] { return CameraManager::kIntroPosition; }, false},
      {"result at once",
       [&] {
         manager.ResultCameraTween = false;
         manager.Cam_ResultStateSetting();
       },
       [&] { return resultPoint.Position(); }, false},
      {"result tweened",
       [&] {
         manager.ResultCameraTween = true;
         manager.Cam_ResultStateSetting();
       },
       [&] { return resultPoint.Position(); }, false},
      {"title again", [&] { manager.TitleCameraSetting(true); }, [&] { return TitlePosition(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The intro pose leaves chasing as it was, so it is switched off by hand to give each case the
    // same start.
    manager.ChasingSwitch = false;
    manager.CameraStartSetting();
    target.SetPosition({0, 0.5f, 40});
    manager.TitleCameraSetting(true);
    Steps(10);
    target.SetPosition({0, 0.5f, 120});  // so that the first title move's end is told apart
    c.request();
    // 0.8 s outlast both the old move and the requested one. A first move left running would have
    // reached its end by now and switched chasing on.
    Steps(40);
    EXPECT_EQ(manager.ChasingSwitch, c.chasing);
    ExpectNear(cameraTransform.Position(), c.expectedPosition());
  }
}

TEST_F(CameraManagerTest, MissingSceneObjectsAreReportedAndTheFlowGoesOn) {
  LogCapture log;
  manager.TempTransform = nullptr;
  manager.TitleCameraSetting(true);
  Steps(30);
  EXPECT_TRUE(manager.ChasingSwitch) << "the move still hands over to chasing";
  ExpectNear(cameraTransform.Position(), TitlePosition());

  manager.Result_Point = nullptr;
  int calls = 0;
  // The screen behind the callback must not depend on the marker: the camera stays put, but the
  // callback still runs at once.
  manager.Cam_ResultStateSetting([&] { ++calls; });
  EXPECT_EQ(calls, 1) << "the result screen still opens";

  manager.TitleCameraSetting(false);
  manager.Target = nullptr;
  // Ten steps of chasing without a target must yield a single line, not one per step; the exact
  // list below would show repeats.
  Steps(10);
  manager.MainCamera = nullptr;
  manager.CameraStartSetting();
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "CameraManager: TempTransform is not set; the camera moves to the title pose without turning",
                              "CameraManager: Result_Point is not set; the camera stays where it is for the result",
                              "CameraManager: Target is not set; the camera has nothing to chase",
                              "CameraManager: MainCamera is not set; CameraStartSetting cannot move the camera",
                          }));
}

TEST_F(CameraManagerTest, DestroyDropsReferencesAndOffsetsButKeepsSwitchesAndTimes) {
  AtTitle();
  manager.OnInGameCameraSetting();
  Steps(10);
  // Together with the blend 0.2 s under way, this gives the switches and the time values that a
  // wipe to the defaults would visibly change.
  manager.ResultCameraTween = true;
  // Reads the fields during the destroy, after the wipe ran.
  struct Reader : engine::Behaviour {
    // The reader is added to the same object after the manager, so its OnDestroy is to run second
    // and see the fields as the manager's own cleanup left them.
    CameraManager* m = nullptr;
    bool referencesDropped = false, offsetsZero = false, chasing = false, transition = false, resultTween = false;
    float accum = 0, length = 0;
    void OnDestroy() override {
      referencesDropped = !m->MainCamera.IsSet() && !m->Target.IsSet() && !m->Result_Point.IsSet() &&
                          !m->TempTransform.IsSet();
      const Vector3 zero(0.0f);
      offsetsZero = m->Distance_PositionVector == zero && m->Distance_RotateVector == zero &&
                    m->TitleDistance == zero && m->TitleLookAt == zero && m->InGameDistance == zero &&
                    m->InGameLookAt == zero;
      chasing = m->ChasingSwitch, transition = m->TitleTransition, resultTween = m->ResultCameraTween;
      accum = m->TransitionAccumTime, length = m->TitleTransitionTime;
    }
  };
  auto* reader = manager.GetGameObject().AddComponent<Reader>();
  reader->m = &manager;
  engine.GetScene().DestroyImmediate(&manager.GetGameObject());
  EXPECT_TRUE(reader->referencesDropped);
  EXPECT_TRUE(reader->offsetsZero);
  EXPECT_TRUE(reader->chasing);
  EXPECT_TRUE(reader->transition);
  EXPECT_TRUE(reader->resultTween);
  // The ten steps before the destroy had brought the blend's time to 0.2 s, and the cleanup leaves
  // it there while the offsets beside it become zero.
  EXPECT_NEAR(reader->accum, 0.2f, 1e-5f);
  EXPECT_EQ(reader->length, 1.0f);
  EXPECT_EQ(CameraManager::Instance(), nullptr);
}

}  // namespace
