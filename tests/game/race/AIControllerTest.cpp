/*
 * Runs computer racers in a real scene in steps of 0.02 s and checks which form they ask for, when
 * morphs and boosters happen and how their finishes act on the game. The fixture wires tables,
 * managers and three racers by hand and builds the stage; a test then sets the offered forms and
 * starts the race, since decisions need the racing state. Volumes and landings are mostly sent to
 * a racer directly as events. They change ResultTransformIndex, the requested form, and
 * CurrentIndex follows once the morph time has passed. Finishes meet in the game's
 * Current_Player_Rank, which a racer's check five seconds after its own finish reads.
 */
#include "race/Artificial_Intelligence_Controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/TableManager.h"
#include "engine/core/Engine.h"
#include "game/race/RacerTables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/ObstacleController.h"
#include "race/PlayerController.h"
#include "ui/UIManager.h"

using namespace Korvane;
using engine::GameObject;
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
// One stage row. Its 0.2 and 0.6 bound the first racer's morph time and 0.5 is that racer's
// booster delay; the second racer has 0.3 for both bounds, so its time is exact, and a delay of 1.
const std::string kAiWaves = std::string(racertest::kWaveHeader) + "1\t1\t1\t2\t6\t0.2\t0.6\t0.5\t0.3\t0.3\t1\t0\n";


using racertest::kBike;
using racertest::kCar;
using racertest::kDestroyer;
using racertest::kFlying;
using racertest::kHelicopter;
using racertest::kHuman;
using racertest::kOffroad;
using racertest::kWater;

// One racer built as the scene builder builds it: body, box, pivot and nine models, effects.
struct Racer {
  // These pointers lead into the scene, which created the objects; the struct frees nothing and is
  // useful only while they exist.
  GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* box = nullptr;
  engine::Transform* center = nullptr;
  engine::ParticleSystem* booster = nullptr;
  std::vector<engine::Handle<GameObject>> models;

  Racer(engine::Scene& scene, const std::string& name, float x) {
    root = scene.CreateGameObject(name);
    root->GetTransform().SetPosition({x, 0.5f, 0});
    body = root->AddComponent<engine::Rigidbody>();
    // The fixture lays no floor, so gravity would pull the racer down from its height of 0.5 and
    // spoil the position and lift checks.
    body->SetUseGravity(false);
    box = root->AddComponent<engine::BoxCollider>(Vector3(1));
    GameObject* pivot = scene.CreateGameObject(name + " Center");
    pivot->GetTransform().SetParent(&root->GetTransform(), false);
    center = &pivot->GetTransform();
    for (int i = 0; i < 9; ++i) {
      GameObject* model = scene.CreateGameObject(name + " Model" + std::to_string(i));
      model->GetTransform().SetParent(center, false);
      models.emplace_back(model);
    }
    booster = root->AddComponent<engine::ParticleSystem>();
  }
};

// Two computer racers and the player's racer, the table, game, HUD and track managers (their own
// frame work switched off: only their fields and the calls the racers make matter here).
struct AIControllerTest : ::testing::Test {
  // Declared first, so it is built before and destroyed after the members that point into its
  // scene. The fixed seed makes a run repeatable.
  engine::Engine engine{{.seed = 7}};
  TableManager* tables = nullptr;
  GameManager* game = nullptr;
  UIManager* ui = nullptr;
  MapManager* map = nullptr;
  std::unique_ptr<Racer> first, second, human;
  Artificial_Intelligence_Controller* ai1 = nullptr;
  Artificial_Intelligence_Controller* ai2 = nullptr;
  PlayerController* player = nullptr;
  engine::Animator* animator = nullptr;
  engine::Slider* bar1 = nullptr;
  engine::Slider* bar2 = nullptr;
  engine::Transform* start1 = nullptr;

