/*
 * Steps an Engine through small scenes and checks which trigger and collision enters its objects
 * are told of. Listeners on the racer and on the volume copy what arrives into vectors while the
 * engine steps, and a test compares those vectors once the steps are over. The fixture's helpers
 * build two kinds of actor, a racer with a body and a volume without one, and return raw pointers
 * that go dead when the scene destroys the object. Layer rules and trigger flags are set before
 * the first step that could bring the colliders together.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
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

// One engine.Step of this length runs one physics step, so step counts turn straight into
// distances: at 0.02 s a step, 100 steps at 10 m/s cover 20 m.
constexpr float kDt = Time::kFixedDeltaTime;

// Copied out of the Collision inside the callback, so a test can still look at it after later
// steps have moved or destroyed the objects.
struct SeenCollision {
  std::string tag;
  bool otherHasBody;
  // The other side's velocity minus the listener's own, so the two listeners of one contact see
  // opposite signs.
  Vector3 relativeVelocity;
  // Told from the listener's side: thisCollider is its own, and the normal points from the other
  // collider towards it.
  std::vector<ContactPoint> contacts;
};

// Writes down every contact its object hears of: the other side's tag.
class Listener : public Behaviour {
 public:
  std::vector<std::string> triggers;
  std::vector<SeenCollision> collisions;
  // Optional hook, left empty by most tests. It runs after the tag is recorded, so a handler that
  // destroys the other object still leaves its entry in triggers.
  std::function<void(Collider&)> onTrigger;

 protected:
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.GetGameObject().Tag());
    if (onTrigger) onTrigger(other);
  }
  void OnCollisionEnter(Collision& c) override {
    collisions.push_back({c.GetGameObject().Tag(), c.GetRigidbody() != nullptr, c.RelativeVelocity(), c.Contacts()});
  }
};

struct ContactEventTest : ::testing::Test {
  Engine engine;
  // The references are bound from engine, and members are initialised in the order they are
  // declared, so engine has to stay above them.
  Scene& scene = engine.GetScene();
  PhysicsWorld& physics = engine.Get<PhysicsWorld>();

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }

  // A racer as the game builds one: the body and its controller on the root, the box on a child.
  struct Racer {
    Rigidbody* body;
    Listener* controller;
    Listener* model;
    BoxCollider* box;
  };
  // Gravity is a parameter because tests that steer by velocity or MovePosition need the racer to
  // hold its height with no ground below it.
  Racer MakeRacer(const Vector3& position, bool gravity = true, const std::string& tag = "Player") {
    GameObject* root = scene.CreateGameObject("racer");
    root->SetTag(tag);
    root->GetTransform().SetPosition(position);
    GameObject* child = scene.CreateGameObject("model");
    child->SetTag(tag);
    // With false the child keeps its local pose, here the origin, so the box sits on the root
    // wherever that was placed.
    child->GetTransform().SetParent(&root->GetTransform(), false);
    Racer r{};
    r.box = child->AddComponent<BoxCollider>();
    r.model = child->AddComponent<Listener>();
    // The box already exists on the child when the body arrives on the root; the body has to take
    // in colliders that were there before it.
    r.body = root->AddComponent<Rigidbody>();
    r.body->SetUseGravity(gravity);
    // Rotation is frozen so that the unit box stays upright and its centre rests exactly half a
    // box above whatever holds it.
    r.body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    r.controller = root->AddComponent<Listener>();
    return r;
  }

  // Size is the full extent, centred on the object. No Rigidbody is added, so the volume is static
  // unless a test gives it a body.
  GameObject* Volume(const std::string& tag, const Vector3& centre, const Vector3& size, bool trigger = true) {
    GameObject* go = scene.CreateGameObject(tag);
    go->SetTag(tag);
    go->GetTransform().SetPosition(centre);
    go->AddComponent<BoxCollider>(size)->SetIsTrigger(trigger);
    go->AddComponent<Listener>();
    return go;
  }

  // One metre thick and centred at y -0.5, which puts the top at y 0: a unit box resting on it has
  // its centre at 0.5.
  GameObject* Ground() { return Volume("Land", {0, -0.5f, 0}, {20, 1, 400}, false); }
};

// Gives EXPECT_EQ a vector of strings to compare, so both the order and the number of entries have
// to match.
std::vector<std::string> Strings(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

TEST_F(ContactEventTest, PassingThroughATriggerEntersItOnceOnBothSides) {
  Racer racer = MakeRacer({0, 0, 0}, false);
  GameObject* road = Volume("ROAD", {0, 0, 5}, {4, 4, 1});
  racer.body->SetVelocity({0, 0, 10});
  Steps(100);
  // The box touches the road while its centre is between z 4 and z 6. Being past 10 proves it went
  // in and came out, so a single enter does not just mean that it stopped inside.
  ASSERT_GT(racer.body->Position().z, 10.0f);
  // The model holds the collider, the root holds the body: both hear of it.
  EXPECT_EQ(racer.controller->triggers, Strings({"ROAD"}));
  EXPECT_EQ(racer.model->triggers, Strings({"ROAD"}));
  EXPECT_EQ(road->GetComponent<Listener>()->triggers, Strings({"Player"}));
  EXPECT_TRUE(racer.controller->collisions.empty());
}

TEST_F(ContactEventTest, TwoTriggersInARowGiveTwoEntersInOrder) {
  Racer racer = MakeRacer({0, 0, 0}, false);
  // The farther volume is created first, so the expected order can come from the racer's path but
  // not from the order of creation.
  Volume("PATHWAY", {0, 0, 12}, {4, 4, 4});
  Volume("ROAD", {0, 0, 5}, {4, 4, 2});
  racer.body->SetVelocity({0, 0, 15});
  Steps(100);
  EXPECT_EQ(racer.controller->triggers, Strings({"ROAD", "PATHWAY"}));
}

TEST_F(ContactEventTest, StayingInsideATriggerSendsNothingMoreAndReenteringSendsAgain) {
  Racer racer = MakeRacer({0, 0, 0}, false);
  GameObject* zone = Volume("FlyingZone", {0, 0, 0}, {10, 10, 10});
  // The racer starts inside the zone: an overlap that exists at the first step counts as an enter,
  // and the remaining steps must add none.
  Steps(200);
  EXPECT_EQ(racer.controller->triggers, Strings({"FlyingZone"}));
  EXPECT_EQ(zone->GetComponent<Listener>()->triggers, Strings({"Player"}));

  racer.body->MovePosition({0, 0, 50});
  // The world has to step while the two are apart. If both moves fell between the same two steps,
  // it would not see the racer leave and there would be no second enter.
  Steps(5);
  racer.body->MovePosition({0, 0, 1});
  Steps(5);
  EXPECT_EQ(racer.controller->triggers, Strings({"FlyingZone", "FlyingZone"}));
}

// A pair sends trigger events when at least one of the colliders is a trigger and at least one
// side has a body. The cases vary which side supplies which.
TEST_F(ContactEventTest, EveryPairWithABodyAndATriggerEntersOnce) {
  struct Case {
    std::string name;
    bool racerBoxIsTrigger;
    bool volumeIsTrigger;
    bool kinematic;
    bool volumeHasBody;
  };
  const Case cases[] = {
      {"body's solid box into a static trigger", false, true, false, false},
      {"body's trigger box into a static solid", true, false, false, false},
      {"kinematic body into a static trigger", false, true, true, false},
      {"body's solid box into a trigger on another body", false, true, false, true},
      {"body's trigger box into another body's trigger", true, true, false, true},
  };
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Racer racer = MakeRacer({0, 0, z}, false);
    racer.box->SetIsTrigger(c.racerBoxIsTrigger);
    racer.body->SetIsKinematic(c.kinematic);
    GameObject* volume = Volume("Obstacle", {0, 0, z + 3}, {2, 2, 1}, c.volumeIsTrigger);
    if (c.volumeHasBody) volume->AddComponent<Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < 40; ++i) {
      // The volume spans 2.5 to 3.5 past z, so the unit box overlaps it at offsets from 2.0 to
      // 4.0. The last offset is 0.15 * 39 = 5.85, well clear of it.
      racer.body->MovePosition({0, 0, z + 0.15f * i});  // through the volume and out again
      engine.Step(kDt);
    }
    EXPECT_EQ(racer.controller->triggers, Strings({"Obstacle"}));
    EXPECT_EQ(volume->GetComponent<Listener>()->triggers, Strings({"Player"}));
    EXPECT_TRUE(racer.controller->collisions.empty());
    // Earlier racers and volumes stay in the scene, so each case is set 20 m further on, out of
    // their reach.
    z += 20.0f;
  }
}

TEST_F(ContactEventTest, ABodysOwnCollidersNeverMeet) {
  Racer racer = MakeRacer({0, 0, 0}, false);
  GameObject* sensor = scene.CreateGameObject("sensor");
  sensor->GetTransform().SetParent(&racer.body->GetTransform(), false);
  // Large enough to enclose the model's box; an enter between the two would reach the controller
  // on the root.
  sensor->AddComponent<BoxCollider>(Vector3(3, 3, 3))->SetIsTrigger(true);
  GameObject* bumper = scene.CreateGameObject("bumper");
  bumper->GetTransform().SetParent(&racer.body->GetTransform(), false);
  // Solid and overlapping the model's solid box. If the two were allowed to meet, the solver would
  // try to push them apart.
  bumper->AddComponent<BoxCollider>(Vector3(0.5f, 0.5f, 2));
  racer.body->SetVelocity({0, 0, 3});
  Steps(30);
  EXPECT_TRUE(racer.controller->triggers.empty());
  EXPECT_TRUE(racer.controller->collisions.empty());
  // The speed is checked as well, since an impulse between the body's own boxes could change it
  // without any event being sent.
  EXPECT_NEAR(racer.body->Velocity().z, 3.0f, 1e-5f);
}

// All three volumes overlap at the origin, but none has a body, so no pair qualifies for an event.
TEST_F(ContactEventTest, TriggersAmongStaticCollidersStaySilent) {
  GameObject* zone = Volume("Altitude", {0, 0, 0}, {4, 4, 4});
  GameObject* wall = Volume("Wall", {0, 0, 0}, {1, 1, 1}, false);
  GameObject* other = Volume("Obstacle", {0, 0, 0}, {2, 2, 2});
  Steps(20);
  for (GameObject* go : {zone, wall, other}) EXPECT_TRUE(go->GetComponent<Listener>()->triggers.empty());
}

TEST_F(ContactEventTest, ABodyDroppedOnLandCollidesOnceAndRestsOnTop) {
  GameObject* ground = Ground();
  Racer racer = MakeRacer({0, 3, 0});
  // The 2.5 m fall takes about 0.7 s, some 36 steps. The rest are spent lying on the ground, where
  // no further enter may arrive.
  Steps(200);
  EXPECT_NEAR(racer.body->Position().y, 0.5f, 0.02f);

  ASSERT_EQ(racer.controller->collisions.size(), 1u);
  const SeenCollision& seen = racer.controller->collisions[0];
  EXPECT_EQ(seen.tag, "Land");
  EXPECT_FALSE(seen.otherHasBody);
  // The ground, still, seen from a body falling at several metres a second.
  EXPECT_GT(seen.relativeVelocity.y, 3.0f);
  ASSERT_FALSE(seen.contacts.empty());
  for (const ContactPoint& p : seen.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f);
    // Looser than the normal's tolerance, because the box can be slightly sunk in at the moment of
    // contact.
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    EXPECT_EQ(p.otherCollider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(p.thisCollider, racer.box);
  }
  // The model holds the collider but no body, and still hears of the collision once.
  EXPECT_EQ(racer.model->collisions.size(), 1u);

  const auto& groundSeen = ground->GetComponent<Listener>()->collisions;
  ASSERT_EQ(groundSeen.size(), 1u);
  EXPECT_EQ(groundSeen[0].tag, "Player");
  EXPECT_TRUE(groundSeen[0].otherHasBody);
  // The same impact with the sign turned: racer minus ground, about -7 m/s after a fall of 2.5 m.
  EXPECT_LT(groundSeen[0].relativeVelocity.y, -3.0f);
  EXPECT_NEAR(groundSeen[0].contacts.at(0).normal.y, -1.0f, 1e-4f);
}

TEST_F(ContactEventTest, AnEventWhoseOtherSideWasDestroyedByAHandlerIsDropped) {
  Racer racer = MakeRacer({0, 20, 0}, false);
  GameObject* first = Volume("Obstacle", {0, 0, 0}, {4, 4, 4});
  GameObject* second = Volume("EndLine", {0, 0, 0}, {4, 4, 4});
  // The handle turns false when the object is destroyed, whereas racer.body would merely dangle;
  // nothing may use that pointer after the steps.
  Handle<GameObject> racerObject(&racer.body->GetGameObject());
  first->GetComponent<Listener>()->onTrigger = [&](Collider& other) {
    // The collider sits on the child, so the handler goes through the attached body to reach the
    // root and destroy the whole racer.
    scene.DestroyImmediate(other.AttachedRigidbody() ? &other.AttachedRigidbody()->GetGameObject() : nullptr);
  };
  racer.body->MovePosition({0, 0, 0});  // into both volumes in one step
  Steps(3);
  EXPECT_FALSE(racerObject);
  EXPECT_EQ(first->GetComponent<Listener>()->triggers, Strings({"Player"}));
  // Both enters arise in the same step. This holds only if the first volume's event is delivered
  // before the second's, which then has to be dropped.
  EXPECT_TRUE(second->GetComponent<Listener>()->triggers.empty());
}

TEST_F(ContactEventTest, DisabledDeactivatedOrDestroyedCollidersLeaveTheWorld) {
  struct Case {
    std::string name;
    std::function<void(GameObject&)> remove;
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject& g) { g.GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"object deactivated", [](GameObject& g) { g.SetActive(false); }},
      {"collider destroyed", [&](GameObject& g) { scene.DestroyImmediate(g.GetComponent<BoxCollider>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* ground = Ground();
    Racer racer = MakeRacer({0, 1, 0});
    Steps(60);
    ASSERT_NEAR(racer.body->Position().y, 0.5f, 0.02f);
    // The racer is at rest on the ground by now, so losing its support must also set a resting
    // body moving again.
    c.remove(*ground);
    Steps(30);
    // 30 steps of free fall are about 1.8 m, which takes the centre from 0.5 to roughly -1.3.
    EXPECT_LT(racer.body->Position().y, -1.0f);
    scene.DestroyImmediate(&racer.body->GetGameObject());
    scene.DestroyImmediate(ground);
  }
}

TEST_F(ContactEventTest, ATriggerSwitchedOffAndOnIsEnteredAgain) {
  Racer racer = MakeRacer({0, 0, 0}, false);
  GameObject* zone = Volume("SNOW", {0, 0, 0}, {6, 6, 6});
  // Steps separate the changes, because an off and an on between the same two steps could leave
  // the world with nothing to notice.
  Steps(3);
  zone->SetActive(false);
  Steps(3);
  zone->SetActive(true);
  Steps(3);
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(3);
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(3);
  // One enter for the start, one after reactivating the object and one after enabling the
  // collider. They are read from the racer, which stays active throughout.
  EXPECT_EQ(racer.controller->triggers, Strings({"SNOW", "SNOW", "SNOW"}));
}

TEST_F(ContactEventTest, IgnoredPairsPassThroughEachOtherYetStillLand) {
  struct Case {
    std::string name;
    std::function<void(Racer&, Racer&)> setUp;
    bool passThrough;
  };
  const Case cases[] = {
      {"no rule: the upper racer lands on the lower", [](Racer&, Racer&) {}, false},
      {"racer layer ignores itself",
       [&](Racer& a, Racer& b) {
         a.box->SetLayer(8);
         b.box->SetLayer(8);
         physics.IgnoreLayerCollision(8, 8, true);
       },
       true},
      {"the two colliders ignore each other", [&](Racer& a, Racer& b) { physics.IgnoreCollision(*a.box, *b.box); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* ground = Ground();
    Racer lower = MakeRacer({0, 0.5f, 0}, true, "AI1");
    // Shifted by 0.2 m, the boxes still overlap by 0.8 m across x, so without a rule the upper
    // racer comes down on the lower.
    Racer upper = MakeRacer({0.2f, 3.0f, 0}, true, "AI2");
    c.setUp(lower, upper);
    Steps(150);
    EXPECT_NEAR(lower.body->Position().y, 0.5f, 0.02f);
    if (c.passThrough) {
      EXPECT_NEAR(upper.body->Position().y, 0.5f, 0.02f);
      EXPECT_EQ(upper.controller->collisions.size(), 1u);
      // EXPECT does not end the test, so at() is used: with no collision it throws instead of
      // reading past an empty vector.
      EXPECT_EQ(upper.controller->collisions.at(0).tag, "Land");
      // The lower racer starts exactly at its rest height, so the number of its enters is left
      // open and just the tags are checked.
      for (const SeenCollision& seen : lower.controller->collisions) EXPECT_EQ(seen.tag, "Land");
    } else {
      // Lower box on the ground with its top at 1.0, plus half a box.
      EXPECT_NEAR(upper.body->Position().y, 1.5f, 0.05f);
      ASSERT_FALSE(upper.controller->collisions.empty());
      EXPECT_EQ(upper.controller->collisions.at(0).tag, "AI1");
    }
    scene.DestroyImmediate(ground);
    scene.DestroyImmediate(&lower.body->GetGameObject());
    scene.DestroyImmediate(&upper.body->GetGameObject());
    // The layer rule belongs to the world and outlives the racers destroyed above, so it is undone
    // before the next case.
    physics.IgnoreLayerCollision(8, 8, false);
  }
}

TEST_F(ContactEventTest, IgnoredLayersStillMeetTriggersOfOtherLayers) {
  physics.IgnoreLayerCollision(8, 8, true);
  Racer a = MakeRacer({0, 0, 0}, false, "AI1");
  // Half a metre behind a, so the two boxes overlap from the start and would collide but for the
  // layer rule.
  Racer b = MakeRacer({0, 0, 0.5f}, false, "AI2");
  a.box->SetLayer(8);
  b.box->SetLayer(8);
  // Left on its own default layer: the rule for 8 against 8 must not keep either racer from
  // entering it.
  Volume("WATER", {0, 0, 5}, {4, 4, 1});
  a.body->SetVelocity({0, 0, 10});
  b.body->SetVelocity({0, 0, 10});
  Steps(100);
  EXPECT_EQ(a.controller->triggers, Strings({"WATER"}));
  EXPECT_EQ(b.controller->triggers, Strings({"WATER"}));
  EXPECT_TRUE(a.controller->collisions.empty());
}

TEST_F(ContactEventTest, KinematicBodiesEnterTriggersButDoNotCollideWithStaticOnes) {
  GameObject* ground = Ground();
  Racer racer = MakeRacer({0, 5, 0});
  racer.body->SetIsKinematic(true);
  Volume("OFFROAD", {0, 0, 0}, {4, 4, 4});
  Steps(2);
  racer.body->MovePosition({0, 0, 0});  // inside the ground's top and the trigger
  Steps(20);
  // Compared exactly: the box is half sunk into the ground, yet neither gravity nor the solver may
  // shift a kinematic body.
  EXPECT_EQ(racer.body->Position(), Vector3(0, 0, 0));
  EXPECT_EQ(racer.controller->triggers, Strings({"OFFROAD"}));
  EXPECT_TRUE(racer.controller->collisions.empty());
  EXPECT_TRUE(ground->GetComponent<Listener>()->collisions.empty());
}

TEST_F(ContactEventTest, CollidersLeftWithoutABodyBecomeStatic) {
  Ground();
  Racer lower = MakeRacer({0, 1, 0});
  Steps(60);
  // Destroys just the component. The child and its box remain, and lower.body dangles from here
  // on, which is why the position is read through the box.
  scene.DestroyImmediate(lower.body);
  Racer upper = MakeRacer({0, 4, 0}, true, "AI1");
  Steps(120);
  EXPECT_NEAR(lower.box->GetTransform().Position().y, 0.5f, 0.02f);
  // The upper racer rests on the leftover box, whose top is at 1.0.
  EXPECT_NEAR(upper.body->Position().y, 1.5f, 0.02f);
  ASSERT_EQ(upper.controller->collisions.size(), 1u);
  EXPECT_FALSE(upper.controller->collisions[0].otherHasBody);
}

TEST_F(ContactEventTest, ABoxGrowingWhileItRestsKeepsItsContact) {
  Ground();
  Racer racer = MakeRacer({0, 1, 0});
  Steps(60);
  ASSERT_EQ(racer.controller->collisions.size(), 1u);
  for (int i = 1; i <= 30; ++i) {
    // The box grows by 1 cm a step, so its underside moves 5 mm into the ground each time;
    // reshaping it must not count as leaving and entering.
    racer.box->GetTransform().SetLocalScale(Vector3(1.0f + 0.01f * i));
    engine.Step(kDt);
  }
  Steps(30);
  // The scale ends at 1.3, and half of that is 0.65.
  EXPECT_NEAR(racer.body->Position().y, 0.65f, 0.02f);
  EXPECT_EQ(racer.controller->collisions.size(), 1u);
}

TEST_F(ContactEventTest, MovingBodiesLandOnKinematicOnes) {
  Racer platform = MakeRacer({0, 0, 0}, true, "AI1");
  platform.box->GetTransform().SetLocalScale({6, 1, 6});
  platform.body->SetIsKinematic(true);
  Racer faller = MakeRacer({0, 3, 0});
  Steps(150);
  EXPECT_EQ(platform.body->Position(), Vector3(0, 0, 0));
  // The platform's box is stretched in x and z but still 1 high, so its top is at 0.5 and the
  // faller's centre rests at 1.0.
  EXPECT_NEAR(faller.body->Position().y, 1.0f, 0.02f);
  ASSERT_EQ(faller.controller->collisions.size(), 1u);
  EXPECT_EQ(faller.controller->collisions[0].tag, "AI1");
  EXPECT_TRUE(faller.controller->collisions[0].otherHasBody);
  ASSERT_EQ(platform.controller->collisions.size(), 1u);
  EXPECT_EQ(platform.controller->collisions[0].tag, "Player");
}

TEST_F(ContactEventTest, AStaticColliderFollowsItsTransform) {
  GameObject* ground = Ground();
  Racer racer = MakeRacer({0, 1, 0});
  Steps(60);
  ground->GetTransform().SetPosition({0, -3.5f, 0});  // top now at -3
  Steps(100);
  EXPECT_NEAR(racer.body->Position().y, -2.5f, 0.02f);
  // One enter for the first landing and one for the landing 3 m lower, as the contact was broken
  // in between.
  EXPECT_EQ(racer.controller->collisions.size(), 2u);
}

TEST_F(ContactEventTest, ATurnedTriggerIsEnteredOnlyWhereItReallyIs) {
  // A cube turned 45 degrees about z: a diamond across x and y, whose bounding box reaches
  // corners the cube itself does not.
  GameObject* zone = Volume("Altitude", {0, 0, 0}, {2, 2, 2});
  zone->GetTransform().SetEulerAngles({0, 0, 45});
  // The turned cube covers |x| + |y| up to about 1.41. This racer's sum is 2.4, outside, although
  // 1.2 on each axis lies within the bounding box; the other racer's sum is 1.0, inside.
  Racer corner = MakeRacer({1.2f, 1.2f, -3}, false, "Player");
  Racer middle = MakeRacer({0.5f, 0.5f, -3}, false, "AI1");
  for (Racer* r : {&corner, &middle}) {
    r->box->SetSize({0.1f, 0.1f, 0.1f});
    r->body->SetVelocity({0, 0, 3});
  }
  // Two seconds at 3 m/s carry both racers from z -3 to about 3, right past the cube's depth of -1
  // to 1.
  Steps(100);
  EXPECT_TRUE(corner.controller->triggers.empty());
  EXPECT_EQ(middle.controller->triggers, Strings({"Altitude"}));
  EXPECT_EQ(zone->GetComponent<Listener>()->triggers, Strings({"AI1"}));
}

}  // namespace
