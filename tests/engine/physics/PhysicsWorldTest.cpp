/*
 * Checks the physics world by building a scene, stepping an Engine and reading the result back
 * through ray casts, body poses and step counts. StaticBox and Vehicle supply the scenery and the
 * moving body, while Driver and KerbWatcher act from inside the step by pushing a body or
 * recording its contacts. World settings such as layer rules, solver iterations and the step-over
 * height belong to one engine, so runs that must not affect each other create their own. Many
 * expected heights are worked out from box sizes: the centre plus half the height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

constexpr float kFixedStep = Time::kFixedDeltaTime;

// No Rigidbody is added, which is what makes the box static. The object is returned so that
// callers can turn it, change its layer or reshape it.
GameObject* StaticBox(Scene& scene, const std::string& tag, const Vector3& centre, const Vector3& size,
                      bool trigger = false) {
  GameObject* go = scene.CreateGameObject(tag);
  go->SetTag(tag);
  go->GetTransform().SetPosition(centre);
  go->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
  return go;
}

// Pushes its body forward every fixed step, like a racer's controller, and hops on terrain enters.
class Driver : public Behaviour {
 public:
  explicit Driver(float push) : push_(push) {}
  Driver(const Driver&) = default;
  // Counts trigger enters and collision enters together, so touching the ground adds to it as
  // well.
  int enters = 0;

 protected:
  void FixedUpdate() override {
    // The Driver has to sit on the object that holds the Rigidbody, not on the child with the
    // collider.
    auto* rb = GetComponent<Rigidbody>();
    // The push stops at 12 m/s, so a body settles around that speed whatever its mass. Below it,
    // force over mass decides: in the race 20/2, 25/3 and 30/4 give 10, 8.3 and 7.5 m/s² before
    // drag and friction.
    if (rb->Velocity().z < 12.0f) rb->AddForce({0, 0, push_});
  }
  void OnTriggerEnter(Collider&) override {
    ++enters;
    GetComponent<Rigidbody>()->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  }
  void OnCollisionEnter(Collision&) override { ++enters; }

 private:
  float push_;
};

// A small race: ground, ramps and terrain volumes, three racers side by side that ignore each
// other, and a pile of tumbling boxes; returns every body's pose after the steps.
std::vector<float> RunRace(int steps) {
  Engine engine;
  Scene& scene = engine.GetScene();
  PhysicsWorld& physics = engine.Get<PhysicsWorld>();
  // The lanes are 1.5 m apart but the racers' boxes are 2 m wide, so neighbours overlap by half a
  // metre and would shove each other without this rule.
  physics.IgnoreLayerCollision(8, 8, true);
  StaticBox(scene, "Land", {0, -0.5f, 100}, {30, 1, 240});
  GameObject* ramp = StaticBox(scene, "Land", {0, 0.2f, 30}, {30, 1, 6});
  ramp->GetTransform().SetEulerAngles({-12, 0, 0});
  StaticBox(scene, "ROAD", {0, 1, 20}, {30, 4, 2}, true);
  StaticBox(scene, "FlyingZone", {0, 1, 45}, {30, 4, 2}, true);
  std::vector<Rigidbody*> bodies;
  for (int lane = 0; lane < 3; ++lane) {
    GameObject* racer = scene.CreateGameObject("racer");
    racer->GetTransform().SetPosition({(lane - 1) * 1.5f, 1.0f, 0.0f});
    GameObject* model = scene.CreateGameObject("model");
    model->GetTransform().SetParent(&racer->GetTransform(), false);
    model->GetTransform().SetLocalPosition({0, 0.1f, 0});
    model->AddComponent<BoxCollider>(Vector3(2.0f, 1.0f, 2.5f))->SetLayer(8);
    auto* rb = racer->AddComponent<Rigidbody>();
    rb->SetMass(2.0f + lane);
    rb->SetDrag(0.1f);
    // Each racer is held to its lane and may only pitch, which lets it tilt on the ramp.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                       RigidbodyConstraints::FreezeRotationZ);
    racer->AddComponent<Driver>(20.0f + 5.0f * lane);
    bodies.push_back(rb);
  }
  for (int i = 0; i < 8; ++i) {
    GameObject* box = scene.CreateGameObject("crate");
    // The crates start one above the other with differing offsets and angles, so they topple onto
    // each other and give the solver many contacts whose order could affect the result.
    box->GetTransform().SetPosition({6.0f + 0.3f * (i % 3), 1.0f + 1.1f * i, 10.0f + 0.2f * i});
    box->GetTransform().SetEulerAngles({10.0f * i, 25.0f * i, 5.0f});
    box->AddComponent<BoxCollider>(Vector3(1.0f, 0.8f, 1.2f));
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetAngularVelocity({0.5f * i, 0.0f, 1.0f});
    bodies.push_back(rb);
  }
  for (int i = 0; i < steps; ++i) {
    // The middle racer is frozen as a kinematic body for 100 steps and then released, so the
    // comparison covers switching both ways in mid-race.
    if (i == 200) bodies[1]->SetIsKinematic(true);
    if (i == 300) bodies[1]->SetIsKinematic(false);
    engine.Step(kFixedStep);
  }
  std::vector<float> out;
  for (Rigidbody* rb : bodies) {
    const Vector3 p = rb->Position();
    const Quaternion q = rb->Rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  // Crates have no Driver and add nothing here, so the last value is the third racer's count.
  for (Rigidbody* rb : bodies)
    if (auto* driver = rb->GetComponent<Driver>()) out.push_back(static_cast<float>(driver->enters));
  return out;
}

TEST(PhysicsDeterminism, TheSameSceneStepsBitForBitTheSameInTwoEngines) {
  const std::vector<float> first = RunRace(500);
  const std::vector<float> second = RunRace(500);
  // Checked first, since memcmp reads as many bytes as first holds from both vectors.
  ASSERT_EQ(first.size(), second.size());
  // Compares bits and not values: a tolerance would hide small drift, and even 0.0 against -0.0
  // counts as a difference.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The race did happen: racers went down the track and met the terrain volumes.
  EXPECT_GT(first[2], 40.0f);
  EXPECT_GE(first.back(), 2.0f);
}

struct PhysicsWorldTest : ::testing::Test {
  Engine engine;
  Scene& scene = engine.GetScene();
  PhysicsWorld& physics = engine.Get<PhysicsWorld>();
};

// Records, in FixedUpdate, how many physics steps had been taken.
class StepWatcher : public Behaviour {
 public:
  std::vector<long long> seen;

 protected:
  void FixedUpdate() override { seen.push_back(GetScene().GetEngine().Get<PhysicsWorld>().StepCount()); }
};

TEST_F(PhysicsWorldTest, StepsOnceForEveryFixedStepAfterTheBehaviours) {
  auto* watcher = scene.CreateGameObject("w")->AddComponent<StepWatcher>();
  engine.Step(kFixedStep);
  engine.Step(0.05f);  // two fixed steps owed
  engine.Step(0.01f);  // completes the third
  // The first FixedUpdate reads 0, so behaviours run before the physics step that belongs to the
  // same fixed step; the other way round the list would start at 1.
  EXPECT_EQ(watcher->seen, (std::vector<long long>{0, 1, 2, 3}));
  EXPECT_EQ(physics.StepCount(), 4);
}

TEST_F(PhysicsWorldTest, RaycastFindsTheNearestColliderItIsAllowedToSee) {
  StaticBox(scene, "Land", {0, -0.5f, 0}, {10, 1, 10});
  StaticBox(scene, "Altitude", {0, 3, 0}, {10, 1, 10}, true);
  GameObject* high = StaticBox(scene, "Wall", {0, 6, 0}, {1, 1, 1});
  // Moved to a layer of its own so that a mask can leave out the wall and nothing else.
  high->GetComponent<BoxCollider>()->SetLayer(3);
  GameObject* racer = scene.CreateGameObject("racer");
  racer->GetTransform().SetPosition({3, 1, 0});
  GameObject* model = scene.CreateGameObject("model");
  model->GetTransform().SetParent(&racer->GetTransform(), false);
  auto* box = model->AddComponent<BoxCollider>();
  auto* rb = racer->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);

  struct Case {
    std::string name;
    Vector3 origin;
    // Bit n lets the ray see layer n, so ~(1u << 3) sees all layers but 3.
    std::uint32_t mask;
    bool triggers;
    std::string tag;
    float distance;
  };
  // The distances are the origin's height minus the top of the box: the wall's top is at 6.5,
  // hence 10 - 6.5 = 3.5. The third ray starts at 5, below the wall, and meets the trigger's top
  // at 3.5.
  const Case cases[] = {
      {"skips triggers, hits the wall", {0, 10, 0}, PhysicsWorld::kAllLayers, false, "Wall", 3.5f},
      {"masked wall, hits the ground", {0, 10, 0}, ~(1u << 3), false, "Land", 10.0f},
      {"sees triggers when asked", {0, 5, 0}, PhysicsWorld::kAllLayers, true, "Altitude", 1.5f},
      {"a body's child box", {3, 10, 0}, ~(1u << 3), false, "Untagged", 8.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // The direction is deliberately not of unit length. Distances must still come out in metres
    // along the ray, not in multiples of the vector. No step has run, so new colliders have to be
    // visible at once.
    ASSERT_TRUE(physics.Raycast(c.origin, {0, -2, 0}, 20.0f, &hit, c.mask, c.triggers));
    EXPECT_EQ(hit.collider->GetGameObject().Tag(), c.tag);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  }
  RaycastHit hit;
  // Leaves out mask and trigger flag: by default the ray passes through the Altitude trigger,
  // whose top at 3.5 is above the box.
  ASSERT_TRUE(physics.Raycast({3, 10, 0}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_EQ(hit.collider, box);
  // The body is on the parent of the object that holds the collider.
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 1, 0}, 20.0f, &hit));
  // Two metres reach down to y 8, short of the wall's top at 6.5.
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 2.0f, &hit));
}

TEST_F(PhysicsWorldTest, ChildCollidersSitWhereTheirTransformsPutThem) {
  struct Case {
    std::string name;
    Vector3 childPosition;
    Vector3 childEuler;
    Vector3 childScale;
    Vector3 size;
    Vector3 centre;
    float bodyScale;
    float top;  // of the box, seen from above the body's x, z
  };
  // The centre and size are scaled along with the transforms. In the fourth case the centre 0.5
  // becomes 1.5 and the half height 0.5 becomes 1.5, so the top is at 3. In the last, the child's
  // height 1 and half height 0.5 both double, giving 2 + 1 = 3.
  const Case cases[] = {
      {"on the body's origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 1.0f, 0.5f},
      {"raised child", {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 1.0f, 1.5f},
      {"long child turned on its end", {0, 1, 0}, {0, 0, 90}, {1, 1, 1}, {2, 1, 1}, {0, 0, 0}, 1.0f, 2.0f},
      {"scaled child with a centre", {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {1, 1, 1}, {0, 0.5f, 0}, 1.0f, 3.0f},
      {"scaled body", {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 2.0f, 3.0f},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* racer = scene.CreateGameObject("racer");
    racer->GetTransform().SetPosition({x, 0, 0});
    racer->GetTransform().SetLocalScale(Vector3(c.bodyScale));
    GameObject* model = scene.CreateGameObject("model");
    model->GetTransform().SetParent(&racer->GetTransform(), false);
    model->GetTransform().SetLocalPosition(c.childPosition);
    model->GetTransform().SetLocalEulerAngles(c.childEuler);
    model->GetTransform().SetLocalScale(c.childScale);
    auto* box = model->AddComponent<BoxCollider>(c.size);
    box->SetCenter(c.centre);
    // Kinematic, so that the step below does not let the body fall before the ray measures it.
    racer->AddComponent<Rigidbody>()->SetIsKinematic(true);
    engine.Step(kFixedStep);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({x, 10, 0}, {0, -1, 0}, 20.0f, &hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
    // Earlier racers remain in the scene, and 10 m of spacing keeps them out of the next ray.
    x += 10.0f;
  }
}

TEST_F(PhysicsWorldTest, ShapeChangesTakeEffectAtTheNextStep) {
  GameObject* wall = StaticBox(scene, "Wall", {0, 0, 0}, {1, 1, 1});
  auto* box = wall->GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  box->SetSize({1, 4, 1});
  engine.Step(kFixedStep);
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  // No step follows here: the ray cast right after the change already has to see the new centre,
  // with the top at 1 + 2 = 3.
  box->SetCenter({0, 1, 0});
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
  box->SetIsTrigger(true);
  // As a trigger the box is hidden from a default ray but still in the world, as the next ray
  // shows by asking for triggers.
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, &hit));
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f, &hit, PhysicsWorld::kAllLayers, true));
}

TEST_F(PhysicsWorldTest, LayersAreZeroToThirtyOne) {
  auto* box = scene.CreateGameObject("b")->AddComponent<BoxCollider>();
  box->SetLayer(31);
  EXPECT_EQ(box->Layer(), 31);
  // A layer is an index into a 32-bit mask, so numbers outside 0 to 31 are refused with an
  // exception and not wrapped.
  EXPECT_THROW(box->SetLayer(32), std::out_of_range);
  EXPECT_THROW(box->SetLayer(-1), std::out_of_range);
  EXPECT_THROW(physics.IgnoreLayerCollision(0, 32, true), std::out_of_range);
  physics.IgnoreLayerCollision(2, 5, true);
  // The rule is set as (2, 5) and read as (5, 2): a pair has no order. Layer 2 against itself is a
  // separate rule and stays unaffected.
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(5, 2));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 2));
  physics.IgnoreLayerCollision(5, 2, false);
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(2, 5));
}

TEST_F(PhysicsWorldTest, IgnoreCollisionWorksBeforeTheCollidersAreActive) {
  GameObject* a = scene.CreateGameObject("a");
  a->SetActive(false);
  auto* boxA = a->AddComponent<BoxCollider>();
  auto* boxB = scene.CreateGameObject("b")->AddComponent<BoxCollider>();
  // The third argument is left out and means ignore. The pair is remembered although boxA's object
  // is inactive, and it can be asked for in either order.
  physics.IgnoreCollision(*boxA, *boxB);
  EXPECT_TRUE(physics.GetIgnoreCollision(*boxB, *boxA));
  physics.IgnoreCollision(*boxA, *boxB, false);
  EXPECT_FALSE(physics.GetIgnoreCollision(*boxA, *boxB));
}

TEST_F(PhysicsWorldTest, CopiesOfABodyTemplateSimulateOnTheirOwn) {
  StaticBox(scene, "Land", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* original = scene.CreateGameObject("crate");
  original->GetTransform().SetPosition({-3, 2, 0});
  original->AddComponent<BoxCollider>();
  original->AddComponent<Rigidbody>()->SetMass(5.0f);
  GameObject* copy = scene.Instantiate(*original);
  // Moves the copy's own body. If the two shared any simulation state, the original would be
  // dragged along or the copy would land at the wrong x.
  copy->GetComponent<Rigidbody>()->MovePosition({3, 4, 0});
  for (int i = 0; i < 150; ++i) engine.Step(kFixedStep);
  EXPECT_EQ(copy->GetComponent<Rigidbody>()->Mass(), 5.0f);
  EXPECT_NEAR(original->GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(copy->GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(copy->GetTransform().Position().x, 3.0f, 1e-3f);
}

// A box that has sat still for a while is no longer looked at every step; each kind of change
// that can move, reshape or remove it must still reach the world by the next step.
struct SettledChange {
  const char* name;
  // Receives the engine too, because some changes have to run steps of their own or create further
  // objects.
  std::function<void(Engine&, GameObject& grand, GameObject& parent, BoxCollider& box)> change;
  int stepsAfter;
  std::optional<float> top;  // where a ray from above meets the box, or nothing
};

class SettledColliderTest : public ::testing::TestWithParam<SettledChange> {};

TEST_P(SettledColliderTest, ChangesReachTheWorldByTheNextStep) {
  Engine engine;
  Scene& scene = engine.GetScene();
  GameObject* grand = scene.CreateGameObject("grand");
  GameObject* parent = scene.CreateGameObject("parent");
  parent->GetTransform().SetParent(&grand->GetTransform(), false);
  GameObject* child = scene.CreateGameObject("box");
  child->GetTransform().SetParent(&parent->GetTransform(), false);
  // Twice as high as it is wide, so a quarter turn shows up as a different height.
  auto* box = child->AddComponent<BoxCollider>(Vector3(1, 2, 1));
  // Lets the box count as settled before anything changes; without these steps the test would not
  // reach the case it is about.
  for (int i = 0; i < 20; ++i) engine.Step(kFixedStep);
  RaycastHit hit;
  ASSERT_TRUE(engine.Get<PhysicsWorld>().Raycast({0, 10, 0}, {0, -1, 0}, 30.0f, &hit));
  ASSERT_NEAR(hit.point.y, 1.0f, 1e-3f);

  GetParam().change(engine, *grand, *parent, *box);
  for (int i = 0; i < GetParam().stepsAfter; ++i) engine.Step(kFixedStep);
  const bool found = engine.Get<PhysicsWorld>().Raycast({0, 10, 0}, {0, -1, 0}, 30.0f, &hit);
  // An empty top means that the ray must miss, so this covers removed and disabled boxes as well
  // as moved ones.
  ASSERT_EQ(found, GetParam().top.has_value());
  if (found) {
    EXPECT_NEAR(hit.point.y, *GetParam().top, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettledColliderTest,
    ::testing::Values(
        SettledChange{"ParentMoved", [](Engine&, GameObject&, GameObject& p, BoxCollider&) {
                        // The box's half height is 1, so raising the parent by 2 puts the top at
                        // 3.
                        p.GetTransform().SetLocalPosition({0, 2, 0});
                      }, 1, 3.0f},
        SettledChange{"GrandparentScaled", [](Engine&, GameObject& g, GameObject&, BoxCollider&) {
                        // Scaling reaches the box through two levels: half height 1 times 3.
                        g.GetTransform().SetLocalScale({1, 3, 1});
                      }, 1, 3.0f},
        SettledChange{"GrandparentTurnedOnItsSide", [](Engine&, GameObject& g, GameObject&, BoxCollider&) {
                        // The 1 m side now stands upright, so the top drops to 0.5.
                        g.GetTransform().SetLocalEulerAngles({0, 0, 90});
                      }, 1, 0.5f},
        SettledChange{"ParentDeactivated", [](Engine&, GameObject&, GameObject& p, BoxCollider&) {
                        p.SetActive(false);
                      }, 1, std::nullopt},
        SettledChange{"ParentReactivatedLater", [](Engine& e, GameObject&, GameObject& p, BoxCollider&) {
                        p.SetActive(false);
                        // Long enough for the world to carry on without the box, so that switching
                        // it on again really has to put it back.
                        for (int i = 0; i < 20; ++i) e.Step(kFixedStep);
                        p.SetActive(true);
                      }, 1, 1.0f},
        SettledChange{"ColliderDisabled", [](Engine&, GameObject&, GameObject&, BoxCollider& b) {
                        b.SetEnabled(false);
                      }, 1, std::nullopt},
        SettledChange{"ColliderResized", [](Engine&, GameObject&, GameObject&, BoxCollider& b) {
                        b.SetSize({1, 6, 1});
                      }, 1, 3.0f},
        SettledChange{"MovedUnderAnotherParent", [](Engine& e, GameObject&, GameObject&, BoxCollider& b) {
                        GameObject* shelf = e.GetScene().CreateGameObject("shelf");
                        shelf->GetTransform().SetPosition({0, 5, 0});
                        // With false the box keeps its local position of zero and jumps to the
                        // shelf at y 5, which puts its top at 6.
                        b.GetTransform().SetParent(&shelf->GetTransform(), false);
                      }, 1, 6.0f},
        // The box joins the parent's new body and falls with it: 30 steps of gravity.
        SettledChange{"ParentGivenABody", [](Engine&, GameObject&, GameObject& p, BoxCollider&) {
                        // Velocity is updated before position, so step k falls k * 9.81 * dt * dt
                        // and 30 steps add up to 30 * 31 / 2 of these. With dt 0.02 that is about
                        // 1.82 m, taking the top from 1 to about -0.82.
                        p.AddComponent<Rigidbody>();
                      }, 30, 1.0f - 9.81f * kFixedStep * kFixedStep * 30 * 31 / 2}),
    [](const ::testing::TestParamInfo<SettledChange>& info) { return std::string(info.param.name); });

// A vehicle-like body on the track: a 1 x 1 x 2 box that slides along y and z and may pitch.
Rigidbody* Vehicle(Scene& scene, const Vector3& centre, const Vector3& velocity) {
  GameObject* go = scene.CreateGameObject("vehicle");
  go->GetTransform().SetPosition(centre);
  go->AddComponent<BoxCollider>(Vector3(1.0f, 1.0f, 2.0f));
  auto* rb = go->AddComponent<Rigidbody>();
  // Pitch stays free, since tipping over is one of the failures the seam test looks for.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                     RigidbodyConstraints::FreezeRotationZ);
  rb->SetVelocity(velocity);
  return rb;
}

// Two ground boxes laid end to end meet at z 0. A body that comes down hard sinks several
// centimetres into the first before it is pushed out; sliding on while still sunk in, its nose met
// the second one's end face, which stopped it dead at its bottom edge, flipped it over and threw it
// up, faster than it came down. However far short of the seam it lands, it slides on over it.
TEST_F(PhysicsWorldTest, ABodyLandingHardJustShortOfASeamSlidesOnOverIt) {
  physics.SetSolverIterations(4);
  physics.SetStepOverHeight(0.12f);
  StaticBox(scene, "Land", {0, -0.5f, -25.0f}, {12, 1, 50});
  StaticBox(scene, "Land", {0, -0.5f, 25.0f}, {12, 1, 50});
  struct Case {
    float fall;   // m/s
    float speed;  // m/s along the track
  };
  // The nose's distance from the seam as the body lands covers a step's travel.
  for (const Case& c : {Case{6.0f, 30.0f}, Case{7.0f, 30.0f}, Case{6.0f, 45.0f}})
    for (int cm = 0; cm < c.speed * kFixedStep * 100.0f; cm += 5) {
      const float shortOfSeam = 0.01f * static_cast<float>(cm);
      SCOPED_TRACE(testing::Message() << "falling at " << c.fall << " m/s, " << c.speed << " m/s along, nose " << cm
                                      << " cm short of the seam, 5 cm over the ground");
      // The box reaches 1 m ahead of its centre, which puts the nose at -shortOfSeam. From 5 cm
      // up, a step at 6 m/s falls 12 cm, so the body can end up about 7 cm inside the ground.
      Rigidbody* body = Vehicle(scene, {0, 0.55f, -1.0f - shortOfSeam}, {0, -c.fall, c.speed});
      float rise = 0.0f;
      float pitchRate = 0.0f;
      for (int i = 0; i < 50; ++i) {
        engine.Step(kFixedStep);
        // The peaks over all steps are kept, because a body thrown up or tipped could be calm
        // again by the last one.
        rise = std::max(rise, body->Velocity().y);
        pitchRate = std::max(pitchRate, std::abs(body->AngularVelocity().x));
      }
      EXPECT_LT(rise, 1.0f) << "thrown up";
      EXPECT_LT(pitchRate, 1.0f) << "tipped over";
      // One second at 30 m/s covers about 30 m, which leaves ample room for friction before 20
      // counts as stopped.
      EXPECT_GT(body->Position().z, 20.0f) << "stopped";
      EXPECT_LT(body->Position().y, 0.6f) << "still on the ground";
      scene.Destroy(&body->GetGameObject());
    }
}

// A level box whose top is no more than the step-over height above a body's underside is met by
// its top, however far past the face the body's nose is at the first touch: the body rides up onto
// it with its speed, and the contact it reports is with the top. Higher faces stop it.
class KerbWatcher : public Behaviour {
 public:
  std::vector<Vector3> normals;

 protected:
  void OnCollisionEnter(Collision& collision) override {
    // The ground is skipped because its normals also point up and would say nothing about how the
    // kerb was met.
    if (collision.GetGameObject().Tag() != "Kerb") return;
    for (const ContactPoint& contact : collision.Contacts()) normals.push_back(contact.normal);
  }
};

TEST(PhysicsStepOver, LowKerbsAreRiddenOverAndFacesStillStop) {
  struct Case {
    const char* name;
    float kerb;  // height over the ground
    bool riddenOver;
  };
  const Case cases[] = {
      {"a 2 cm seam", 0.02f, true},
      {"an 8 cm kerb", 0.08f, true},
      {"a kerb just under the step-over height", 0.115f, true},
      {"a 30 cm block", 0.3f, false},
  };
  constexpr float kSpeed = 12.0f;  // the driver's
  for (const Case& c : cases)
    for (int cm = 0; cm < kSpeed * kFixedStep * 100.0f; cm += 4) {
      SCOPED_TRACE(testing::Message() << c.name << ", started " << cm << " cm further back");
      const float start = 0.01f * static_cast<float>(cm);
      // A new engine for each run, so neither bodies nor contacts of the last one are in the way.
      Engine engine;
      Scene& scene = engine.GetScene();
      PhysicsWorld& physics = engine.Get<PhysicsWorld>();
      physics.SetSolverIterations(4);
      physics.SetStepOverHeight(0.12f);
      EXPECT_EQ(physics.StepOverHeight(), 0.12f);
      StaticBox(scene, "Land", {0, -0.5f, 0.0f}, {12, 1, 60});
      // Spans z 10 to 30 with its face at z 10, and its top is c.kerb above the ground.
      StaticBox(scene, "Kerb", {0, c.kerb - 0.5f, 20.0f}, {12, 1, 20});
      // Upright: a body that may pitch climbs even a 30 cm face by tipping up onto it.
      Rigidbody* body = Vehicle(scene, {0, 0.5f, -start}, {0, 0, 0});
      // Replaces the constraints that Vehicle set.
      body->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
      auto* watcher = body->GetGameObject().AddComponent<KerbWatcher>();
      // Driven up to 12 m/s at the kerb, 9 m ahead of its nose.
      body->GetGameObject().AddComponent<Driver>(30.0f);
      float rise = 0.0f;
      for (int i = 0; i < 100; ++i) {
        engine.Step(kFixedStep);
        rise = std::max(rise, body->Velocity().y);
      }
      // Without this the loop over the normals below would pass on an empty list.
      ASSERT_FALSE(watcher->normals.empty()) << "never met the kerb";
      if (c.riddenOver) {
        EXPECT_GT(body->Position().z, 15.0f);
        EXPECT_NEAR(body->Position().y, c.kerb + 0.5f, 0.03f) << "on top of the kerb";
        EXPECT_LT(rise, 1.0f) << "thrown up";
        // The upright face would give a normal along z with y near 0.
        for (const Vector3& normal : watcher->normals) EXPECT_GT(normal.y, 0.99f) << "met by the top";
      } else {
        // With the nose against the face at z 10 the centre is at 9; the extra 0.1 allows for
        // sinking in slightly.
        EXPECT_LT(body->Position().z, 9.1f) << "held at the face";
      }
    }
}

// Off by default, so a test that wants kerbs ridden over has to set the height itself; a negative
// height is stored as 0.
TEST(PhysicsStepOver, IsOffUnlessSetAndNeverNegative) {
  Engine engine;
  PhysicsWorld& physics = engine.Get<PhysicsWorld>();
  EXPECT_EQ(physics.StepOverHeight(), 0.0f);
  physics.SetStepOverHeight(-1.0f);
  EXPECT_EQ(physics.StepOverHeight(), 0.0f);
}

}  // namespace
