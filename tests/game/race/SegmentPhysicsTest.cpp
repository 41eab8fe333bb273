/*
 * Drives simple force-driven racers over laid track segments and checks what each kind of segment
 * does to them: the terrain they are told of, who gets past, how high they climb and where they
 * land. A test lays a track, spawns one or more racers in separate lanes and steps the engine
 * until one passes a given z or the time runs out. The racers take part in the same simulation, so
 * each step made while waiting for one also moves the others. Forces and speed caps are applied in
 * the fixed update, while trigger and collision callbacks record what was touched and change the
 * state which the next fixed update reads. The expectations then read those records, so they
 * belong before the racers are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "race/ObstacleController.h"
#include "race/SegmentData.h"
#include "TrackScene.h"

using namespace Korvane;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;

// A stand-in racer with the race code's force rules: pushed forward below its cap, a helicopter's
// lift up to the last altitude marker + 11 m, the 40 N stair climb, obstacles broken on entry.
class ProbeRacer : public engine::Behaviour {
 public:
  float accel = 28.0f;
  // A terrain without an entry falls back to defaultCap: a Car on SNOW may do 20, on STAIR 3.
  std::map<std::string, float> caps;  // by terrain tag
  float defaultCap = 20.0f;
  float lift = 0.0f;
  bool climbs = false;
  bool destroys = false;
  // The flying craft: lift and the 50 m/s cap from a "FlyingZone" until the next "Land" contact.
  bool flies = false;
  // Set for any form that enters the zone, but it changes the forces only where flies is set as
  // well.
  bool jumpState = false;
  std::vector<float> landings;  // z of every new "Land" contact
  float jumpedAt = 0.0f;        // z where the flying zone was entered
  // Turns into a helicopter once stuck, as a racer whose morph completes against a wall does.
  bool helicopterWhenStuck = false;

  std::string terrain = "ROAD";
  std::vector<std::string> terrains;  // terrain tags entered, repeats folded
  std::vector<std::string> tags;      // every tag entered
  // Starts at 0, below the spawn height of 0.55, so until an "Altitude" trigger is entered a
  // lifting racer has its vertical speed zeroed instead of being pushed up.
  float ceiling = 0.0f;
  float maxY = -1000.0f;

 protected:
  void FixedUpdate() override {
    auto* body = GetComponent<engine::Rigidbody>();
    const Vector3 v = body->Velocity();
    // The counter stands behind the flag and runs only while the flag is set. The 50 updates of
    // grace keep a racer that is still starting from rest, with v.z near 0, from counting as
    // stuck. Clearing the flag makes the change happen once.
    if (helicopterWhenStuck && ++steps_ > 50 && v.z < 0.2f) {
      helicopterWhenStuck = false;
      accel = 16;
      defaultCap = 12;
      caps.clear();
      lift = 18;
    }
    const auto it = caps.find(terrain);
    // Flight goes before the terrain lookup, so the 50 holds whatever terrain is below; the end
    // iterator is tested before it is dereferenced.
    const float cap = flies && jumpState ? 50.0f : it == caps.end() ? defaultCap : it->second;
    if (flies && jumpState) body->AddForce({0, 8.0f, 0});
    // At or above the cap the speed is set, not braked: a Car entering STAIR at 20 drops to 3 in
    // one update. Sideways and vertical speed are kept.
    if (v.z < cap) body->AddForce({0, 0, accel});
    else body->SetVelocity({v.x, v.y, cap});
    if (lift > 0.0f) {
      // The velocity is read again because the cap above may just have rewritten z; using v here
      // would put the uncapped speed back.
      if (GetTransform().Position().y >= ceiling) body->SetVelocity({body->Velocity().x, 0.0f, body->Velocity().z});
      else body->AddForce({0, lift, 0});
    }
    if (climbs && terrain == "STAIR") body->AddForce({0, 40, 0});
    maxY = std::max(maxY, GetTransform().Position().y);
  }
  void OnTriggerEnter(engine::Collider& other) override {
    const std::string& tag = other.GetGameObject().Tag();
    tags.push_back(tag);
    // Tags that name no terrain, such as "Altitude" or "Obstacle", leave the current terrain and
    // its cap in force.
    if (SegmentData::TerrainOfTag(tag)) {
      terrain = tag;
      if (terrains.empty() || terrains.back() != tag) terrains.push_back(tag);
    }
    if (tag == "FlyingZone" && !jumpState) {
      jumpState = true;
      jumpedAt = GetTransform().Position().z;
    }
    // Recorded for every form, so a car that turns into a helicopter at a wall already has the
    // ceiling of the markers it crossed. A marker at height 8 gives 19.
    if (tag == "Altitude") ceiling = other.GetTransform().Position().y + 11.0f;
    // The distance is between the two objects' positions and is tested only at the moment of
    // entry; an obstacle entered from 10 m or more is not tried again while the racer stays
    // inside. The tagged object itself must carry the ObstacleController.
    if (tag == "Obstacle" && destroys &&
        glm::distance(GetTransform().Position(), other.GetTransform().Position()) < 10.0f)
      other.GetGameObject().GetComponent<ObstacleController>()->StartDestroy();
  }
  void OnCollisionEnter(engine::Collision& collision) override {
    if (collision.GetGameObject().Tag() != "Land") return;
    // The first touchdown after spawning is recorded too, so a reader has to pick out the landing
    // it means.
    landings.push_back(GetTransform().Position().z);
    // A flying craft falls back to its terrain cap here: the next fixed update cuts a speed of up
    // to 50 to 9.
    jumpState = false;
  }

 private:
  int steps_ = 0;
};

enum class Form { Car, Human, Helicopter, Destroyer, Boat, Flying };

struct SegmentPhysicsTest : ::testing::Test {
  tracktest::TrackScene track;

  // The segment under test with a plain segment before and after it (the track starts at z -50),
  // the previous track cleared away.
  void Lay(int32_t kind, int after = 1) {
    // The neighbours must have another terrain than the segment under test, since ProbeRacer folds
    // repeats: kind 0 between two more of kind 0 would be recorded as a single "ROAD".
    const bool roadLike = kind == 0 || kind == 6 || kind == 11 || (kind >= 16 && kind <= 18) || kind == 9 || kind == 10;
    const int32_t around = roadLike ? 4 : 0;
    // Set before the track is laid, so that the first plain segment takes up the 50 m before z 0
    // and the segment under test begins there.
    track.map->MapStartPoint->SetPosition({0, 0, -50});
    track.map->IsTuckSetting = false;
    std::vector<int32_t> order = {around, kind};
    order.insert(order.end(), static_cast<std::size_t>(after), around);
    track.Lay(order);
    track.engine.Step(kDt);
  }
  // A racer 40 m before the segment under test, in lane x.
  ProbeRacer* Spawn(Form form, float x = 0.0f) {
    engine::GameObject* racer = track.scene.CreateGameObject("Racer");
    racer->GetTransform().SetPosition({x, 0.55f, -40.0f});
    engine::GameObject* model = track.scene.CreateGameObject("Model");
    model->GetTransform().SetParent(&racer->GetTransform(), false);
    model->AddComponent<engine::BoxCollider>(Vector3(1.0f, 1.0f, 2.0f));
    auto* body = racer->AddComponent<engine::Rigidbody>();
    // With x frozen a racer stays in its lane whatever it hits, so racers at x -4, 0 and 4 can run
    // at once without drifting into each other.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionX);
    auto* probe = racer->AddComponent<ProbeRacer>();
    // Only what differs from ProbeRacer's defaults is set; the Car, for example, keeps the default
    // cap of 20.
    switch (form) {
      case Form::Car: probe->accel = 28; probe->caps = {{"STAIR", 3.0f}, {"WATER", 3.0f}}; break;
      case Form::Human: probe->accel = 20; probe->defaultCap = 9; probe->caps = {{"STAIR", 22.0f}}; probe->climbs = true; break;
      case Form::Helicopter: probe->accel = 16; probe->defaultCap = 12; probe->lift = 18; break;
      case Form::Destroyer: probe->accel = 14; probe->defaultCap = 16; probe->destroys = true; break;
      case Form::Flying: probe->accel = 30; probe->defaultCap = 9; probe->flies = true; break;
      case Form::Boat: probe->accel = 14; probe->defaultCap = 4; probe->caps = {{"WATER", 26.0f}, {"STAIR", 2.0f}}; break;
    }
    return probe;
  }
  // Steps until the racer is past z (true) or the time is up (false).
  bool RunPast(ProbeRacer* racer, float z, float seconds) {
    // The limit is simulated time, not clock time: 20 s are 1000 steps. The position is checked
    // after a step, so at least one step is made even for a racer already past z.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      track.engine.Step(kDt);
      if (racer->GetTransform().Position().z > z) return true;
    }
    return false;
  }
  float Z(ProbeRacer* racer) const { return racer->GetTransform().Position().z; }
};

TEST_F(SegmentPhysicsTest, EachSegmentTellsItsTerrainToARacerCrossingIt) {
  struct Case {
    int32_t kind;
    Form form;
    std::vector<std::string> terrains;
  };
  const std::vector<std::string> road = {"PATHWAY", "ROAD", "PATHWAY"};
  const Case cases[] = {
      {0, Form::Car, road},
      {1, Form::Car, {"ROAD", "OFFROAD", "ROAD"}},
      {2, Form::Car, {"ROAD", "SNOW", "ROAD"}},
      {3, Form::Boat, {"ROAD", "WATER", "ROAD"}},
      {4, Form::Car, {"ROAD", "PATHWAY", "ROAD"}},
      {5, Form::Car, {"ROAD", "PATHWAY", "ROAD"}},
      {6, Form::Car, road},
      {7, Form::Human, {"ROAD", "STAIR", "ROAD"}},
      {8, Form::Human, {"ROAD", "STAIR", "ROAD"}},
      {9, Form::Helicopter, road},
      {10, Form::Helicopter, road},
      {11, Form::Car, road},
      {12, Form::Car, {"ROAD", "PATHWAY", "ROAD"}},
      {14, Form::Destroyer, {"ROAD", "PATHWAY", "ROAD"}},
      {17, Form::Destroyer, road},
      {20, Form::Destroyer, {"ROAD", "SNOW", "ROAD"}},
      {23, Form::Destroyer, {"ROAD", "OFFROAD", "ROAD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SegmentData::SegmentKindName(c.kind)));
    Lay(c.kind);
    ProbeRacer* racer = Spawn(c.form);
    // 93 m from the spawn point, far enough into the following segment to record its terrain. The
    // Boat needs about 10 s for the first 40 m at its cap of 4, so it depends on the WATER cap of
    // 26 for the rest.
    EXPECT_TRUE(RunPast(racer, 53.0f, 20.0f)) << "stopped at z " << Z(racer);
    EXPECT_EQ(racer->terrains, c.terrains);
    track.scene.Destroy(&racer->GetGameObject());
  }
}

TEST_F(SegmentPhysicsTest, OnlyTheHelicopterGetsOverAWall) {
  struct Case {
    int32_t wall;
    float ceiling;  // the last marker's height + 11 m
  };
  // WALL_UP's second marker stands on its high section (8 m up); WALL_DOWN's only one on its entry.
  for (const Case& c : {Case{9, 19.0f}, Case{10, 11.0f}}) {
    const int32_t wall = c.wall;
    SCOPED_TRACE(std::string(SegmentData::SegmentKindName(wall)));
    Lay(wall);
    ProbeRacer* car = Spawn(Form::Car);
    ProbeRacer* helicopter = Spawn(Form::Helicopter, 4.0f);
    ProbeRacer* late = Spawn(Form::Car, -4.0f);
    // Starts as an ordinary car in its own lane and changes form only once the wall has stopped
    // it.
    late->helicopterWhenStuck = true;
    EXPECT_TRUE(RunPast(helicopter, 60.0f, 15.0f)) << "helicopter stopped at z " << Z(helicopter);
    EXPECT_TRUE(RunPast(late, 60.0f, 15.0f)) << "a helicopter pressed against the leaning face slides up it; stopped at z "
                                             << Z(late) << " y " << late->GetTransform().Position().y;
    // Checked after both helicopter runs, so the car has had all of that time to get over.
    EXPECT_LT(Z(car), 28.0f) << "the car stays at the wall's foot";
    EXPECT_NE(std::find(car->tags.begin(), car->tags.end(), "Obstacle_DontDestroy"), car->tags.end()) << "warned first";
    EXPECT_FLOAT_EQ(helicopter->ceiling, c.ceiling) << "the markers stand on the ground they mark";
    for (ProbeRacer* racer : {car, helicopter, late}) track.scene.Destroy(&racer->GetGameObject());
  }
}

TEST_F(SegmentPhysicsTest, StairsAreTheHumansAndHoldItUnderTheRoof) {
  struct Case {
    int32_t kind;
    float roof;  // underside of the roof above the climbing human
  };
  for (const Case& c : {Case{7, 8.0f}, Case{8, 3.0f}}) {
    SCOPED_TRACE(std::string(SegmentData::SegmentKindName(c.kind)));
    Lay(c.kind);
    ProbeRacer* human = Spawn(Form::Human);
    ProbeRacer* car = Spawn(Form::Car, -4.0f);
    ProbeRacer* boat = Spawn(Form::Boat, 4.0f);
    EXPECT_TRUE(RunPast(human, 50.0f, 12.0f)) << "human stopped at z " << Z(human);
    // maxY follows the racer's position, not the top of its box. Together with the next check it
    // must peak within the last metre under the roof: between 7 and 8 for kind 7, between 2 and 3
    // for kind 8.
    EXPECT_LT(human->maxY, c.roof) << "the climb stops at the roof";
    EXPECT_GT(human->maxY, c.roof - 1.0f) << "and it does climb";
    EXPECT_TRUE(RunPast(car, 24.0f, 20.0f)) << "wheels get over the stairs at their stair cap; stopped at z " << Z(car);
    // At its caps the boat needs about 10 s to the stairs and 12 s for 24 m at 2 m/s, 22 s in all;
    // the steps spent on the human and the car count towards it.
    EXPECT_TRUE(RunPast(boat, 24.0f, 25.0f)) << "so does the slowest form; stopped at z " << Z(boat);
    for (ProbeRacer* racer : {human, car, boat}) track.scene.Destroy(&racer->GetGameObject());
  }
}

TEST_F(SegmentPhysicsTest, ObstaclesStopEveryoneButTheDestroyerAndTheHelicopter) {
  Lay(16);
  ProbeRacer* car = Spawn(Form::Car, 0.0f);
  ProbeRacer* destroyer = Spawn(Form::Destroyer, -4.0f);
  ProbeRacer* helicopter = Spawn(Form::Helicopter, 4.0f);
  EXPECT_TRUE(RunPast(destroyer, 60.0f, 10.0f)) << "destroyer stopped at z " << Z(destroyer);
  EXPECT_EQ(track.scene.FindGameObjectsWithTag("Obstacle").size(), 2u) << "only the destroyer's lane is cleared";
  EXPECT_TRUE(RunPast(helicopter, 60.0f, 15.0f)) << "helicopter stopped at z " << Z(helicopter);
  // Has to come before the flag is set below, which lets the same car climb over.
  EXPECT_LT(Z(car), 25.0f) << "the car stays in front of its lane's crates";
  car->helicopterWhenStuck = true;
  EXPECT_TRUE(RunPast(car, 60.0f, 15.0f)) << "a helicopter pressed against an obstacle climbs it; stopped at z " << Z(car);
}

TEST_F(SegmentPhysicsTest, JumpRoadSendsACarAcrossThePitAndASlowFormThroughIt) {
  Lay(6);
  ProbeRacer* car = Spawn(Form::Car);
  ProbeRacer* boat = Spawn(Form::Boat, 4.0f);
  EXPECT_TRUE(RunPast(car, 60.0f, 10.0f));
  EXPECT_NE(std::find(car->tags.begin(), car->tags.end(), "FlyingZone"), car->tags.end());
  EXPECT_TRUE(RunPast(boat, 60.0f, 30.0f)) << "a slow form climbs out of the pit; stopped at z " << Z(boat);
  EXPECT_LT(boat->GetTransform().Position().y, 3.0f);
}

TEST_F(SegmentPhysicsTest, TheFlyingCraftTakesOffAtTheLipAndGlidesFarBeyondThePit) {
  // Six plain segments follow instead of one, to give ground to a glide that may end as far out as
  // z 300.
  Lay(6, 6);
  ProbeRacer* craft = Spawn(Form::Flying);
  // The bound of 30 leaves out touchdowns on the road before the pit, which would otherwise end
  // the loop early.
  const auto landedPastThePit = [&] { return !craft->landings.empty() && craft->landings.back() > 30.0f; };
  for (int i = 0; i < 1000 && !landedPastThePit(); ++i) track.engine.Step(kDt);
  EXPECT_GT(craft->jumpedAt, 25.0f);
  EXPECT_LT(craft->jumpedAt, 30.0f) << "the zone is entered on the ramp";
  // Takes the first contact beyond the zone's entry, not the last: a touch at z 40 followed by one
  // at 150 would yield 40 and fail the check for 100.
  const auto landing = std::find_if(craft->landings.begin(), craft->landings.end(), [&](float z) { return z > craft->jumpedAt; });
  // Fatal, because the lines below dereference the iterator.
  ASSERT_NE(landing, craft->landings.end()) << ::testing::PrintToString(craft->landings) << " y " << craft->GetTransform().Position().y;
  EXPECT_GT(*landing, 100.0f) << "no ground is touched between the zone and a landing two segments on";
  EXPECT_LT(*landing, 300.0f);
}

}  // namespace
