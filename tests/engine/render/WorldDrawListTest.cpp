/*
 * Builds small scenes and checks what WorldDrawList gathers from them on Update: still boxes,
 * moving boxes, shadows, the eye position and the ground query. Still looks are kept between
 * updates in a list with a version number, and what the camera sees of them is given as ranges
 * into that list, per surface. Moving things are read from a separate list. The fixture holds one
 * engine, one camera and one list, and since the list remembers earlier updates, several tests
 * depend on the order of moves, clock changes and Update calls.
 */
#include "engine/render/WorldDrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BoxLook.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::BoxLook;
using engine::BoxSurface;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::WorldDrawList;

class WorldDrawListTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the scene exists and the camera pointer
  // replaces the null it starts with.
  WorldDrawListTest() {
    camera = engine.GetScene().CreateGameObject("Camera")->AddComponent<engine::Camera>();
    // At the start, a little up, looking along +z.
    camera->GetTransform().SetPosition({0, 2, -10});
  }

  // Returns the look rather than the object; tests reach the object through it to move, hide or
  // destroy it.
  BoxLook* Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1.0f),
               BoxSurface surface = BoxSurface::Plain) {
    GameObject* object = engine.GetScene().CreateGameObject(name);
    object->GetTransform().SetPosition(position);
    auto* look = object->AddComponent<BoxLook>();
    look->Size = size;
    look->Surface = surface;
    return look;
  }

  bool Update() { return list.Update(engine, 1.0f); }

  // The visible part of the still list may come as several ranges, so their counts are summed.
  std::size_t VisibleCount(BoxSurface surface) const {
    std::size_t n = 0;
    for (const engine::InstanceRange& r : list.VisibleStatic(surface)) n += r.count;
    return n;
  }

  // Puts the engine's clock at a fixed step and a fraction of the next.
  void ClockAt(long long steps, float alpha) {
    // Writes the clock's fields directly and runs no step, so nothing in the scene moves by
    // itself. The accumulator is in seconds: an alpha of 0.5 is half of one fixed step.
    engine.GetClock().fixedStepCount = steps;
    engine.GetClock().fixedAccumulator = alpha * engine::Time::kFixedDeltaTime;
  }

  // The member has the same name as the namespace. Names such as engine::Camera still work inside
  // the class because lookup before "::" ignores variables.
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  WorldDrawList list;
};

TEST_F(WorldDrawListTest, StillLooksAreBuiltOnceAndKeptUntilOneChanges) {
  Box("A", {0, 0, 0});
  BoxLook* b = Box("B", {0, 0, 10});
  BoxLook* c = Box("C", {0, 0, 20});
  ASSERT_TRUE(Update());
  EXPECT_EQ(list.StaticBoxes().size(), 3u);
  const auto version = list.StaticVersion();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Update());
  EXPECT_EQ(list.StaticVersion(), version) << "nothing changed: nothing to upload again";
  // The first build counts as a rebuild, so 1 means the five further updates added none.
  EXPECT_EQ(list.GetStats().staticRebuilds, 1u);

  // A look that moves leaves the still list for good and is drawn from the moving one.
  b->GetTransform().SetPosition({0, 0, 12});
  ASSERT_TRUE(Update());
  EXPECT_NE(list.StaticVersion(), version);
  EXPECT_EQ(list.StaticBoxes().size(), 2u);
  ASSERT_EQ(list.MovingBoxes().size(), 1u);
  // Column 3 of the matrix is its translation, so this is the box's world position along z.
  EXPECT_FLOAT_EQ(list.MovingBoxes()[0].model[3].z, 12.0f);
  const auto afterMove = list.StaticVersion();
  b->GetTransform().SetPosition({0, 0, 14});
  ASSERT_TRUE(Update());
  EXPECT_EQ(list.StaticVersion(), afterMove) << "it moves again: the still list is not touched";

  // Hidden, then shown again; destroyed.
  c->GetGameObject().SetActive(false);
  ASSERT_TRUE(Update());
  // B has already left for the moving list and C is hidden, so only A remains here.
  EXPECT_EQ(list.StaticBoxes().size(), 1u);
  c->GetGameObject().SetActive(true);
  ASSERT_TRUE(Update());
  EXPECT_EQ(list.StaticBoxes().size(), 2u);
  engine.GetScene().DestroyImmediate(&c->GetGameObject());
  ASSERT_TRUE(Update());
  EXPECT_EQ(list.StaticBoxes().size(), 1u);
  EXPECT_EQ(list.MovingBoxes().size(), 1u) << "the moving look is still known as moving after the lists were rebuilt";
}

