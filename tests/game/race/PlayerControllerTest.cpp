/*
 * Drives the player's racer through forms, terrains, jumps, obstacles and race endings, and reads
 * the result from its fields, its body and the managers around it. The fixture's constructor
 * builds the scene, runs one step and calls OnPlayerInit, so tests begin as the human on the start
 * point. Race starts the driving, Become switches form at once, and ChangeTransform morphs over
 * about 0.4 s. Enter and Touch deliver trigger and collision events by hand, while Steps lets time
 * and physics run. Two derived fixtures add obstacles and a sound manager to the same scene.
 */
#include "race/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundManager.h"
#include "data/TableManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentBackend.h"
#include "engine/core/Engine.h"
#include "game/race/RacerTables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/ObstacleController.h"
#include "ui/UIManager.h"

using namespace Korvane;
using engine::GameObject;
using engine::RigidbodyConstraints;
using engine::Vector3;
using NuvixLab::FieldNamingPolicy;
using NuvixLab::ParseType;

namespace {

using racertest::kBooster;
using racertest::kConfig;
using racertest::kCoolTime;
using racertest::kForms;
using racertest::kTerrain;
using racertest::Make;
const std::string kPlayerWaves = std::string(racertest::kWaveHeader) + "1\t1\t1\t2\t6\t0.2\t0.2\t0.5\t0.3\t0.3\t1\t0\n";


using racertest::kBike;
using racertest::kCar;
using racertest::kDestroyer;
using racertest::kFlying;
using racertest::kHelicopter;
using racertest::kHuman;

// The player's racer with its nine models, the managers it talks to (their own frame work
// switched off: only their fields and the calls the racer makes matter here), a ground box and
// the start and result points. The racer floats without gravity unless a test wants the ground.
struct PlayerControllerTest : ::testing::Test {
  // The pointers below refer to objects in this engine's scene and are not owned by the fixture. A
  // fixed seed keeps random draws repeatable.
  engine::Engine engine{{.seed = 1}};
  TableManager* tables = nullptr;
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  MapManager* map = nullptr;
  CameraManager* cameraRig = nullptr;
  PlayerController* player = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* box = nullptr;
  engine::Transform* center = nullptr;
  std::vector<GameObject*> models;
  engine::Slider* playerBar = nullptr;
  GameObject* blockPanel = nullptr;
  engine::ParticleSystem* booster = nullptr;
  engine::Animator* animator = nullptr;
  // Two separate controller objects let a test tell by pointer which one the animator holds. Both
  // start with Dance off, so finding it on proves that the racer set it.
  engine::AnimatorControllerPtr title = Controller("Title");
  engine::AnimatorControllerPtr inGame = Controller("InGame");

  static engine::AnimatorControllerPtr Controller(const char* name) {
    return std::make_shared<engine::RuntimeAnimatorController>(
        name, std::vector<engine::AnimatorBoolParameter>{{"Dance", false}}, std::vector<engine::AnimatorState>{});
  }