  // Gives a racer the references the scene builder would set. AI_Name selects the stage columns
  // and the progress bar, so it must be in place before OnPlayerInit.
  Artificial_Intelligence_Controller* MakeAI(engine::Scene& scene, Racer& racer, AI_Type name) {
    auto* ai = racer.root->AddComponent<Artificial_Intelligence_Controller>();
    ai->AI_Name = name;
    ai->PlayerRigid = racer.body;
    ai->CenterTrf = racer.center;
    ai->BoosterEffect = racer.booster;
    ai->Objects = racer.models;
    // The start point is an object of its own, not a child of the racer, so it stays behind when
    // the racer drives off.
    GameObject* startPoint = scene.CreateGameObject(racer.root->Name() + " start");
    startPoint->GetTransform().SetPosition(racer.root->GetTransform().Position());
    ai->GameStartPoint = &startPoint->GetTransform();
    return ai;
  }

  AIControllerTest() {
    // The whole scene is wired inside the load callback, so the references are set before the
    // first step runs the components' frame work.
    engine.GetScene().Load([&](engine::Scene& scene) {
      tables = scene.CreateGameObject("TableManager")->AddComponent<TableManager>();
      tables->Map_Event_TypeAsset = Make<Table_Map_Event_TypeAsset>(kTerrain, ParseType::TAB_DELIMITED);
      tables->TransformAsset = Make<Table_TransformAsset>(kForms, ParseType::TAB_DELIMITED);
      tables->ConfigDataAsset = Make<Table_Config_DataAsset>(kConfig, ParseType::JSON);
      tables->Map_WaveAsset = Make<Table_Map_WaveAsset>(kAiWaves, ParseType::TAB_DELIMITED);
      tables->Ability_Booster_Asset = Make<Table_Ability_BoosterAsset>(kBooster, ParseType::JSON);
      tables->Ability_CoolTime_Asset = Make<Table_Ability_CoolTimeAsset>(kCoolTime, ParseType::JSON);
      game = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
      ui = scene.CreateGameObject("UIManager")->AddComponent<UIManager>();
      map = scene.CreateGameObject("MapManager")->AddComponent<MapManager>();

      first = std::make_unique<Racer>(scene, "AI1", -3);
      second = std::make_unique<Racer>(scene, "AI2", 3);
      human = std::make_unique<Racer>(scene, "Player", 0);
      ai1 = MakeAI(scene, *first, AI_Type::AI_1);
      ai2 = MakeAI(scene, *second, AI_Type::AI_2);
      start1 = ai1->GameStartPoint.Get();
      // A controller with the Move parameter and no states is enough, because the tests read that
      // flag and no animation.
      animator = first->models[0]->AddComponent<engine::Animator>(std::make_shared<engine::RuntimeAnimatorController>(
          "Run", std::vector<engine::AnimatorBoolParameter>{{"Move", false}}, std::vector<engine::AnimatorState>{}));
      ai1->HumanAnimator = animator;
      player = human->root->AddComponent<PlayerController>();
      player->PlayerRigid = human->body;
      player->CenterTrf = human->center;
      player->Objects = human->models;
      GameObject* resultPoint = scene.CreateGameObject("PlayerResultPoint");
      // Far down the track, so that a player put there at the end of a race is easily told from
      // one still near the start.
      resultPoint->GetTransform().SetPosition({0, 0.5f, 300});
      player->PlayerResultPoint = &resultPoint->GetTransform();
      game->PlayerScript = player;

      GameObject* startLine = scene.CreateGameObject("StartLine");
      map->StartLine = &startLine->GetTransform();
      // With the start line at z 0, a length of 100 makes progress easy to read: z 20 is 0.2 of
      // the bar.
      map->TotalDistance = 100.0f;
      bar1 = scene.CreateGameObject("AI1_RankSlider")->AddComponent<engine::Slider>();
      bar2 = scene.CreateGameObject("AI2_RankSlider")->AddComponent<engine::Slider>();
      ui->AI1_RankSlider = bar1;
      ui->AI2_RankSlider = bar2;
      ui->PlayerRankSlider = scene.CreateGameObject("PlayerRankSlider")->AddComponent<engine::Slider>();
      ui->BlockPanel = scene.CreateGameObject("BlockPanel");
    });
    game->SetEnabled(false);
    ui->SetEnabled(false);
    // One step runs before the stage build and one after it, so a test begins with components that
    // have already run and a finished build.
    engine.Step(0.02f);
    player->OnPlayerInit();
    ai1->OnPlayerInit();
    ai2->OnPlayerInit();
    Steps(1);
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine.Step(0.02f);
  }
  // Replaces the three forms the stage offers. The wave is edited as a local copy, so it has to be
  // stored back or the change would be lost.
  void SetStage(int left, int center, int right) {
    Table_Map_Wave wave = game->CurrentWaveData();
    wave.SELECTED_TYPE_LEFT = left;
    wave.SELECTED_TYPE_CENTER = center;
    wave.SELECTED_TYPE_RIGHT = right;
    game->SetCurrentWaveData(wave);
  }
  // The race as the game flow starts it.
  void Race() {
    // The playing state and the rank are set by hand because GameManager is disabled. Just the
    // first racer is started; a test that needs the second one racing calls its AI_MoveStart
    // itself.
    game->GamePlayingState = true;
    game->Current_Player_Rank = 1;
    player->Player_MoveStart();
    ai1->AI_MoveReady();
    ai1->AI_MoveStart();
  }
  // Delivered by hand; placed off the lanes so that no racer runs into it as well.
  engine::Collider& Volume(const std::string& tag, const Vector3& where = {100, 0, 20}) {
    GameObject* volume = engine.GetScene().CreateGameObject(tag + " volume");
    volume->SetTag(tag);
    volume->GetTransform().SetPosition(where);
    auto* collider = volume->AddComponent<engine::BoxCollider>(Vector3(10, 10, 1));
    collider->SetIsTrigger(true);
    return *collider;
  }
  // Makes a fresh volume on each call, so the same tag can be met repeatedly without leaving the
  // earlier volume first.
  void Enter(Artificial_Intelligence_Controller& ai, const std::string& tag, const Vector3& where = {100, 0, 20}) {
    engine.GetScene().SendTriggerEnter(ai.GetGameObject(), Volume(tag, where));
  }
  // Delivers a landing without a fall: a collision with an object tagged Land goes straight to the
  // racer. The test must set JumpState and the body's position beforehand, since the reaction
  // depends on them.
  void Land(Artificial_Intelligence_Controller& ai) {
    GameObject* ground = engine.GetScene().CreateGameObject("Ground");
    ground->SetTag("Land");
    auto* collider = ground->AddComponent<engine::BoxCollider>();
    engine::Collision collision(*collider, *ai.GetGameObject().GetComponent<engine::BoxCollider>(), Vector3(0), {});
    engine.GetScene().SendCollisionEnter(ai.GetGameObject(), collision);
  }
};