TEST_F(WorldDrawListTest, LeavesOutWhatTheCameraCannotSee) {
  // The camera stands at z = -10, so a box at z = 20 is 30 units ahead of it, and the fog case
  // lies 20 beyond the fog's end.
  struct Case {
    std::string name;
    Vector3 position;
    bool seen;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 20}, true},
      {"ahead, past the fog's end", {0, 0, -10 + WorldDrawList::kFogEnd + 20}, false},
      {"behind the camera", {0, 0, -30}, false},
      {"far to the side", {200, 0, 20}, false},
      {"just inside the edge of the view", {15, 0, 20}, true},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that the box counts as still from its first update. The box is
    // destroyed at the end of the round, or the next case would count it too.
    WorldDrawList fresh;
    BoxLook* look = Box(c.name, c.position, Vector3(2.0f));
    ASSERT_TRUE(fresh.Update(engine, 1.0f));
    std::size_t seen = 0;
    for (const engine::InstanceRange& r : fresh.VisibleStatic(BoxSurface::Plain)) seen += r.count;
    EXPECT_EQ(seen, c.seen ? 1u : 0u) << c.name;
    EXPECT_EQ(fresh.StaticBoxes().size(), 1u) << c.name << ": kept for later frames, seen or not";
    engine.GetScene().DestroyImmediate(&look->GetGameObject());
  }
}

TEST_F(WorldDrawListTest, SurfacesAreListedApartNearestFirst) {
  // The far box is added before the near one, so the order found below cannot come from the order
  // of creation.
  Box("Road far", {0, 0, 40});
  Box("Water", {0, 0, 30}, Vector3(12, 1, 50), BoxSurface::Water);
  Box("Road near", {0, 0, 5});
  Box("Start", {0, 0, 0}, Vector3(12, 0.02f, 2), BoxSurface::Checker);
  ASSERT_TRUE(Update());
  EXPECT_EQ(VisibleCount(BoxSurface::Plain), 2u);
  EXPECT_EQ(VisibleCount(BoxSurface::Water), 1u);
  EXPECT_EQ(VisibleCount(BoxSurface::Checker), 1u);
  const engine::InstanceRange plain = list.VisibleStatic(BoxSurface::Plain).front();
  // A range gives positions in StaticBoxes, not boxes, so first has to be looked up there. The far
  // box is expected right after the near one.
  EXPECT_FLOAT_EQ(list.StaticBoxes()[plain.first].model[3].z, 5.0f) << "nearest the start first";
  EXPECT_FLOAT_EQ(list.StaticBoxes()[plain.first + 1].model[3].z, 40.0f);
}

TEST_F(WorldDrawListTest, WithoutAnActiveCameraThereIsNothingToDraw) {
  Box("A", {0, 0, 0});
  camera->GetGameObject().SetActive(false);
  // False tells the caller that there is no view to draw from; the lists can still be read and
  // must be empty.
  EXPECT_FALSE(Update());
  EXPECT_TRUE(list.MovingBoxes().empty());
  EXPECT_TRUE(list.VisibleStatic(BoxSurface::Plain).empty());
}