  // The scene is built in the constructor, not in SetUp, so that a derived fixture's constructor
  // already finds it complete.
  PlayerControllerTest() {
    engine.GetScene().Load([&](engine::Scene& scene) {
      tables = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
      tables->Map_Event_TypeAsset = Make<Table_Map_Event_TypeAsset>(kTerrain, ParseType::TAB_DELIMITED);
      tables->TransformAsset = Make<Table_TransformAsset>(kForms, ParseType::TAB_DELIMITED);
      tables->ConfigDataAsset = Make<Table_Config_DataAsset>(kConfig, ParseType::JSON);
      tables->Map_WaveAsset = Make<Table_Map_WaveAsset>(kPlayerWaves, ParseType::TAB_DELIMITED);
      tables->Ability_Booster_Asset = Make<Table_Ability_BoosterAsset>(kBooster, ParseType::JSON);
      tables->Ability_CoolTime_Asset = Make<Table_Ability_CoolTimeAsset>(kCoolTime, ParseType::JSON);
      game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
      ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
      map = scene.CreateGameObject("MapManager")->AddComponent<MapManager>();
      cameraRig = scene.CreateGameObject("CameraManager")->AddComponent<CameraManager>();

      GameObject* ground = scene.CreateGameObject("Ground");
      ground->SetTag("Land");
      // The box is 1 high and centred at -0.5, so its top is at height 0 and the racer's unit box
      // rests on it at 0.5. It reaches from z -50 to 950, far enough for the runs here.
      ground->GetTransform().SetPosition({0, -0.5f, 450});
      ground->AddComponent<engine::BoxCollider>(Vector3(10, 1, 1000));

      GameObject* racer = scene.CreateGameObject("Player");
      body = racer->AddComponent<engine::Rigidbody>();
      box = racer->AddComponent<engine::BoxCollider>(Vector3(1));
      GameObject* pivot = scene.CreateGameObject("Center");
      // The models hang under this pivot, not directly under the racer, so a morph can turn the
      // model without turning the physics body.
      pivot->GetTransform().SetParent(&racer->GetTransform(), false);
      center = &pivot->GetTransform();
      player = racer->AddComponent<PlayerController>();
      for (int i = 0; i < 9; ++i) {
        GameObject* model = scene.CreateGameObject("Model" + std::to_string(i));
        model->GetTransform().SetParent(center, false);
        // Each model gets its own scale, 1.0 up to 1.8, so a scale restored from the wrong index
        // would be noticed.
        model->GetTransform().SetLocalScale(Vector3(1.0f + 0.1f * static_cast<float>(i)));
        models.push_back(model);
        player->Objects.emplace_back(model);
      }
      animator = models[0]->AddComponent<engine::Animator>();
      booster = racer->AddComponent<engine::ParticleSystem>();

      GameObject* start = scene.CreateGameObject("GameStartPoint");
      start->GetTransform().SetPosition({0, 0.5f, 0});
      GameObject* result = scene.CreateGameObject("PlayerResultPoint");
      result->GetTransform().SetPosition({0, 0.5f, 300});
      player->PlayerRigid = body;
      player->CenterTrf = center;
      player->GameStartPoint = &start->GetTransform();
      player->PlayerResultPoint = &result->GetTransform();
      player->HumanAnimator = animator;
      player->TitleAnimator = title;
      player->InGameAnimator = inGame;
      player->BoosterEffect = booster;
      game->PlayerScript = player;

      GameObject* startLine = scene.CreateGameObject("StartLine");
      startLine->GetTransform().SetPosition({0, 0, 0});
      map->StartLine = &startLine->GetTransform();
      // With the start line at z 0 and a length of 100, the rank bar should read z / 100.
      map->TotalDistance = 100.0f;

      playerBar = scene.CreateGameObject("PlayerRankSlider")->AddComponent<engine::Slider>();
      ui->PlayerRankSlider = playerBar;
      ui->AI1_RankSlider = scene.CreateGameObject("AI1_RankSlider")->AddComponent<engine::Slider>();
      ui->AI2_RankSlider = scene.CreateGameObject("AI2_RankSlider")->AddComponent<engine::Slider>();
      blockPanel = scene.CreateGameObject("BlockPanel");
      blockPanel->SetActive(false);
      ui->BlockPanel = blockPanel;

      cameraRig->MainCamera = scene.CreateGameObject("Main Camera")->AddComponent<engine::Camera>();
      cameraRig->Target = &racer->GetTransform();
      GameObject* resultPose = scene.CreateGameObject("Result_Point");
      resultPose->GetTransform().SetPosition({5, 5, 300});
      cameraRig->Result_Point = &resultPose->GetTransform();
    });
    game->SetEnabled(false);
    ui->SetEnabled(false);
    // Without gravity a vertical speed comes from the racer's own lift alone, and it stays
    // constant when there is none.
    body->SetUseGravity(false);
    engine.Step(0.02f);
    player->OnPlayerInit();
  }

  // A step is 0.02 s, so 50 steps make a second and about 20 make a morph.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.02f);
  }
  // Racing, as the game flow starts it.
  void Race() {
    // The state is set before the racer starts because the end of a race is handled only while
    // this flag is true.
    game->GamePlayingState = true;
    player->Player_MoveStart();
  }
  // Each call adds a new trigger to the scene. At the default z of 20 it does not reach a racer at
  // the start, so what counts is the event sent by hand until the racer actually drives that far.
  engine::Collider& Volume(const std::string& tag, const Vector3& where = {0, 0, 20}) {
    GameObject* volume = engine.GetScene().CreateGameObject(tag + " volume");
    volume->SetTag(tag);
    volume->GetTransform().SetPosition(where);
    auto* collider = volume->AddComponent<engine::BoxCollider>(Vector3(10, 10, 1));
    collider->SetIsTrigger(true);
    return *collider;
  }
  void Enter(const std::string& tag, const Vector3& where = {0, 0, 20}) {
    engine.GetScene().SendTriggerEnter(player->GetGameObject(), Volume(tag, where));
  }
  // The event is sent directly, without waiting for physics to find a contact, which leaves the
  // tag as the difference between one call and another.
  void Touch(const std::string& tag) {
    GameObject* other = engine.GetScene().CreateGameObject(tag + " box");
    other->SetTag(tag);
    auto* collider = other->AddComponent<engine::BoxCollider>();
    engine::Collision collision(*collider, *box, Vector3(0), {});
    engine.GetScene().SendCollisionEnter(player->GetGameObject(), collision);
  }
  // The form at once, as the stage build does it.
  void Become(int form) { player->ChangeTransform(form, true); }
};