TEST_F(AIControllerTest, EachRacerTakesItsOwnStageColumnsAndAI3CountsAsTheSecond) {
  EXPECT_GE(ai1->TrasnformTime, 0.2f);
  EXPECT_LE(ai1->TrasnformTime, 0.6f);
  EXPECT_EQ(ai2->TrasnformTime, 0.3f);
  EXPECT_EQ(ai1->BoosterWaitTime, 2.0f + 0.5f) << "the booster's recovery plus the racer's delay";
  EXPECT_EQ(ai2->BoosterWaitTime, 2.0f + 1.0f);

  ai2->AI_Name = AI_Type::AI_3;
  // The name is changed on a racer that is already built, so a new build is needed before the
  // columns are chosen again.
  ai2->OnPlayerInit();
  EXPECT_EQ(ai2->TrasnformTime, 0.3f);
  EXPECT_EQ(ai2->BoosterWaitTime, 3.0f);

  // Each racer writes its own progress bar; AI_3 the second one.
  first->body->MovePosition({-3, 0.5f, 20});
  // No step runs between the moves and the bar updates, so the bars must read the new positions
  // directly: 20 / 100 = 0.2 and 50 / 100 = 0.5.
  second->body->MovePosition({3, 0.5f, 50});
  ai1->OnRankUI_Update(false);
  ai2->OnRankUI_Update(false);
  EXPECT_NEAR(bar1->Value(), 0.2f, 1e-6f);
  EXPECT_NEAR(bar2->Value(), 0.5f, 1e-6f);
  // True stands for a finished racer and fills the bar whatever the position; this body is still
  // at z 50.
  ai2->OnRankUI_Update(true);
  EXPECT_EQ(bar2->Value(), 1.0f);
}