// A body and what hangs under it are drawn between the poses of the last two fixed steps.
TEST_F(WorldDrawListTest, LooksUnderABodyAreDrawnBetweenFixedSteps) {
  GameObject* racer = engine.GetScene().CreateGameObject("Racer");
  // Kinematic, so the body stays where the test puts it.
  racer->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  GameObject* part = engine.GetScene().CreateGameObject("Part");
  // With false the local position is kept instead of the world position, so the part then hangs 1
  // unit above the racer wherever that goes.
  part->GetTransform().SetParent(&racer->GetTransform(), false);
  part->GetTransform().SetLocalPosition({0, 1, 0});
  part->AddComponent<BoxLook>();

  ClockAt(1, 0.0f);
  racer->GetTransform().SetPosition({0, 0, 10});
  ASSERT_TRUE(Update());
  EXPECT_TRUE(list.StaticBoxes().empty()) << "a body's looks are never in the still list";
  ClockAt(2, 0.0f);
  racer->GetTransform().SetPosition({0, 0, 11});
  ASSERT_TRUE(Update());
  ASSERT_EQ(list.MovingBoxes().size(), 1u);
  // The racer is already at 11, but alpha 0 draws the pose of the step before, 10. Half a step
  // later, with no new step run, it is drawn at 10.5.
  EXPECT_NEAR(list.MovingBoxes()[0].model[3].z, 10.0f, 1e-4f);
  ClockAt(2, 0.5f);
  ASSERT_TRUE(Update());
  EXPECT_NEAR(list.MovingBoxes()[0].model[3].z, 10.5f, 1e-4f);
  EXPECT_NEAR(list.MovingBoxes()[0].model[3].y, 1.0f, 1e-4f) << "the part keeps its place on the body";
}

TEST_F(WorldDrawListTest, TheCameraIsDrawnFromBetweenItsFixedStepPoses) {
  ClockAt(1, 0.0f);
  camera->GetTransform().SetPosition({0, 2, 0});
  ASSERT_TRUE(Update());
  ClockAt(2, 0.25f);
  camera->GetTransform().SetPosition({0, 2, 1});
  ASSERT_TRUE(Update());
  // A quarter of the way from z = 0 at step 1 to z = 1 at step 2. The move must show in the list's
  // eye only, as the next check makes sure.
  EXPECT_NEAR(list.Eye().z, 0.25f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->GetTransform().Position().z, 1.0f) << "the scene's camera is not moved";
}

TEST_F(WorldDrawListTest, FindsTheGroundBelowAPoint) {
  // The top faces are what count: this one is at -0.5 + 0.5 = 0 and reaches from z = -25 to 25,
  // while the roof's underside is at 19.5 and its top at 20.5.
  Box("Flat", {0, -0.5f, 0}, Vector3(12, 1, 50));
  BoxLook* ramp = Box("Ramp", {0, 0, 40}, Vector3(12, 1, 10));
  ramp->GetTransform().SetEulerAngles({-10, 0, 0});
  Box("Roof", {0, 20, 0}, Vector3(12, 1, 10));
  ASSERT_TRUE(Update());
  // groundY and level are read only when found is true; in the other rows they are fillers.
  struct Case {
    std::string name;
    Vector3 from;
    bool found;
    float groundY;
    bool level;
  };
  const Case cases[] = {
      {"on the flat, from above", {2, 3, 5}, true, 0.0f, true},
      {"under the roof: the roof's underside is not ground", {2, 10, 0}, true, 0.0f, true},
      {"beside the track", {30, 3, 5}, false, 0.0f, true},
      {"too far above", {2, 100, 5}, false, 0.0f, true},
      {"on the ramp's middle", {0, 5, 40}, true, 0.5f, false},
  };
  for (const Case& c : cases) {
    Vector3 point, normal;
    // The search reaches 40 down. From a height of 100 it ends at 60, still above the roof, so
    // nothing is found. The outputs are not looked at in that case.
    ASSERT_EQ(list.GroundBelow(c.from, 40.0f, point, normal), c.found) << c.name;
    if (!c.found) continue;
    // Straight above the centre of the tilted ramp the surface is at 0.5 / cos(10°), about 0.508,
    // which the tolerance of 0.05 covers.
    EXPECT_NEAR(point.y, c.groundY, 0.05f) << c.name;
    EXPECT_NEAR(point.x, c.from.x, 1e-4f) << c.name;
    if (c.level) EXPECT_NEAR(normal.y, 1.0f, 1e-4f) << c.name;
    else EXPECT_NEAR(std::abs(normal.z), std::sin(glm::radians(10.0f)), 1e-3f) << c.name << ": tilted as the ramp is";
  }
}