TEST_F(PlayerControllerTest, StageBuildLeavesTheHumanModelAloneAtFullSizeOnTheStartPoint) {
  EXPECT_EQ(player->CurrentIndex, kHuman);
  EXPECT_EQ(player->ResultTransformIndex, kHuman);
  // The scales are captured before the models are shrunk; they are what a model grows back to.
  ASSERT_EQ(player->OriginScale.size(), 9u);
  EXPECT_EQ(player->OriginScale[3], Vector3(1.3f));
  EXPECT_TRUE(models[0]->ActiveSelf());
  EXPECT_EQ(models[0]->GetTransform().LocalScale(), Vector3(1.0f));
  for (int i = 1; i < 9; ++i) {
    EXPECT_FALSE(models[static_cast<std::size_t>(i)]->ActiveSelf()) << i;
    // Hidden models are also shrunk to nothing, which is the size a morph grows them from.
    EXPECT_EQ(models[static_cast<std::size_t>(i)]->GetTransform().LocalScale(), Vector3(0.0f)) << i;
  }
  EXPECT_EQ(center->LocalEulerAngles(), Vector3(0.0f));
  EXPECT_EQ(body->Position(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(player->MaxPower, 5.0f) << "the human on the road";
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(animator->Controller(), title);
  EXPECT_TRUE(animator->GetBool("Dance"));
  EXPECT_FALSE(player->PlayerMoveSwitch);

  player->Player_MoveReady();
  EXPECT_FALSE(animator->GetBool("Dance"));
  player->Player_MoveStart();
  EXPECT_EQ(animator->Controller(), inGame);
  EXPECT_TRUE(player->PlayerMoveSwitch);

  // A later stage build captures nothing again and keeps the editor scales.
  models[3]->GetTransform().SetLocalScale(Vector3(7.0f));
  player->OnPlayerInit();
  EXPECT_EQ(player->OriginScale[3], Vector3(1.3f));
}

TEST_F(PlayerControllerTest, CapIsTheFormsPowerOnTheTerrainPlusTheBoosterOnAPositivePower) {
  struct Case {
    const char* terrain;
    int form;
    bool booster;
    float cap;
  };
  // The booster adds to a power that is above zero and leaves a zero alone: the car goes from 20
  // to 25 on the road but stays at 0 in water, so a booster cannot carry a form over terrain it
  // cannot drive on.
  const Case cases[] = {
      {"ROAD", kCar, false, 20},   {"SNOW", 4, false, 17},     {"WATER", 5, false, 19}, {"WATER", kCar, false, 0},
      {"ROAD", kCar, true, 25},    {"WATER", kCar, true, 0},   {"STAIR", kHuman, true, 12},
  };
  for (const Case& c : cases) {
    // Setting the switch recomputes nothing by itself. The Enter call further down comes last so
    // that the cap reflects the switch, the form and the terrain together.
    ui->BoosterUseSwitch = c.booster;
    Become(c.form);
    Enter(c.terrain);
    EXPECT_EQ(player->MaxPower, c.cap) << c.terrain << " form " << c.form << " booster " << c.booster;
  }
  // The HUD's booster asks for a recompute when it starts and ends.
  Become(kCar);
  Enter("ROAD");
  ui->BoosterUseSwitch = true;
  player->OnPlayerSpeedUpdate();
  EXPECT_EQ(player->MaxPower, 25.0f);
  ui->BoosterUseSwitch = false;
  player->OnPlayerSpeedUpdate();
  EXPECT_EQ(player->MaxPower, 20.0f);
}

TEST_F(PlayerControllerTest, PushedByTheFormsForceUntilTheCapThenHeldThere) {
  Become(kCar);  // cap 20 on the road, force 50 on a 1 kg body: +1 m/s a step
  Race();
  Steps(10);
  EXPECT_NEAR(body->Velocity().z, 10.0f, 1e-3f);
  // The first ten of these steps bring the car from 10 to its cap of 20, and the other ten hold it
  // there, which is the time counted below.
  Steps(20);
  EXPECT_NEAR(body->Velocity().z, 20.0f, 1e-3f);
  EXPECT_NEAR(player->MaxPowerDecreaseAccumTime, 10 * 0.02f, 1e-4f) << "ten steps at the cap";
  // The bar is set at the start of the step, before the body moves.
  const float z = body->Position().z;
  Steps(1);
  EXPECT_NEAR(playerBar->Value(), z / 100.0f, 1e-5f) << "the rank bar follows the racer";

  // The booster lifts the cap to 25 to make room for more speed. A force of 50 on 2 kg for 0.02 s
  // adds 0.5, half of what the 1 kg body gained per step.
  body->SetMass(2.0f);
  ui->BoosterUseSwitch = true;
  player->OnPlayerSpeedUpdate();
  Steps(1);
  EXPECT_NEAR(body->Velocity().z, 20.5f, 1e-3f) << "the force is scaled by the mass";
}

TEST_F(PlayerControllerTest, ExcessSpeedIsEasedToTheCapWithinTheFirstSecondThenCutAtOnce) {
  Become(kCar);
  Race();
  body->SetVelocity({0, 0, 40});
  float expected = 40.0f;
  float overCap = 0.0f;
  for (int step = 0; step < 10; ++step) {
    Steps(1);
    overCap += 0.02f;
    // The share of the excess removed grows with the time spent over the cap. The first step takes
    // 2% of 20 and leaves 39.6, the second takes 4% of 19.6 and leaves 38.816. The min keeps the
    // share from passing 1, which would overshoot the cap.
    expected += (20.0f - expected) * std::min(1.0f, overCap);
    EXPECT_NEAR(body->Velocity().z, expected, 1e-3f) << step;
  }
  // Together with the ten steps above this makes 1.1 s, past the point where the share reaches 1.
  // Time spent exactly at the cap counts as well.
  Steps(45);
  EXPECT_NEAR(body->Velocity().z, 20.0f, 1e-3f);

  body->SetVelocity({0, 0, 35});
  Steps(1);
  EXPECT_NEAR(body->Velocity().z, 20.0f, 1e-3f) << "after a second over the cap the excess goes in one step";

  // A completed morph clears the over-cap time: easing again.
  player->ChangeTransform(kBike);
  // 25 steps are 0.5 s, long enough for the morph to complete.
  Steps(25);
  ASSERT_EQ(player->CurrentIndex, kBike);
  body->SetVelocity({0, 0, 38});
  Steps(1);
  // The bike's cap is 18. A cut at once would leave 18, while easing that has just restarted takes
  // away a small part of the excess, so 30 separates the two.
  EXPECT_GT(body->Velocity().z, 30.0f);
}

TEST_F(PlayerControllerTest, TerrainTagsSetTheTerrainOtherTagsLeaveIt) {
  struct Case {
    const char* tag;
    MapEventType terrain;
  };
  const Case cases[] = {
      {"PATHWAY", MapEventType::PATHWAY}, {"OFFROAD", MapEventType::OFFROAD}, {"SNOW", MapEventType::SNOW},
      {"WATER", MapEventType::WATER},     {"STAIR", MapEventType::STAIR},     {"ROAD", MapEventType::ROAD},
  };
  for (const Case& c : cases) {
    Enter(c.tag);
    EXPECT_EQ(player->LandMapType, c.terrain) << c.tag;
  }
  // Snow is not the terrain a racer starts on, so a tag that reset the terrain would be caught as
  // well as one that changed it.
  Enter("SNOW");
  // The lower-case "road" is in the list to show that tags are matched by exact case.
  for (const char* other : {"FlyingZone", "Altitude", "Obstacle", "Obstacle_DontDestroy", "Land", "road", ""}) {
    Enter(other);
    EXPECT_EQ(player->LandMapType, MapEventType::SNOW) << other;
  }
}

TEST_F(PlayerControllerTest, RealVolumesChangeTheTerrainAsTheRacerRunsThroughThem) {
  body->SetUseGravity(true);
  Become(kCar);
  Volume("SNOW", {0, 0.5f, 3});
  Race();
  // The volume begins at z 2.5 and the racer's front is half a unit ahead of its centre, so they
  // meet at about z 2. Gaining 1 m/s a step, the car covers about 1.1 in ten steps and is still
  // short of it.
  Steps(10);
  EXPECT_EQ(player->LandMapType, MapEventType::ROAD);
  Steps(40);
  EXPECT_EQ(player->LandMapType, MapEventType::SNOW);
  EXPECT_EQ(player->MaxPower, 4.0f);
}

TEST_F(PlayerControllerTest, FlyerGetsLiftAndTheFlyingCapOnlyBetweenAFlyingZoneAndTheNextLanding) {
  Become(kFlying);
  Race();
  EXPECT_EQ(player->MaxPower, 8.0f) << "the terrain's power outside the jump";
  Steps(1);
  EXPECT_EQ(body->Velocity().y, 0.0f) << "no lift before the flying zone";

  Enter("FlyingZone");
  EXPECT_TRUE(player->JumpState);
  EXPECT_EQ(player->MaxPower, 25.0f);
  Steps(1);
  // A lift of 12 for 0.02 s gives 0.24 m/s in one step.
  EXPECT_NEAR(body->Velocity().y, 12 * 0.02f, 1e-4f);

  Touch("Wall");
  EXPECT_TRUE(player->JumpState) << "only the ground ends the jump";
  Touch("Land");
  EXPECT_FALSE(player->JumpState);
  EXPECT_EQ(player->MaxPower, 8.0f);
  // With gravity off the upward speed gained in the jump is kept after landing. An unchanged
  // value, not zero, is therefore what shows that the lift has ended.
  const float vy = body->Velocity().y;
  Steps(1);
  EXPECT_NEAR(body->Velocity().y, vy, 1e-5f) << "no lift after landing";

  // Any other form in the jump state flies nothing.
  Become(kCar);
  Enter("FlyingZone");
  body->SetVelocity({0, 0, 0});
  Steps(1);
  EXPECT_EQ(body->Velocity().y, 0.0f);
}

TEST_F(PlayerControllerTest, FallingOntoTheGroundIsALanding) {
  body->SetUseGravity(true);
  // The racer's underside starts 2.5 above the ground. Under normal gravity the fall takes about
  // 0.7 s, well inside the 1.2 s that follow.
  body->MovePosition({0, 3, 0});
  Become(kFlying);
  Enter("FlyingZone");
  ASSERT_TRUE(player->JumpState);
  Steps(60);
  EXPECT_FALSE(player->JumpState);
}

TEST_F(PlayerControllerTest, HelicopterClimbsToTheCeilingOfAMarkerAheadOfIt) {
  struct Case {
    float markerZ;
    float ceiling;
  };
  // The ceiling is the marker's height of 2 plus 6, and it is taken only from a marker in front of
  // the racer at z 0. One level with it or behind it leaves the limit as it was.
  for (const Case& c : {Case{10, 2 + 6}, Case{0, 0}, Case{-5, 0}}) {
    // The limit keeps its last value, so without this reset the later cases would still read 8.
    player->Altitude_Limit = 0.0f;
    Enter("Altitude", {0, 2, c.markerZ});
    EXPECT_EQ(player->Altitude_Limit, c.ceiling) << "marker at z " << c.markerZ;
  }

  Become(kHelicopter);
  Enter("Altitude", {0, 2, 10});
  Race();
  Steps(1);
  EXPECT_NEAR(body->Velocity().y, 30 * 0.02f, 1e-4f) << "below the ceiling: lift";
  body->MovePosition({0, 8, body->Position().z});
  Steps(1);
  // The step before left an upward speed of 0.6 and no gravity to wear it down, so zero means that
  // the remaining climb is stopped too, not just that the lift is off.
  EXPECT_EQ(body->Velocity().y, 0.0f) << "at the ceiling: no climbing";
}

TEST_F(PlayerControllerTest, OnlyTheHumanClimbsStairs) {
  // A roof over the stairs, high enough that the climbs here do not reach it.
  GameObject* roof = engine.GetScene().CreateGameObject("Roof");  // z -30 to 70
  // The roof is 0.5 thick and centred at 9.25, so its underside is at height 9, well above the
  // racer.
  roof->GetTransform().SetPosition({0, 9.25f, 20});
  roof->AddComponent<engine::BoxCollider>(Vector3(10, 0.5f, 100));
  Race();
  Enter("STAIR");
  EXPECT_TRUE(player->MoveUpSwitch);
  Steps(1);
  EXPECT_NEAR(body->Velocity().y, 40 * 0.02f, 1e-4f);

  // The upward speed is cleared so that the racer does not drift up to the roof during the half
  // second of morphing.
  body->SetVelocity({0, 0, 0});
  player->ChangeTransform(kCar);
  Steps(25);
  ASSERT_EQ(player->CurrentIndex, kCar);
  EXPECT_FALSE(player->MoveUpSwitch);
  body->SetVelocity({0, 0, 0});
  Steps(1);
  EXPECT_EQ(body->Velocity().y, 0.0f);

  // A morph back into the human on the stairs switches the climb on when it completes.
  player->ChangeTransform(kHuman);
  // After 0.1 s the morph is still running and the racer still has the car's physics; the 20 steps
  // after it pass the 0.4 s mark.
  Steps(5);
  EXPECT_FALSE(player->MoveUpSwitch);
  Steps(20);
  EXPECT_TRUE(player->MoveUpSwitch);

  // With no roof over it (in front of one, or on top of one) the human is not pushed up for ever.
  body->MovePosition({0, 1.5f, 80});
  body->SetVelocity({0, 0, 0});
  Steps(1);
  // The roof ends at z 70 and the racer is at 80. The switch stays on, so the lift must depend on
  // a second condition, something overhead, and not on the switch alone.
  EXPECT_TRUE(player->MoveUpSwitch);
  EXPECT_EQ(body->Velocity().y, 0.0f);
}

TEST_F(PlayerControllerTest, MorphKeepsTheOldPhysicsUntilTheNewModelHasGrown) {
  Race();
  player->ChangeTransform(kCar);
  // The requested form is recorded at once, while CurrentIndex, which decides the physics, follows
  // when the morph completes.
  EXPECT_EQ(player->ResultTransformIndex, kCar);
  EXPECT_EQ(player->CurrentIndex, kHuman);
  EXPECT_TRUE(models[kCar]->ActiveSelf());

  Steps(10);  // halfway
  EXPECT_EQ(player->CurrentIndex, kHuman);
  EXPECT_EQ(player->MaxPower, 5.0f);
  EXPECT_NE(center->LocalRotation(), engine::Quaternion(1, 0, 0, 0)) << "the pivot is turning";
  // If this request restarted the morph at 0.2 s, it would end at 0.6 s and the check at 0.44 s
  // would fail.
  player->ChangeTransform(kCar);  // the form already asked for: nothing restarts

  // The checks at 0.36 s and 0.44 s enclose the end of the morph with two steps to spare on each
  // side.
  Steps(8);  // 0.36 s
  EXPECT_EQ(player->CurrentIndex, kHuman);
  Steps(4);  // 0.44 s
  EXPECT_EQ(player->CurrentIndex, kCar);
  EXPECT_EQ(player->MaxPower, 20.0f);
  EXPECT_EQ(player->MaxPowerDecreaseAccumTime, 0.0f);
  // Unlike the human, the car may rotate about the X axis, so it can tilt with a slope; sideways
  // movement stays locked.
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
                                     RigidbodyConstraints::FreezeRotationZ);
  EXPECT_FALSE(models[kHuman]->ActiveSelf());
  EXPECT_EQ(models[kCar]->GetTransform().LocalScale(), Vector3(1.1f));
  EXPECT_EQ(center->LocalEulerAngles(), Vector3(0.0f));
}

TEST_F(PlayerControllerTest, AnotherRequestCutsARunningMorphShort) {
  Race();
  player->ChangeTransform(kCar);
  Steps(10);
  // The car is half grown when the bike is asked for. The car then becomes the model that shrinks,
  // while the physics is still the human's because the car's morph never completed.
  player->ChangeTransform(kBike);
  EXPECT_FALSE(models[kHuman]->ActiveSelf()) << "the model that was shrinking is hidden at once";
  EXPECT_EQ(models[kHuman]->GetTransform().LocalScale(), Vector3(0.0f));
  EXPECT_TRUE(models[kCar]->ActiveSelf());
  EXPECT_EQ(player->PreviewIndex, kCar);
  EXPECT_EQ(center->LocalEulerAngles(), Vector3(0.0f)) << "the turn starts over";

  // It is now 0.5 s since the car was asked for but 0.3 s since the bike was, so a car morph that
  // had not been cancelled would have taken effect by now.
  Steps(15);  // past the end of the car's morph
  EXPECT_EQ(player->CurrentIndex, kHuman) << "the car never took effect";
  EXPECT_LT(models[kCar]->GetTransform().LocalScale().x, 1.1f) << "the car model is shrinking";
  Steps(8);
  EXPECT_EQ(player->CurrentIndex, kBike);
  EXPECT_FALSE(models[kCar]->ActiveSelf());
  EXPECT_TRUE(models[kBike]->ActiveSelf());
  EXPECT_EQ(player->MaxPower, 18.0f);
}

TEST_F(PlayerControllerTest, ACopyOfTheRacerDrivesItsOwnBodyAndModels) {
  GameObject* copy = engine.GetScene().Instantiate(player->GetGameObject());
  auto* twin = copy->GetComponent<PlayerController>();
  ASSERT_NE(twin, nullptr);
  // References to objects inside the racer must point into the copy after it is made; otherwise
  // the twin would push the first racer's body and scale its models.
  EXPECT_EQ(twin->PlayerRigid, copy->GetComponent<engine::Rigidbody>());
  EXPECT_NE(twin->CenterTrf.Get(), center);
  EXPECT_EQ(twin->CenterTrf->GetParent(), &copy->GetTransform());
  ASSERT_EQ(twin->Objects.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NE(twin->Objects[i].Get(), models[i]) << i;
    EXPECT_EQ(twin->Objects[i]->GetTransform().GetParent(), twin->CenterTrf.Get()) << i;
  }
  EXPECT_EQ(twin->GameStartPoint, player->GameStartPoint) << "scene points outside the racer stay shared";
}

struct ObstacleFixture : PlayerControllerTest {
  // The handle turns null when the obstacle is destroyed, and the tests read that as the obstacle
  // being broken.
  engine::Handle<ObstacleController> obstacle;
  ObstacleController& PlaceObstacle(float z) {
    engine::Collider& volume = Volume("Obstacle", {0, 0.5f, z});
    auto* controller = volume.GetGameObject().AddComponent<ObstacleController>();
    GameObject* debris = engine.GetScene().CreateGameObject("Debris");
    // The template is switched off so that it plays no part in the scene itself.
    debris->SetActive(false);
    controller->Prefab_ExplosionObj = debris;
    obstacle = controller;
    return *controller;
  }
  // Entering is separate from placing so that a test can choose the racer's form in between.
  // PlaceObstacle has to come first, because the handle is dereferenced here.
  void EnterObstacle() {
    engine.GetScene().SendTriggerEnter(player->GetGameObject(),
                                       *obstacle->GetGameObject().GetComponent<engine::BoxCollider>());
  }
};

TEST_F(ObstacleFixture, DestroyerBreaksAnObstacleWithinReachOtherFormsDoNot) {
  struct Case {
    int form;
    float distance;
    bool broken;
  };
  // The reach is 10 and excludes the limit itself: the destroyer breaks an obstacle at 9.9 but not
  // at 10. The other forms fail even when much closer.
  for (const Case& c : {Case{kDestroyer, 5, true}, Case{kDestroyer, 9.9f, true}, Case{kDestroyer, 10, false},
                        Case{kCar, 5, false}, Case{kHelicopter, 1, false}}) {
    Become(c.form);
    PlaceObstacle(body->Position().z + c.distance);
    EnterObstacle();
    // A broken obstacle is removed at the end of the frame, so the handle turns null only after
    // this step.
    Steps(1);
    EXPECT_EQ(obstacle == nullptr, c.broken) << "form " << c.form << " at " << c.distance;
    // An obstacle that survived is cleared away so that it is not within reach of the next case.
    if (obstacle) engine.GetScene().DestroyImmediate(&obstacle->GetGameObject());
  }
}

TEST_F(ObstacleFixture, MorphingIntoTheDestroyerNextToAnObstacleBreaksIt) {
  Race();
  Become(kCar);
  PlaceObstacle(4);
  EnterObstacle();
  Steps(1);
  ASSERT_TRUE(obstacle);
  // The racer remembers an obstacle it entered but could not break. The completed morph needs
  // this, since no second enter event is sent.
  EXPECT_EQ(player->CollisionObstacle, obstacle.Get());
  player->ChangeTransform(kDestroyer);
  Steps(10);
  EXPECT_TRUE(obstacle) << "not before the morph completes";
  Steps(15);
  EXPECT_FALSE(obstacle);
}

TEST_F(PlayerControllerTest, CrossingTheEndLineEndsTheRaceAndTheRacerSlowsToAStopOverASecond) {
  Become(kCar);
  Race();
  // The speed at the line is stored and scaled down from there, so a round 10 makes the expected
  // values easy to read.
  body->SetVelocity({0, 0, 10});
  booster->Play(true);
  Enter("EndLine");
  EXPECT_FALSE(game->GamePlayingState) << "the stage is cleared";
  EXPECT_FALSE(player->PlayerMoveSwitch);
  EXPECT_TRUE(player->EndingSwitch);
  EXPECT_TRUE(blockPanel->ActiveSelf());
  // The bar is set to full by the finish itself; the racer's position near z 0 would give almost
  // nothing.
  EXPECT_EQ(playerBar->Value(), 1.0f);
  EXPECT_TRUE(cameraRig->ResultCameraTween);
  EXPECT_EQ(player->EndingStartVelocity, Vector3(0, 0, 10));

  // The slowdown is linear over one second: after 0.5 s half of 10 is left, and after 1.0 s
  // nothing.
  Steps(25);
  EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-3f);
  EXPECT_TRUE(booster->IsPlaying());
  Steps(25);
  EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-3f);
  EXPECT_TRUE(player->EndingSwitch) << "exactly one second is not over yet";
  // The switch is turned on by hand so that the ending can be seen turning it off.
  cameraRig->ChasingSwitch = true;
  // The ending closes once more than a second has passed, so a step beyond the 50 is needed; the
  // second one allows for rounding.
  Steps(2);
  EXPECT_FALSE(player->EndingSwitch);
  EXPECT_FALSE(cameraRig->ChasingSwitch) << "the camera is on its way to the result pose";
  EXPECT_TRUE(booster->IsPlaying());
  Steps(30);
  EXPECT_FALSE(booster->IsPlaying()) << "stopped once the camera has arrived";

  // Once the race is over the end line counts for nothing.
  player->EndingSwitch = false;
  // The switch was cleared by hand just before, so it would come back on if the end line still
  // counted with no race in progress.
  Enter("EndLine");
  EXPECT_FALSE(player->EndingSwitch);
}