TEST_F(AIControllerTest, StageBuildHidesTheModelsAndPlaysItsMorphOutOverTheMorphTime) {
  EXPECT_FALSE(first->center->GetGameObject().ActiveSelf()) << "hidden until the ready pose";
  EXPECT_FALSE(animator->GetBool("Move"));
  EXPECT_FALSE(first->body->IsKinematic());
  EXPECT_EQ(first->body->Position(), start1->Position());

  // A later build with the racer in another form: the morph back to human is not completed at once.
  ai1->PlayerMoveSwitch = true;
  ai1->ChangeTransform(kCar);
  // The first racer's morph time is somewhere from 0.2 to 0.6 s, so 40 steps, 0.8 s, outlast it
  // whatever was drawn.
  Steps(40);
  ASSERT_EQ(ai1->CurrentIndex, kCar);
  ai1->OnPlayerInit();
  // The build changes the request at once but leaves the shown form alone; the car stays until the
  // morph time has run again.
  EXPECT_EQ(ai1->ResultTransformIndex, kHuman);
  EXPECT_EQ(ai1->CurrentIndex, kCar);
  Steps(40);
  EXPECT_EQ(ai1->CurrentIndex, kHuman);

  ai1->AI_MoveReady();
  EXPECT_TRUE(first->center->GetGameObject().ActiveSelf());
  EXPECT_FALSE(animator->GetBool("Move"));
}

TEST_F(AIControllerTest, DecisionRule) {
  struct Case {
    const char* what;
    MapEventType terrain;
    int left, center, right;
    bool obstacle, destroy;
    int chosen;
  };
  // Without an obstacle the form with the highest speed on the terrain wins, and ties go to the
  // left, then the centre. With an obstacle speed does not count: the destroyer is taken if it is
  // offered and the obstacle can be broken, otherwise the helicopter, even when no button offers
  // it. In the last row the destroyer is offered, but the obstacle is unbreakable, so the
  // helicopter is chosen.
  const Case cases[] = {
      {"left is fastest", MapEventType::ROAD, kCar, kBike, kOffroad, false, true, kCar},
      {"centre is fastest", MapEventType::PATHWAY, kCar, kBike, kOffroad, false, true, kBike},
      {"right is fastest", MapEventType::OFFROAD, kCar, kBike, kOffroad, false, true, kOffroad},
      {"all equal: left", MapEventType::WATER, kCar, kBike, kOffroad, false, true, kCar},
      {"left ties centre: left", MapEventType::ROAD, kOffroad, kDestroyer, kHuman, false, true, kOffroad},
      {"left ties right: left", MapEventType::ROAD, kOffroad, kHuman, kDestroyer, false, true, kOffroad},
      {"centre ties right: centre", MapEventType::ROAD, kHuman, kOffroad, kDestroyer, false, true, kOffroad},
      {"right ties centre: centre", MapEventType::ROAD, kHuman, kDestroyer, kOffroad, false, true, kDestroyer},
      {"obstacle, destroyer offered", MapEventType::ROAD, kCar, kDestroyer, kBike, true, true, kDestroyer},
      {"obstacle, no destroyer", MapEventType::ROAD, kCar, kBike, kWater, true, true, kHelicopter},
      {"unbreakable obstacle", MapEventType::ROAD, kDestroyer, kCar, kBike, true, false, kHelicopter},
  };
  ai1->PlayerMoveSwitch = true;
  for (const Case& c : cases) {
    ai1->ChangeTransform(kFlying);  // a request none of the cases makes, so every decision shows
    SetStage(c.left, c.center, c.right);
    ai1->LandMapType = c.terrain;
    ai1->OnCheckAI_State(c.obstacle, c.destroy);
    EXPECT_EQ(ai1->ResultTransformIndex, c.chosen) << c.what;
  }
  // The last row that compares speeds offers human, destroyer and offroad on a road: 5, 12 and 12.
  // The three obstacle rows after it must leave these values alone.
  EXPECT_EQ(ai1->LeftBtnSpeed, 5.0f) << "the caps of the last comparison are kept";
  EXPECT_EQ(ai1->CenterBtnSpeed, 12.0f);
  EXPECT_EQ(ai1->RightBtnSpeed, 12.0f);

  ai1->PlayerMoveSwitch = false;
  // The last row's stage still offers the destroyer, and this obstacle can be broken, so a
  // decision would ask for the destroyer. The helicopter left from that row shows that none was
  // made.
  ai1->OnCheckAI_State(true, true);
  EXPECT_EQ(ai1->ResultTransformIndex, kHelicopter) << "no decision while not racing";
}

