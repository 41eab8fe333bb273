/*
 * Drives rigid bodies through a real engine and checks the velocities, positions and rotations
 * that come out. A test builds bodies and ground with the fixture's helpers, changes them through
 * the body, its transform or its collider, advances by whole fixed steps, then compares with
 * values worked out by hand. Results that must hold bit for bit use exact comparison, and
 * integrated or contact results get a tolerance. Cases looped inside one test share a single
 * world, so their bodies are either destroyed after the case or placed well apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kBodyDt = Time::kFixedDeltaTime;

struct RigidbodyTest : ::testing::Test {
  // Must stay the first member: members initialise in declaration order, and the two references
  // below are taken from this engine.
  Engine engine;
  Scene& scene = engine.GetScene();
  PhysicsWorld& physics = engine.Get<PhysicsWorld>();

  void Steps(int n) {
    // One call passes exactly one fixed interval, so at time scale 1 it gives one physics step. A
    // count of 0 does nothing, which some case tables rely on.
    for (int i = 0; i < n; ++i) engine.Step(kBodyDt);
  }

  // A unit box body at position.
  Rigidbody* Body(const Vector3& position, bool gravity = true) {
    GameObject* go = scene.CreateGameObject("body");
    go->GetTransform().SetPosition(position);
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    return rb;
  }

  // A static box whose top face is at y = top.
  GameObject* Ground(float top = 0.0f, const Vector3& size = {20, 1, 200}) {
    GameObject* go = scene.CreateGameObject("ground");
    go->SetTag("Land");
    // The transform is the box's centre, so it goes half a height below the wanted top: top 0 with
    // height 1 puts it at y = -0.5.
    go->GetTransform().SetPosition({0, top - size.y / 2, 0});
    go->AddComponent<BoxCollider>(size);
    return go;
  }
};

struct ForceCase {
  std::string name;
  ForceMode mode;
  float mass;
  bool everyStep;  // continuous modes are added before every step, instant ones once
  float expected;  // velocity along z after the steps
};

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirRuleSays) {
  constexpr int kSteps = 50;
  constexpr float kPush = 10.0f;
  // With a step of 0.02 s, 50 steps last 1 s, so the expected speeds are 10, 5, 10, 2.5 and 10.
  // The continuous modes scale with time and the instant ones don't.
  const ForceCase cases[] = {
      {"Force, 1 kg", ForceMode::Force, 1.0f, true, kPush / 1.0f * kBodyDt * kSteps},
      {"Force, 2 kg (half)", ForceMode::Force, 2.0f, true, kPush / 2.0f * kBodyDt * kSteps},
      {"Acceleration ignores mass", ForceMode::Acceleration, 2.0f, true, kPush * kBodyDt * kSteps},
      {"Impulse divides by mass", ForceMode::Impulse, 4.0f, false, kPush / 4.0f},
      {"VelocityChange ignores mass", ForceMode::VelocityChange, 4.0f, false, kPush},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* rb = Body({0, 0, 0}, false);
    rb->SetMass(c.mass);
    for (int i = 0; i < kSteps; ++i) {
      // An instant mode is pushed only on the first pass. The other 49 steps then show that its
      // velocity is neither applied again nor lost.
      if (c.everyStep || i == 0) rb->AddForce({0, 0, kPush}, c.mode);
      engine.Step(kBodyDt);
    }
    EXPECT_NEAR(rb->Velocity().z, c.expected, 1e-4f);
    EXPECT_EQ(rb->Velocity().x, 0.0f);
    EXPECT_EQ(rb->Velocity().y, 0.0f);
    // The next case spawns at the same origin, where a leftover body would overlap it and contacts
    // would disturb the speeds.
    scene.DestroyImmediate(&rb->GetGameObject());
  }
}

TEST_F(RigidbodyTest, VelocityChangeAddsExactlyAndPositionIntegratesTheNewVelocity) {
  Rigidbody* rb = Body({0, 0, 0}, false);
  rb->SetVelocity({0, 0, 1.25f});
  rb->AddForce({0.5f, 0, 0.75f}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_EQ(rb->Velocity(), Vector3(0.5f, 0, 2.0f));
  // Velocity is updated before position: 2.0 × 0.02 gives 0.04, while moving with the old 1.25
  // would give 0.025.
  EXPECT_NEAR(rb->Position().z, 2.0f * kBodyDt, 1e-6f);
  EXPECT_EQ(rb->GetTransform().Position(), rb->Position());
}

TEST_F(RigidbodyTest, ForcesAddUpWithinAStepAndAreClearedAfterIt) {
  Rigidbody* rb = Body({0, 0, 0}, false);
  rb->AddForce({0, 0, 3});
  rb->AddForce({0, 0, 7});
  Steps(1);
  const float afterOne = rb->Velocity().z;
  EXPECT_NEAR(afterOne, 10.0f * kBodyDt, 1e-6f);
  Steps(5);
  // Exact, because steps without a force must leave the velocity untouched. If the summed force of
  // 10 were kept, five more steps would take 0.2 up to 1.2.
  EXPECT_EQ(rb->Velocity().z, afterOne);
}

// A body out of the world drops what it was given at the next step, as a body in it uses it up.
TEST_F(RigidbodyTest, AForceGivenWhileSwitchedOffCountsOnlyIfTheBodyIsBackByTheNextStep) {
  struct Case {
    std::string name;
    bool offAtFirst;
    int stepsOffAfterTheForce;  // steps taken, still off, before switching on
    float expected;             // speed along z after one step switched on
  };
  const Case cases[] = {
      {"given while on", false, 0, 5.0f},
      {"given while off, back before the step", true, 0, 5.0f},
      {"given while off, back a step later", true, 1, 0.0f},
      {"given while off, back ten steps later", true, 10, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* rb = Body({0, 0, 0}, false);
    Steps(1);
    if (c.offAtFirst) {
      rb->GetGameObject().SetActive(false);
      Steps(1);
    }
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    // With a count of 0 no step sees the body switched off, so the push is still pending when it
    // comes back. One step is enough to drop it.
    Steps(c.stepsOffAfterTheForce);
    rb->GetGameObject().SetActive(true);
    Steps(1);
    EXPECT_FLOAT_EQ(rb->Velocity().z, c.expected);
    scene.DestroyImmediate(&rb->GetGameObject());
  }
}

TEST_F(RigidbodyTest, GravityPullsUnlessSwitchedOffAndCanBeChanged) {
  EXPECT_EQ(physics.Gravity(), Vector3(0, -9.81f, 0));
  Rigidbody* falling = Body({0, 10, 0});
  Rigidbody* floating = Body({5, 10, 0}, false);
  // Gravity must not depend on having a shape, so this body is expected to match the boxed one
  // exactly.
  auto* shapeless = scene.CreateGameObject("no collider")->AddComponent<Rigidbody>();
  Steps(10);
  EXPECT_EQ(shapeless->Velocity(), falling->Velocity());
  EXPECT_NEAR(falling->Velocity().y, -9.81f * kBodyDt * 10, 1e-4f);
  EXPECT_EQ(floating->Velocity(), Vector3(0.0f));
  EXPECT_EQ(floating->Position(), Vector3(5, 10, 0));

  physics.SetGravity({0, 0, 2});
  const Vector3 v = falling->Velocity();
  Steps(10);
  // The new gravity replaces the old one instead of adding to it: y stays at about -1.96 while z
  // grows to 2 × 0.02 × 10 = 0.4.
  EXPECT_NEAR(falling->Velocity().y, v.y, 1e-6f);
  EXPECT_NEAR(falling->Velocity().z, 2.0f * kBodyDt * 10, 1e-4f);
}

TEST_F(RigidbodyTest, DragDividesVelocityEachStep) {
  Rigidbody* rb = Body({0, 0, 0}, false);
  rb->SetDrag(5.0f);
  rb->SetAngularDrag(2.0f);
  rb->SetVelocity({0, 0, 10});
  rb->SetAngularVelocity({0, 1, 0});
  Steps(1);
  // The divisor form matters: 10 / (1 + 5 × 0.02) is about 9.09, whereas multiplying by 1 - 0.1
  // would give 9.0, far outside the tolerance. Angular drag follows the same rule, 1 / 1.04.
  EXPECT_NEAR(rb->Velocity().z, 10.0f / (1.0f + 5.0f * kBodyDt), 1e-5f);
  EXPECT_NEAR(rb->AngularVelocity().y, 1.0f / (1.0f + 2.0f * kBodyDt), 1e-5f);
}

TEST_F(RigidbodyTest, FrozenPositionAxesStayExactlyPut) {
  struct Case {
    std::string name;
    RigidbodyConstraints constraints;
    bool frozen[3];
  };
  const Case cases[] = {
      {"X and Y", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionY, {true, true, false}},
      {"X only", RigidbodyConstraints::FreezePositionX, {true, false, false}},
      {"all", RigidbodyConstraints::FreezePosition, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // None of these values has an exact binary form, so a frozen axis that was recomputed instead
    // of left alone could drift by a rounding error and fail the exact comparison.
    const Vector3 start(0.3f, 7.1f, -2.7f);
    Rigidbody* rb = Body(start);
    rb->SetConstraints(c.constraints);
    // Set after the constraints, and joined by gravity and a repeated force, so a frozen axis has
    // to discard velocity from all three sources.
    rb->SetVelocity({1, 2, 3});
    for (int i = 0; i < 100; ++i) {
      rb->AddForce({4, 5, 6});
      engine.Step(kBodyDt);
    }
    for (int axis = 0; axis < 3; ++axis) {
      if (c.frozen[axis]) {
        EXPECT_EQ(rb->Position()[axis], start[axis]) << "axis " << axis;
        EXPECT_EQ(rb->GetTransform().Position()[axis], start[axis]) << "axis " << axis;
        EXPECT_EQ(rb->Velocity()[axis], 0.0f) << "axis " << axis;
      } else {
        // Guards the other direction: a constraint must not hold axes it doesn't name.
        EXPECT_NE(rb->Position()[axis], start[axis]) << "axis " << axis;
      }
    }
    scene.DestroyImmediate(&rb->GetGameObject());
  }
}

TEST_F(RigidbodyTest, FrozenAxesHoldAgainstContactsAndConstraintsChangeAtRunTime) {
  Ground();
  Rigidbody* rb = Body({0, 3, 0});
  // Lets the body pick up falling speed first, so that freezing has a real velocity to cancel. It
  // has dropped about 0.22 by then.
  Steps(10);
  EXPECT_LT(rb->Position().y, 3.0f);

  rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
  const float heldAt = rb->Position().y;
  Steps(50);
  EXPECT_EQ(rb->Position().y, heldAt);
  EXPECT_EQ(rb->Velocity().y, 0.0f);

  // The new set replaces the old one, so Y is released here and the body can fall the rest of the
  // way.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX);
  const float x = rb->Position().x;
  // The large sideways push must vanish on the frozen axis, while the z part carries the body
  // along until friction slows it.
  rb->AddForce({30, 0, 5}, ForceMode::VelocityChange);
  Steps(100);
  EXPECT_NEAR(rb->Position().y, 0.5f, 0.02f);  // fell again and landed
  EXPECT_EQ(rb->Position().x, x);
  EXPECT_GT(rb->Position().z, 1.0f);
}

TEST_F(RigidbodyTest, FrozenRotationKeepsRotationUnderOffCentreContacts) {
  struct Case {
    std::string name;
    RigidbodyConstraints constraints;
    bool turns;
  };
  const Case cases[] = {
      {"free body tips over the edge", RigidbodyConstraints::None, true},
      {"frozen rotation keeps its pose", RigidbodyConstraints::FreezeRotation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* ledge = Ground(0.0f, {2, 1, 2});
    // The body hangs mostly past the ledge's edge: only its corner lands on it.
    Rigidbody* rb = Body({1.3f, 1.0f, 0.0f});
    const Quaternion start = EulerToQuaternion({0, 30, 0});
    rb->SetRotation(start);
    rb->SetConstraints(c.constraints);
    Steps(60);
    const Quaternion end = rb->Rotation();
    if (c.turns) {
      // A quaternion and its negative are the same rotation, hence the inner abs. The dot product
      // is the cosine of half the angle between the poses, so the threshold asks for a turn of
      // more than about 5 degrees.
      EXPECT_GT(std::abs(1.0f - std::abs(glm::dot(end, start))), 1e-3f);
    } else {
      EXPECT_EQ(end, start);
      EXPECT_EQ(rb->GetTransform().Rotation(), start);
      EXPECT_EQ(rb->AngularVelocity(), Vector3(0.0f));
    }
    scene.DestroyImmediate(&rb->GetGameObject());
    scene.DestroyImmediate(ledge);
  }
}

TEST_F(RigidbodyTest, KinematicBodyStopsWhereItIsAndResumesFromRest) {
  Rigidbody* rb = Body({0, 5, 0});
  rb->SetVelocity({0, 0, 10});
  Steps(10);
  rb->SetIsKinematic(true);
  const Vector3 heldAt = rb->Position();
  // Read without a step in between: switching to kinematic clears the velocity at once.
  EXPECT_EQ(rb->Velocity(), Vector3(0.0f));
  for (int i = 0; i < 100; ++i) {
    // Forces and velocities given to a kinematic body must be dropped, not stored, or they would
    // burst out when it turns dynamic again.
    rb->AddForce({0, 100, 0});
    rb->SetVelocity({1, 1, 1});
    engine.Step(kBodyDt);
  }
  EXPECT_EQ(rb->Position(), heldAt);
  EXPECT_EQ(rb->GetTransform().Position(), heldAt);
  EXPECT_EQ(rb->Velocity(), Vector3(0.0f));

  rb->SetIsKinematic(false);
  EXPECT_EQ(rb->Velocity(), Vector3(0.0f));
  Steps(1);
  // Exactly one step of gravity, about -0.196. Neither the earlier fall, the old z speed of 10 nor
  // the hundred pushes may show up here.
  EXPECT_NEAR(rb->Velocity().y, -9.81f * kBodyDt, 1e-5f);
  EXPECT_EQ(rb->Velocity().z, 0.0f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransform) {
  Rigidbody* rb = Body({0, 5, 0});
  rb->SetIsKinematic(true);
  Steps(2);
  rb->GetTransform().SetPosition({3, 4, 5});
  Steps(5);
  EXPECT_EQ(rb->Position(), Vector3(3, 4, 5));
  RaycastHit hit;
  // The ray checks that the shape moved too, not just the reported position. Going down from y =
  // 10, it should meet the top of a unit box centred at 4, which is 4.5.
  ASSERT_TRUE(physics.Raycast({3, 10, 5}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
}

TEST_F(RigidbodyTest, TeleportsMoveBodyAndTransformAndKeepVelocity) {
  Rigidbody* rb = Body({0, 0, 0}, false);
  rb->SetVelocity({0, 0, 2});
  rb->MovePosition({10, 20, 30});
  rb->SetRotation(EulerToQuaternion({0, 90, 0}));
  // Both views are read before a step, so a teleport has to reach the transform immediately.
  EXPECT_EQ(rb->GetTransform().Position(), Vector3(10, 20, 30));
  EXPECT_EQ(rb->Position(), Vector3(10, 20, 30));
  Steps(1);
  EXPECT_NEAR(rb->Position().z, 30.0f + 2.0f * kBodyDt, 1e-5f);
  EXPECT_EQ(rb->Velocity(), Vector3(0, 0, 2));
  EXPECT_NEAR(glm::dot(rb->Rotation(), EulerToQuaternion({0, 90, 0})), 1.0f, 1e-5f);

  // Game code moving the transform directly: the body follows at the next step.
  rb->GetTransform().SetPosition({-4, 1, 0});
  // The body already reports the transform's new place before the step.
  EXPECT_EQ(rb->Position(), Vector3(-4, 1, 0));
  Steps(1);
  EXPECT_NEAR(rb->Position().x, -4.0f, 1e-6f);
  // Counting restarts from the new z of 0, so one step at speed 2 gives 0.04. Continuing from the
  // old place would give about 30.08.
  EXPECT_NEAR(rb->Position().z, 2.0f * kBodyDt, 1e-5f);
}

TEST_F(RigidbodyTest, ABodyDroppedOnTheGroundComesToRestOnTop) {
  struct Case {
    std::string name;
    Vector3 scale;
    Vector3 centre;
    float restY;  // of the body's origin
  };
  // The rest height is half the scaled box height minus the centre's offset: 0.5 × 2 = 1 for the
  // scaled box, and 0.5 - 0.5 = 0 for the raised one, whose origin lies in its bottom face.
  const Case cases[] = {
      {"unit box", {1, 1, 1}, {0, 0, 0}, 0.5f},
      {"scaled by 2", {2, 2, 2}, {0, 0, 0}, 1.0f},
      {"centre raised by half", {1, 1, 1}, {0, 0.5f, 0}, 0.0f},
  };
  Ground(0.0f);
  float x = -6.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* rb = Body({x, 3, 0});
    rb->GetTransform().SetLocalScale(c.scale);
    rb->GetComponent<BoxCollider>()->SetCenter(c.centre);
    Steps(150);
    EXPECT_NEAR(rb->Position().y, c.restY, 0.02f);
    EXPECT_NEAR(rb->Velocity().y, 0.0f, 0.05f);
    // Bodies stay in the world here, so they are set 6 apart, at -6, 0 and 6. That keeps them
    // clear of each other and on the ground, which spans -10 to 10.
    x += 6.0f;
  }
}

// A body switched off keeps its physics parts for when it comes back: it must come back with
// the shape it has then, wherever it is then.
TEST_F(RigidbodyTest, ABodySwitchedOffAndChangedLandsWithTheShapeItHasWhenSwitchedOn) {
  struct Case {
    std::string name;
    bool withFoot;  // a second box, 1 below the body's own
    // foot is null in the cases without a second box, so only cases that have one may use it.
    std::function<void(GameObject& body, BoxCollider& own, BoxCollider* foot)> whileOff;
    float restY;  // the body's height at rest on the ground (top at 0)
  };
  // The rest height is the distance from the body's origin to the lowest enabled face. A foot
  // centred 1 below gives 1 + 0.5 = 1.5, or 1 + 1.5 = 2.5 when it is 3 tall. Without it the body's
  // own box gives 0.5.
  const Case cases[] = {
      {"one box, unchanged", false, [](GameObject&, BoxCollider&, BoxCollider*) {}, 0.5f},
      {"one box, made taller", false, [](GameObject&, BoxCollider& own, BoxCollider*) { own.SetSize({1, 3, 1}); }, 1.5f},
      {"two boxes, unchanged", true, [](GameObject&, BoxCollider&, BoxCollider*) {}, 1.5f},
      {"two boxes, foot made taller", true, [](GameObject&, BoxCollider&, BoxCollider* foot) { foot->SetSize({1, 3, 1}); }, 2.5f},
      {"two boxes, foot switched off", true, [](GameObject&, BoxCollider&, BoxCollider* foot) { foot->SetEnabled(false); }, 0.5f},
      {"two boxes, foot removed", true,
       [](GameObject& body, BoxCollider&, BoxCollider* foot) { body.GetScene().DestroyImmediate(&foot->GetGameObject()); }, 0.5f},
  };
  Ground();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody* rb = Body({0, 0.5f, 0});
    GameObject& body = rb->GetGameObject();
    BoxCollider* foot = nullptr;
    if (c.withFoot) {
      GameObject* child = scene.CreateGameObject("foot");
      child->GetTransform().SetParent(&body.GetTransform(), false);
      child->GetTransform().SetLocalPosition({0, -1, 0});
      foot = child->AddComponent<BoxCollider>();
      // Raised before the first step, because at 0.5 the foot would start inside the ground, from
      // -1 to 0.
      body.GetTransform().SetPosition({0, 1.5f, 0});
    }
    // The body has to be simulated with its first shape before it is switched off, otherwise there
    // would be no earlier physics state to come back from.
    Steps(20);
    body.SetActive(false);
    Steps(2);
    c.whileOff(body, *body.GetComponent<BoxCollider>(), foot);
    // Moved while still off, so landing at x = 3 shows that the new place was picked up as well as
    // the new shape.
    body.GetTransform().SetPosition({3, 6, 0});
    body.SetActive(true);
    Steps(150);
    EXPECT_NEAR(rb->Position().y, c.restY, 0.05f);
    EXPECT_NEAR(rb->Position().x, 3.0f, 0.02f);
    scene.DestroyImmediate(&body);
  }
}

TEST_F(RigidbodyTest, TimeScaleZeroTakesNoPhysicsStep) {
  Rigidbody* rb = Body({0, 5, 0});
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 20; ++i) engine.Step(kBodyDt);
  EXPECT_EQ(physics.StepCount(), 0);
  EXPECT_EQ(rb->Position(), Vector3(0, 5, 0));
  // The scale is set through a static call, not on this engine, so it has to go back to 1 before
  // steps count again.
  Time::SetTimeScale(1.0f);
  Steps(3);
  EXPECT_EQ(physics.StepCount(), 3);
  EXPECT_LT(rb->Position().y, 5.0f);
}

TEST_F(RigidbodyTest, TwoDefaultSurfacesSlideWithFrictionPointSix) {
  Ground();
  Rigidbody* rb = Body({0, 0.5f, 0});
  // Lets the contact with the ground settle, so friction acts from the first step of the slide.
  Steps(20);
  rb->SetVelocity({0, 0, 8});
  Steps(10);
  // 0.6 × g slows it by about 1.18 m/s over 0.2 s.
  EXPECT_NEAR(rb->Velocity().z, 8.0f - 0.6f * 9.81f * 0.2f, 0.1f);
}

}  // namespace