TEST_F(PlayerControllerTest, LosingPutsTheRacerOnTheResultPointAndEndsOnTheNextStep) {
  Become(kCar);
  player->OnGameEnd(false);
  EXPECT_FALSE(player->EndingSwitch) << "no race in progress, nothing to end";

  Race();
  body->SetVelocity({0, 0, 10});
  player->OnGameEnd(false);
  EXPECT_FALSE(game->GamePlayingState);
  EXPECT_FALSE(cameraRig->ResultCameraTween);
  // A loss moves the racer to the result point and stops it there, whereas a win lets it roll on
  // and slow down.
  EXPECT_EQ(body->Position(), Vector3(0, 0.5f, 300));
  EXPECT_EQ(body->Velocity(), Vector3(0.0f));
  EXPECT_TRUE(player->EndingSwitch);
  // With no speed left to ease off, a single step closes the ending instead of a full second.
  Steps(1);
  EXPECT_FALSE(player->EndingSwitch);
}

TEST_F(PlayerControllerTest, StoppingFromThePauseScreenHaltsTheRacer) {
  Become(kCar);
  Race();
  Steps(5);
  booster->Play(true);
  player->Player_MoveStop();
  EXPECT_FALSE(player->PlayerMoveSwitch);
  EXPECT_EQ(body->Velocity(), Vector3(0.0f));
  EXPECT_FALSE(booster->IsPlaying());
  // A racer still being driven would gain 1 m/s a step and reach 5 here, so the zero shows that
  // the push has stopped as well.
  Steps(5);
  EXPECT_EQ(body->Velocity(), Vector3(0.0f));
}