TEST_F(AIControllerTest, VolumesLeadToDecisionsByTheirTags) {
  SetStage(kCar, kDestroyer, kWater);
  Race();
  EXPECT_EQ(ai1->ResultTransformIndex, kCar) << "the race starts with a decision";
  struct Case {
    const char* tag;
    int chosen;
  };
  // The rows build on each other. FlyingZone comes right after the helicopter request, with the
  // terrain still ROAD, so the return to the car shows that it caused a new decision.
  for (const Case& c : {Case{"WATER", kWater}, Case{"Obstacle", kDestroyer}, Case{"ROAD", kCar},
                        Case{"Obstacle_DontDestroy", kHelicopter}, Case{"FlyingZone", kCar},
                        Case{"Altitude", kCar}}) {
    Enter(*ai1, c.tag);
    EXPECT_EQ(ai1->ResultTransformIndex, c.chosen) << c.tag;
  }
  // Landing decides only after a jump (here well past the wall the warning was for).
  first->body->MovePosition({-3, 0.5f, first->body->Position().z + ai1->kWallBehindAfterWarning + 1.0f});
  // JumpState is the one thing that differs between the two landings: with it off the helicopter
  // request stands, with it on the landing clears the flag and picks the car for the road.
  ai1->ChangeTransform(kHelicopter);
  ai1->JumpState = false;
  Land(*ai1);
  EXPECT_EQ(ai1->ResultTransformIndex, kHelicopter);
  ai1->JumpState = true;
  Land(*ai1);
  EXPECT_FALSE(ai1->JumpState);
  EXPECT_EQ(ai1->ResultTransformIndex, kCar);
}

// A long jump that comes down past a barrier's warning, short of the barrier, keeps the form the
// barrier asked for: the landing's pick for the terrain would meet the block or the wall in the
// wrong form, with no volume left before it to ask again.
TEST_F(AIControllerTest, ALandingShortOfABarrierKeepsTheFormItAskedFor) {
  struct Case {
    const char* what;
    const char* tag;
    float landAfter;  // z of the landing, from where the warning was met
    bool broken;      // the obstacle was broken before the landing
    int chosen;
  };
  // This distance counts from the place where the warning was met, while the block's counts from
  // its front, 10 m further on. That is why the table has kWall + 1 for one and 10 + kBlock for
  // the other.
  constexpr float kWall = Artificial_Intelligence_Controller::kWallBehindAfterWarning;
  constexpr float kBlock = Artificial_Intelligence_Controller::kBlockBehindAfterFront;
  const Case cases[] = {
      {"short of a wall", "Obstacle_DontDestroy", kWall - 5.0f, false, kHelicopter},
      {"past a wall", "Obstacle_DontDestroy", kWall + 1.0f, false, kCar},
      {"short of a block", "Obstacle", 8.0f, false, kDestroyer},
      {"past a block", "Obstacle", 10.0f + kBlock, false, kCar},
      {"short of a broken block", "Obstacle", 8.0f, true, kCar},
  };
  SetStage(kCar, kDestroyer, kHelicopter);
  Race();
  float z = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case moves 200 m on, so the barriers of earlier cases lie far behind and cannot hold
    // the form.
    z += 200.0f;
    first->body->MovePosition({-3, 0.5f, z});
    // Entering a road forces a fresh decision, so the case starts from the car and not from the
    // form the previous barrier asked for.
    Enter(*ai1, "ROAD");
    ASSERT_EQ(ai1->ResultTransformIndex, kCar);
    // The obstacle's block front is 10 m on from where its volume is met.
    engine::Collider& volume = Volume(c.tag, {100, 0, z + 10.0f});
    engine::Handle<ObstacleController> obstacle;
    // The breakable obstacle needs its controller before the event is sent, so that the racer can
    // find it on the volume. Enter creates and sends in one go, hence the separate steps here.
    if (std::string(c.tag) == "Obstacle") obstacle = volume.GetGameObject().AddComponent<ObstacleController>();
    engine.GetScene().SendTriggerEnter(ai1->GetGameObject(), volume);
    // An emptied handle is what a broken obstacle leaves. The landing at 8 m is short of the
    // block's front, yet nothing is left to hit and the terrain decides again.
    if (c.broken) ai1->CollisionObstacle.Reset();
    first->body->MovePosition({-3, 0.5f, z + c.landAfter});
    ai1->JumpState = true;
    Land(*ai1);
    EXPECT_EQ(ai1->ResultTransformIndex, c.chosen);
  }
}