TEST_F(WorldDrawListTest, ModelsCastAShadowOnTheGroundThatFadesWithHeight) {
  Box("Ground", {0, -0.5f, 20}, Vector3(12, 1, 50));
  auto* model = engine.GetScene().CreateGameObject("Racer")->AddComponent<engine::BoxMesh>();
  // One box, twice as long along z as it is wide; the shadow's proportions are checked against
  // this.
  model->Boxes = {{.size = Vector3(1, 0.5f, 2)}};
  model->GetTransform().SetPosition({0, 0.5f, 10});
  ASSERT_TRUE(Update());
  ASSERT_EQ(list.Shadows().size(), 1u);
  // Taken as a copy, because the values must outlast the next Update, which fills the shadow list
  // anew.
  const engine::ShadowInstance low = list.Shadows()[0];
  EXPECT_NEAR(low.center.y, 0.0f, 0.05f);
  EXPECT_NEAR(low.center.z, 10.0f, 1e-3f);
  EXPECT_GT(glm::length(low.halfLength), glm::length(low.halfWidth)) << "longer than wide, as the model is";

  model->GetTransform().SetPosition({0, 8, 10});
  ASSERT_TRUE(Update());
  ASSERT_EQ(list.Shadows().size(), 1u);
  EXPECT_NEAR(list.Shadows()[0].center.y, 0.0f, 0.05f) << "it stays on the ground";
  EXPECT_LT(list.Shadows()[0].opacity, low.opacity);
  // Higher up, the shadow spreads as well as fades, so its half width must grow while its opacity
  // falls.
  EXPECT_GT(glm::length(list.Shadows()[0].halfWidth), glm::length(low.halfWidth));

  model->CastsShadow = false;
  ASSERT_TRUE(Update());
  EXPECT_TRUE(list.Shadows().empty());
  EXPECT_EQ(list.MovingBoxes().size(), 1u) << "the model itself is still drawn";
}

TEST_F(WorldDrawListTest, ParticlesOfTheWorldAreDrawnThoseOfTheUiAreNot) {
  // Makes exactly five particles: the burst gives them and the emission rate of 0 adds none. The
  // settings are made before Play, and the short Simulate brings the burst out without running the
  // engine.
  const auto burst = [&](GameObject* object) {
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->settings.burstCount = 5;
    system->settings.emissionRate = 0.0f;
    system->settings.startSpeed = 0.0f;
    system->settings.startSize = 0.5f;
    system->Play(false);
    system->Simulate(0.01f);
    return system;
  };
  GameObject* world = engine.GetScene().CreateGameObject("Puff");
  world->GetTransform().SetPosition({0, 1, 10});
  const engine::ParticleSystem* puff = burst(world);
  GameObject* canvas = engine.GetScene().CreateGameObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* sparkle = engine.GetScene().CreateGameObject("Sparkle");
  // Hanging under an object with a Canvas is what makes this system part of the UI; it is
  // otherwise set up like the one in the world.
  sparkle->GetTransform().SetParent(&canvas->GetTransform(), false);
  burst(sparkle);
  ASSERT_EQ(puff->ParticleCount(), 5u);
  ASSERT_TRUE(Update());
  // Ten particles are alive in the scene, but only the five outside the canvas may be listed.
  EXPECT_EQ(list.MovingBoxes().size(), 5u);
  // Particles need not start exactly at the emitter, so up to about one unit either way of z = 10
  // is accepted.
  for (const engine::BoxInstance& box : list.MovingBoxes()) EXPECT_NEAR(box.model[3].z, 10.0f, 1.01f);
}

}  // namespace