// The sound manager joins the scene with a recording backend; clips are named after their sound.
struct PlayerSoundTest : PlayerControllerTest {
  // The mixer owns the backend and this pointer only borrows it. The member is initialised after
  // the base fixture is complete but before the body below adds the sound manager, so its sounds
  // are recorded from the start.
  engine::SilentBackend* recorder =
      &engine.Get<engine::AudioMixer>().UseBackend(std::make_unique<engine::SilentBackend>());

  PlayerSoundTest() {
    GameObject* root = engine.GetScene().CreateGameObject("SoundManager");
    auto* sound = root->AddComponent<SoundManager>();
    auto source = [&](const char* name, bool loop) {
      GameObject* object = engine.GetScene().CreateGameObject(name);
      object->GetTransform().SetParent(&root->GetTransform());
      auto* audio = object->AddComponent<engine::AudioSource>();
      audio->SetLoop(loop);
      return engine::Handle<engine::AudioSource>(audio);
    };
    sound->Audio_BGM = source("BGM", true);
    sound->Audio_SFX = source("SFX", false);
    sound->Looping_Audio = source("Loop", true);
    sound->Booster_Audio = source("Booster", true);
    // The clips are added in the order of the enum values, so a clip's position in the list equals
    // its sound type.
    for (int type = 0; type < kSoundTypeCount; ++type) {
      const char* name = SoundBank::ClipName(static_cast<SoundType>(type));
      // Each clip is 2205 silent samples at 22050 Hz, a tenth of a second.
      sound->ResourceSounds.push_back(
          engine::AudioClip::FromSamples(name, std::vector<float>(2205, 0.0f), 1, 22050));
    }
    engine.Step(0.02f);
  }
  // The clips started since the last call, one-shots and loops.
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const engine::AudioEvent& event : recorder->Events())
      if (event.request == engine::AudioRequest::OneShot || event.request == engine::AudioRequest::Play)
        clips.push_back(event.clip);
    // Reading empties the record, so the next call reports just what started in between. Some
    // tests call it and ignore the result to drop earlier sounds.
    recorder->ClearEvents();
    return clips;
  }
  static std::string Name(SoundType type) { return SoundBank::ClipName(type); }
};