TEST_F(AIControllerTest, AltitudeMarkerSetsTheCeilingFromEitherSide) {
  // The racer is near z 0, so the marker lies ahead of it, level with it and behind it. The limit
  // is zeroed on each pass, so a value kept from the previous one cannot pass.
  for (float markerZ : {20.0f, 0.0f, -20.0f}) {
    ai1->Altitude_Limit = 0.0f;
    Enter(*ai1, "Altitude", {100, 3, markerZ});
    EXPECT_EQ(ai1->Altitude_Limit, 3.0f + 6.0f) << markerZ;
  }
}

TEST_F(AIControllerTest, MorphTakesTheRacersOwnTimeAndItsFlyerAlwaysGetsLift) {
  ai2->PlayerMoveSwitch = true;
  ai2->ChangeTransform(kFlying);
  // The second racer's morph time is exactly 0.3 s. Checking at 0.26 and 0.34 s leaves room for
  // rounding in the summed step times.
  Steps(13);  // 0.26 s
  EXPECT_EQ(ai2->CurrentIndex, kHuman);
  Steps(4);  // 0.34 s
  ASSERT_EQ(ai2->CurrentIndex, kFlying);
  ASSERT_FALSE(ai2->JumpState);
  // Zeroing the speed lets one step be measured alone: a lift of 12 over 0.02 s adds 0.24 upwards.
  second->body->SetVelocity({0, 0, 0});
  Steps(1);
  EXPECT_NEAR(second->body->Velocity().y, 12 * 0.02f, 1e-4f) << "lift without a flying zone";
}

TEST_F(AIControllerTest, BoosterBurnsAtTheStartThenOnATimer) {
  // With the human on all three buttons no decision can change the form, so MaxPower moves with
  // the booster alone: 5 without it, 10 with it.
  SetStage(kHuman, kHuman, kHuman);
  Race();
  EXPECT_TRUE(ai1->BoosterSwitch);
  EXPECT_EQ(ai1->BoosterAccumTime, 1.0f) << "the player's booster level's burn length";
  EXPECT_TRUE(first->booster->IsPlaying());
  EXPECT_EQ(ai1->MaxPower, 5.0f) << "the bonus waits for the next recompute";
  // Entering a terrain volume recomputes the cap, which brings in the bonus of the booster already
  // burning.
  Enter(*ai1, "ROAD");
  EXPECT_EQ(ai1->MaxPower, 10.0f);

  // The burn of 1 s is 50 steps: after 49 it is still on, after 52 it is over. The gaps allow for
  // sums of 0.02 that miss the limit slightly.
  Steps(49);
  EXPECT_TRUE(ai1->BoosterSwitch);
  Steps(3);
  EXPECT_FALSE(ai1->BoosterSwitch);
  EXPECT_EQ(ai1->MaxPower, 5.0f);
  EXPECT_FALSE(first->booster->IsPlaying());

  // The pause is 2.0 + 0.5 = 2.5 s, or 125 steps, and began shortly before this point. After 123
  // more steps the booster must still be off, after 127 it must be on again.
  Steps(123);  // 2.46 s of pause
  EXPECT_FALSE(ai1->BoosterSwitch);
  Steps(4);
  EXPECT_TRUE(ai1->BoosterSwitch) << "after RECOVORY_TIME plus the racer's delay";
  EXPECT_EQ(ai1->MaxPower, 10.0f);
  EXPECT_TRUE(first->booster->IsPlaying());
}

TEST_F(AIControllerTest, FinishRaisesThePlayersRankAndTwoFinishesEndThePlayersRace) {
  Race();
  ai2->AI_MoveStart();
  // A known speed at the line makes the slowing down measurable: 26 steps, 0.52 s, after the
  // crossing it has dropped from 10 to about 5.
  first->body->SetVelocity({0, 0, 10});
  Enter(*ai1, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 2);
  EXPECT_FALSE(ai1->PlayerMoveSwitch);
  EXPECT_TRUE(ai1->EndingSwitch);
  // The second crossing sends the same event again, but the racer has left the racing state, so
  // the rank must not rise twice.
  Enter(*ai1, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 2) << "a racer finishes once";
  Steps(1);
  EXPECT_EQ(bar1->Value(), 1.0f);
  Steps(25);
  EXPECT_NEAR(first->body->Velocity().z, 5.0f, 0.25f);

  // Brings the time since the first finish to 126 steps, 2.52 s. The second racer's own check
  // would thus come at about 7.5 s, too late to explain what happens at 5 s.
  Steps(100);  // 2.5 s after the first finish
  Enter(*ai2, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 3);
  EXPECT_TRUE(player->PlayerMoveSwitch);
  Steps(120);  // 4.9 s after the first finish
  EXPECT_TRUE(player->PlayerMoveSwitch);
  EXPECT_TRUE(game->GamePlayingState);
  // Reaches 254 steps, 5.08 s after the first finish. That racer's check now finds rank 3, which
  // means that both computer racers are in, and ends the player's race.
  Steps(8);
  EXPECT_FALSE(ai1->EndingSwitch);
  EXPECT_FALSE(game->GamePlayingState) << "the first racer's check ended the player's race";
  EXPECT_FALSE(player->PlayerMoveSwitch);
  EXPECT_EQ(human->body->Position(), Vector3(0, 0.5f, 300)) << "at the result point";
}

TEST_F(AIControllerTest, ASecondFinishMoreThanFiveSecondsLaterEndsThePlayersRaceByItsOwnCheck) {
  Race();
  ai2->AI_MoveStart();
  Enter(*ai1, "EndLine");
  // The first check has come and gone with rank 2, so it cannot end the race any more; what
  // follows must come from the second racer.
  Steps(300);  // 6 s: the first racer's check found rank 2
  ASSERT_FALSE(ai1->EndingSwitch);
  EXPECT_TRUE(game->GamePlayingState);
  Enter(*ai2, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 3);
  // 248 steps are 4.96 s after the second finish and six more make 5.08 s, so the end must fall
  // between the two checks.
  Steps(248);
  EXPECT_TRUE(game->GamePlayingState);
  Steps(6);
  EXPECT_FALSE(game->GamePlayingState);
  EXPECT_FALSE(player->PlayerMoveSwitch);
}

TEST_F(AIControllerTest, OneComputerFinishDoesNotEndThePlayersRace) {
  Race();
  Enter(*ai1, "EndLine");
  // 260 steps are 5.2 s, just past the check; rank 2 is not enough to end the player's race.
  Steps(260);
  EXPECT_FALSE(ai1->EndingSwitch) << "the check ran";
  EXPECT_TRUE(game->GamePlayingState);
  EXPECT_TRUE(player->PlayerMoveSwitch);
}

// A run-out race: the player has won, the computer racers still racing run on to the line and
// their crossings count for no place; two computer finishes never end the player's race.
TEST_F(AIControllerTest, InARunOutRaceTheComputerRacersRunToTheLineWithoutChangingThePlace) {
  game->RunOutRace = true;
  // OnStageClear is called in this test, and its effect on the racers is under test, so the game
  // must know them; the other tests leave these fields unset.
  game->AI1_Script = ai1;
  game->AI2_Script = ai2;
  Race();
  ai2->AI_MoveStart();
  Enter(*ai1, "EndLine");
  ASSERT_EQ(game->Current_Player_Rank, 2);
  game->OnStageClear();  // the player crosses second
  EXPECT_EQ(game->WaveNumber, 0) << "second place keeps the stage";
  EXPECT_TRUE(ai2->PlayerMoveSwitch) << "still racing: not frozen";
  EXPECT_FALSE(second->body->IsKinematic());
  // Ten steps at 10 m/s would cover 2 m. Asking for more than 1 m leaves room for the racer's own
  // speed control, while a frozen body would not move at all.
  second->body->SetVelocity({0, 0, 10});
  const float before = second->body->Position().z;
  Steps(10);
  EXPECT_GT(second->body->Position().z, before + 1.0f) << "it runs on";
  // The player's crossing came first, so the rank is settled: it stays 2, though the same event
  // raised it for the first racer.
  Enter(*ai2, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 2) << "a crossing after the player's counts for no place";
  EXPECT_TRUE(ai2->EndingSwitch) << "it slows down to a stop as after any finish";
}