TEST_F(PlayerSoundTest, MorphDestroyerAndFinishSoundTheirEffects) {
  Race();
  Played();
  player->ChangeTransform(kDestroyer);
  EXPECT_EQ(Played(), std::vector<std::string>{Name(SoundType::POSITIVE)});
  // The request sounded at once, but the form's own loop waits for the morph, which 0.5 s covers.
  Steps(25);
  EXPECT_EQ(Played(), std::vector<std::string>{Name(SoundType::DESTROYER)}) << "the new form's loop";

  // The obstacle is placed relative to the body because the racer has been driving and is no
  // longer at z 0; 3 is well within the destroyer's reach.
  engine::Collider& volume = Volume("Obstacle", {0, 0.5f, body->Position().z + 3});
  auto* obstacle = volume.GetGameObject().AddComponent<ObstacleController>();
  obstacle->Prefab_ExplosionObj = engine.GetScene().CreateGameObject("Debris");
  engine.GetScene().SendTriggerEnter(player->GetGameObject(), volume);
  EXPECT_EQ(Played(), std::vector<std::string>{Name(SoundType::DESTROY_EXPLOSION)});

  Enter("EndLine");
  EXPECT_EQ(Played(), std::vector<std::string>{Name(SoundType::ENDING_FIREWORK)});
}

TEST_F(PlayerSoundTest, StageBuildMorphIsSilent) {
  Become(kCar);
  Steps(1);
  Played();
  player->OnPlayerInit();
  // Half a second is longer than a morph, so a sound played when the change completes would be
  // caught too.
  Steps(25);
  EXPECT_EQ(Played(), std::vector<std::string>{});
  EXPECT_EQ(player->CurrentIndex, kHuman);
}

}  // namespace