TEST_F(AIControllerTest, InARunOutRaceTwoComputerFinishesLeaveThePlayerRacing) {
  game->RunOutRace = true;
  Race();
  ai2->AI_MoveStart();
  Enter(*ai1, "EndLine");
  Enter(*ai2, "EndLine");
  // Rank 3 is reached as in an ordinary race, where it would end the player's race at the next
  // check; RunOutRace is what holds that back.
  EXPECT_EQ(game->Current_Player_Rank, 3);
  Steps(300);  // past both racers' 5 s checks
  EXPECT_TRUE(game->GamePlayingState);
  EXPECT_TRUE(player->PlayerMoveSwitch) << "the player runs on to the line (third place)";
}

TEST_F(AIControllerTest, GameEndFreezesTheRacerUntilTheNextStageBuild) {
  Race();
  first->body->SetVelocity({0, 0, 8});
  ai1->OnGameEnd();
  EXPECT_FALSE(ai1->PlayerMoveSwitch);
  EXPECT_TRUE(first->body->IsKinematic());
  EXPECT_FALSE(first->booster->IsPlaying());
  // A kinematic body is not moved by its velocity, so the position is compared exactly even though
  // the racer was doing 8 m/s.
  const Vector3 where = first->body->Position();
  Steps(10);
  EXPECT_EQ(first->body->Position(), where);
  Enter(*ai1, "EndLine");
  EXPECT_EQ(game->Current_Player_Rank, 1) << "a frozen racer's finish changes nothing";

  // A stage build must undo the freeze, or the racer would stand still in the next race.
  ai1->OnPlayerInit();
  EXPECT_FALSE(first->body->IsKinematic());
  EXPECT_FALSE(ai1->BoosterSwitch);
}

TEST_F(AIControllerTest, DestroyerBreaksTheObstacleItMorphsForWhenItCompletesWithinReach) {
  SetStage(kCar, kBike, kDestroyer);
  Race();
  // This volume lies in the racer's own lane, 3 m ahead, because the obstacle breaks only if it is
  // within reach when the morph completes.
  engine::Collider& volume = Volume("Obstacle", {-3, 0.5f, 3});
  engine::Handle<ObstacleController> obstacle = volume.GetGameObject().AddComponent<ObstacleController>();
  engine.GetScene().SendTriggerEnter(ai1->GetGameObject(), volume);
  EXPECT_EQ(ai1->ResultTransformIndex, kDestroyer);
  // 0.1 s is below the shortest morph time of 0.2 s, so the request alone must not break anything.
  // The 30 steps after it bring the total to 0.7 s, past the longest time of 0.6 s.
  Steps(5);
  EXPECT_TRUE(obstacle);
  Steps(30);
  EXPECT_EQ(ai1->CurrentIndex, kDestroyer);
  EXPECT_FALSE(obstacle);
}

TEST_F(AIControllerTest, ACopyOfTheRacerDrivesItsOwnBodyAndModels) {
  // Copying must turn references inside the racer into references to the copy's own parts. If they
  // were copied as they stand, the twin would push the original's body and switch the original's
  // models.
  GameObject* copy = engine.GetScene().Instantiate(*first->root);
  auto* twin = copy->GetComponent<Artificial_Intelligence_Controller>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->PlayerRigid, copy->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(twin->BoosterEffect, copy->GetComponent<engine::ParticleSystem>());
  ASSERT_EQ(twin->Objects.size(), 9u);
  // Checks the link between two remapped references: the copied model must hang under the copied
  // pivot, not under the original one.
  EXPECT_EQ(twin->Objects[4]->GetTransform().GetParent(), twin->CenterTrf.Get());
  EXPECT_EQ(twin->CenterTrf->GetParent(), &copy->GetTransform());
  EXPECT_EQ(twin->AI_Name, AI_Type::AI_1);
}

}  // namespace
