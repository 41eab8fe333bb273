/*
 * Drives one computer racer through physics steps and trigger or collision events. A volume
 * changes the terrain or jump state, the speed cap is recomputed, and a form is usually chosen
 * from the stage's offers; the new form counts only once its morph completes and AbilityChange
 * runs. FixedUpdate then pushes the body with whatever cap and form are current. PlayerMoveSwitch
 * and EndingSwitch select driving, finishing or standing still. OnPlayerInit has to run before
 * AI_MoveReady and AI_MoveStart, since it releases the body and sets the morph time and booster
 * pause.
 */
#include "race/Artificial_Intelligence_Controller.h"

#include <exception>
#include <string>

#include "data/TableManager.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Slider.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/PlayerController.h"
#include "race/RacerEffects.h"
#include "race/RacerPhysics.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

constexpr const char* kName = "Artificial_Intelligence_Controller";

// The booster row of the player's level (the computer racers burn as long and pause as long),
// or nullptr when the level has no row (logged).
const Table_Ability_Booster* BoosterRow(const TableManager& tables) {
  // A missing row arrives as an exception; turning it into nullptr lets callers carry on with 0
  // for the row's burn or recovery time.
  try {
    return &tables.GetAbility_Booster();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(kName) + ": the player's booster level has no row in the booster table (" +
                       e.what() + ")");
    return nullptr;
  }
}

constexpr int32_t Form(TransformerType form) { return static_cast<int32_t>(form); }

}  // namespace

// Built from the racer's fields for each use; no RacerMorph is kept as a member.
RacerMorph Artificial_Intelligence_Controller::Morph() {
  return RacerMorph{*this, kName, CenterTrf, Objects, OriginScale, PreviewIndex, ResultTransformIndex};
}

engine::Vector3 Artificial_Intelligence_Controller::RacerPosition() const {
  return RacerPhysics::PositionOf(PlayerRigid, GetTransform());
}

void Artificial_Intelligence_Controller::Start() { PlayerMoveSwitch = false; }

// All handles of the class are listed here, the obstacle last entered included, so a handle field
// added later needs its own line.
void Artificial_Intelligence_Controller::RemapReferences(const engine::CloneMap& map) {
  map.Remap(PlayerRigid);
  map.Remap(CenterTrf);
  map.Remap(GameStartPoint);
  map.Remap(BoosterEffect);
  map.Remap(HumanAnimator);
  map.Remap(CloudEffect);
  for (auto& model : Objects) map.Remap(model);
  map.Remap(CollisionObstacle);
}

// Works out the cap for any form under the current terrain, jump and booster state without
// changing the racer, so forms it is not wearing can be compared. Without a TableManager each form
// gets the same MaxPower, and a comparison ends in a tie.
float Artificial_Intelligence_Controller::CapOf(int32_t form) const {
  const TableManager* tables = TableManager::Instance();
  if (!tables) {
    engine::Log::Error(std::string(kName) + ": there is no TableManager; the speed cap stays at " +
                       std::to_string(MaxPower));
    return MaxPower;
  }
  return tables->GetAI_MaxPower(LandMapType, static_cast<TransformerType>(form), JumpState, BoosterSwitch);
}

// MaxPower is a cached value: it goes stale when CurrentIndex, LandMapType, JumpState or
// BoosterSwitch changes, until this is called again.
void Artificial_Intelligence_Controller::RecomputeCap() { MaxPower = CapOf(CurrentIndex); }

void Artificial_Intelligence_Controller::OnPlayerInit() {
  Morph().CaptureOriginScales();
  // Asked for before the new TrasnformTime is drawn below, so this morph takes the length left
  // from the previous stage, or 0 on the first build.
  ChangeTransform(0, true);
  engine::Rigidbody* body = PlayerRigid.Get();
  if (body) {
    body->SetVelocity(engine::Vector3(0.0f));
    body->SetAngularVelocity(engine::Vector3(0.0f));
    if (const engine::Transform* start = GameStartPoint.Get()) body->MovePosition(start->Position());
  } else {
    engine::Log::Error(std::string(kName) + ": PlayerRigid is not set; the racer cannot be put on the start point");
  }

  EndingSwitch = false;
  BoosterSwitch = false;
  // A form left over from the previous stage could otherwise decide a landing in this one, as long
  // as the racer's z is below the old BarrierClearZ.
  BarrierForm.reset();
  // Undoes the freeze of OnGameEnd; a kinematic body would not react to the forces of FixedUpdate.
  if (body) body->SetIsKinematic(false);
  MoveUpSwitch = false;
  StopEffect(BoosterEffect);
  BoosterAccumTime = 0.0f;

  GameManager* game = GameManager::Instance();
  const TableManager* tables = TableManager::Instance();
  if (game && tables) {
    const Table_Map_Wave& wave = game->CurrentWaveData();
    const bool first = IsFirstRacer();
    TrasnformTime = engine::Random::Global().Range(first ? wave.AI1_TRANSFORM_TIME_MIN : wave.AI2_TRANSFORM_TIME_MIN,
                                                   first ? wave.AI1_TRANSFORM_TIME_MAX : wave.AI2_TRANSFORM_TIME_MAX);
    const Table_Ability_Booster* booster = BoosterRow(*tables);
    // The pause is the booster level's recovery time plus this racer's own delay for the stage: 3
    // s and 2 s would give 5 s. Without a booster row only the delay remains.
    BoosterWaitTime = (booster ? booster->RECOVORY_TIME : 0.0f) +
                      (first ? wave.AI1_BOOSTER_DELAY_TIME : wave.AI2_BOOSTER_DELAY_TIME);
  } else {
    engine::Log::Error(std::string(kName) +
                       ": there is no GameManager or TableManager; the morph time and booster pause stay as they were");
  }

  // The racer stays out of sight until the ready pose.
  if (engine::Transform* center = CenterTrf.Get()) center->GetGameObject().SetActive(false);
  if (engine::Animator* animator = HumanAnimator.Get()) animator->SetBool(kMoveParameter, false);
}

void Artificial_Intelligence_Controller::ChangeTransform(int changedIndex, bool isInit) {
  // The morph may complete after the racer is destroyed, so the callback holds a handle and checks
  // it. CurrentIndex changes only in that callback; until then the cap, lift and constraints are
  // still those of the old form.
  engine::Handle<Artificial_Intelligence_Controller> self(this);
  const bool started = Morph().Start(changedIndex, TrasnformTime, [self, changedIndex] {
    Artificial_Intelligence_Controller* racer = self.Get();
    if (!racer) return;
    racer->CurrentIndex = changedIndex;
    racer->AbilityChange();
  });
  // Even the stage-build morph plays out over TrasnformTime: the models are hidden meanwhile.
  if (!started || isInit) return;
  ReplayEffect(CloudEffect);
}

// Runs from the morph's completion callback, after CurrentIndex is set, because the cap, the
// destroyer check, the stair climb and the constraints all read it.
void Artificial_Intelligence_Controller::AbilityChange() {
  engine::Rigidbody* body = PlayerRigid.Get();
  if (body) RacerPhysics::StopRising(*body);
  RecomputeCap();
  MaxPowerDecreaseAccumTime = 0.0f;
  if (body) {
    // Spin and tilt picked up in the old form are dropped (the quaternion is the identity, w
    // first) before the new constraints are applied, so an axis they lock is locked upright.
    body->SetAngularVelocity(engine::Vector3(0.0f));
    body->SetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  }
  // The racer often enters an obstacle's volume before its destroyer morph is done, and the check
  // made on entry then does nothing; this second check catches that case.
  CollsionDestroyerCheck();
  MoveUpSwitch = CurrentIndex == Form(TransformerType::HUMAN) && LandMapType == MapEventType::STAIR;
  if (body) body->SetConstraints(RacerPhysics::ConstraintsFor(CurrentIndex));
}

void Artificial_Intelligence_Controller::CollsionDestroyerCheck() {
  ObstacleController* obstacle = CollisionObstacle.Get();
  if (!obstacle || CurrentIndex != Form(TransformerType::DESTROYER)) return;
  // Measured in all three axes between the two positions, with the limit itself out of reach: 9.9
  // breaks the obstacle, 10.0 does not.
  if (glm::distance(RacerPosition(), obstacle->GetTransform().Position()) >= kDestroyDistance) return;
  // The obstacle lives on until the end of the frame: forget it so that it is broken once.
  CollisionObstacle.Reset();
  obstacle->StartDestroy();
}

void Artificial_Intelligence_Controller::OnCheckAI_State(bool isObstacle, bool destroy) {
  if (!PlayerMoveSwitch) return;
  GameManager* game = GameManager::Instance();
  if (!game) {
    engine::Log::Error(std::string(kName) + ": there is no GameManager; no form can be chosen");
    return;
  }
  // The three button forms are read from the wave data at each decision, so the choice follows the
  // stage being played.
  const Table_Map_Wave& wave = game->CurrentWaveData();
  const int32_t left = wave.SELECTED_TYPE_LEFT;
  const int32_t center = wave.SELECTED_TYPE_CENTER;
  const int32_t right = wave.SELECTED_TYPE_RIGHT;

  int32_t form;
  if (isObstacle) {
    const int32_t destroyer = Form(TransformerType::DESTROYER);
    const bool offered = left == destroyer || center == destroyer || right == destroyer;
    // The helicopter flies over what cannot be broken, offered on the buttons or not.
    form = destroy && offered ? destroyer : Form(TransformerType::HELICOPTER);
    // Remembered for OnCollisionEnter, which may have to ask for this form again when a jump ends
    // before the barrier is passed.
    BarrierForm = form;
  } else {
    // The caps use the present terrain, jump and booster state, so the same three forms can rank
    // differently at the next volume. With caps 20, 25 and 25 the left test fails and the centre
    // one holds, so the centre form wins the tie with the right.
    LeftBtnSpeed = CapOf(left);
    CenterBtnSpeed = CapOf(center);
    RightBtnSpeed = CapOf(right);
    if (LeftBtnSpeed >= RightBtnSpeed && LeftBtnSpeed >= CenterBtnSpeed)
      form = left;
    else if (CenterBtnSpeed >= LeftBtnSpeed && CenterBtnSpeed >= RightBtnSpeed)
      form = center;
    else
      form = right;
  }
  ChangeTransform(form, false);
}

// A full bar needs no map, so isClear is handled before the MapManager lookup. Without a map the
// bar keeps its last value; without a start line progress is measured from z 0.
void Artificial_Intelligence_Controller::OnRankUI_Update(bool isClear) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  engine::Slider* bar = IsFirstRacer() ? ui->AI1_RankSlider.Get() : ui->AI2_RankSlider.Get();
  if (!bar) return;
  if (isClear) {
    bar->SetValue(1.0f);
    return;
  }
  const MapManager* map = MapManager::Instance();
  if (!map) return;
  const float startZ = map->StartLine ? map->StartLine->Position().z : 0.0f;
  bar->SetValue(RacerPhysics::Progress(RacerPosition().z, startZ, map->TotalDistance));
}

// One counter serves both phases: it runs down during a burn and up during the pause. With a burn
// of 2 s and a pause of 5 s it goes from 2 to below 0, is reset to 0, then climbs past 5 and is
// loaded with 2 again.
void Artificial_Intelligence_Controller::BoosterStep(float dt) {
  if (BoosterSwitch) {
    BoosterAccumTime -= dt;
    if (BoosterAccumTime < 0.0f) {
      BoosterSwitch = false;
      BoosterAccumTime = 0.0f;
      StopEffect(BoosterEffect);
      // Has to follow the change of BoosterSwitch, which CapOf reads; otherwise the boosted cap
      // would outlast the burn.
      RecomputeCap();
    }
    return;
  }
  BoosterAccumTime += dt;
  if (BoosterAccumTime > BoosterWaitTime) {
    const TableManager* tables = TableManager::Instance();
    const Table_Ability_Booster* booster = tables ? BoosterRow(*tables) : nullptr;
    BoosterSwitch = true;
    // Without a booster row the burn is 0 s long and ends at the next step.
    BoosterAccumTime = booster ? booster->USING_TIME : 0.0f;
    RecomputeCap();
    PlayEffect(BoosterEffect);
  }
}

void Artificial_Intelligence_Controller::FixedUpdate() {
  engine::Rigidbody* body = PlayerRigid.Get();
  if (!body) {
    // Reported once per racer, and only when it should be moving; the flag keeps the log from
    // filling at the physics rate.
    if ((PlayerMoveSwitch || EndingSwitch) && !missingBodyLogged_) {
      engine::Log::Error(std::string(kName) + ": PlayerRigid is not set; the racer cannot move");
      missingBodyLogged_ = true;
    }
    return;
  }
  const float dt = engine::Time::FixedDeltaTime();
  if (PlayerMoveSwitch) {
    // Runs before the drive call so that a burn starting or ending in this step already changes
    // the cap used below.
    BoosterStep(dt);
    OnRankUI_Update(false);
    const TableManager* tables = TableManager::Instance();
    float accel = 0.0f;
    // An index outside the acceleration list leaves accel at 0 instead of reading past the end.
    if (tables && CurrentIndex >= 0 && static_cast<std::size_t>(CurrentIndex) < tables->TransformsAccelList.size())
      accel = tables->TransformsAccelList[static_cast<std::size_t>(CurrentIndex)];
    engine::PhysicsWorld& physics = GetScene().GetEngine().Get<engine::PhysicsWorld>();
    RacerPhysics::DriveForwardOffFaces(physics, *body, CurrentIndex, Altitude_Limit, MaxPower, accel,
                                       MaxPowerDecreaseAccumTime, MaxPowerDecreaseTime, dt, TempVector);
    if (tables) {
      const auto& config = tables->ConfigData_Property;
      if (CurrentIndex == Form(TransformerType::FLYING)) body->AddForce({0.0f, config.FLYING_FORCE_Y, 0.0f});
      if (CurrentIndex == Form(TransformerType::HELICOPTER)) {
        // At or above the ceiling the vertical speed is cleared in both directions; below it the
        // lift is applied again. The helicopter therefore hovers around Altitude_Limit.
        if (RacerPosition().y >= Altitude_Limit) {
          engine::Vector3 velocity = body->Velocity();
          velocity.y = 0.0f;
          body->SetVelocity(velocity);
        } else {
          body->AddForce({0.0f, config.HELICOPTER_FORCE_Y, 0.0f});
        }
      }
    }
    // MoveUpSwitch only says that a human is on stair terrain; the upward push also needs the roof
    // test to hold at the racer's position in this step.
    if (MoveUpSwitch && RacerPhysics::UnderRoof(physics, RacerPosition()))
      body->AddForce({0.0f, StairUpPower, 0.0f});
  } else if (EndingSwitch) {
    FinishStep(*body, dt);
  }
}

// Called each physics step after the racer's own finish until EndingAccum passes GameEndTime; the
// loss check then runs once, because EndingSwitch is cleared whatever its result.
void Artificial_Intelligence_Controller::FinishStep(engine::Rigidbody& body, float dt) {
  OnRankUI_Update(true);
  EndingAccum += dt;
  RacerPhysics::SlowDown(body, EndingStartVelocity, EndingAccum, EndingTime);
  if (EndingAccum <= GameEndTime) return;
  GameManager* game = GameManager::Instance();
  // Each computer racer that crosses the line in time adds 1 to the player's rank, so two
  // crossings take a rank of 1 to 3 and pass this test. A run-out race is not ended here.
  if (game && game->Current_Player_Rank > 2 && game->GamePlayingState && !game->RunOutRace)
    if (PlayerController* player = game->PlayerScript.Get()) player->OnGameEnd(false);
  EndingSwitch = false;
}

void Artificial_Intelligence_Controller::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& volume = other.GetGameObject();
  const std::string& tag = volume.Tag();
  if (tag == "EndLine") {
    // Also keeps a racer that has already finished from raising the player's rank a second time.
    if (!PlayerMoveSwitch) return;
    // In a run-out race a crossing after the player's counts for no place.
    if (GameManager* game = GameManager::Instance(); game && (game->GamePlayingState || !game->RunOutRace))
      game->Current_Player_Rank += 1;
    PlayerMoveSwitch = false;
    engine::Rigidbody* body = PlayerRigid.Get();
    if (body) RacerPhysics::StopRising(*body);
    EndingAccum = 0.0f;
    // Taken after StopRising, so the slow-down starts from a velocity without the upward part.
    EndingStartVelocity = body ? body->Velocity() : engine::Vector3(0.0f);
    EndingSwitch = true;
    return;
  }

  if (const auto terrain = RacerPhysics::TerrainOfTag(tag))
    LandMapType = *terrain;
  else if (tag == "FlyingZone")
    JumpState = true;
  // Done for the other tags too, which is also how the cap takes in a burn begun by AI_MoveStart.
  RecomputeCap();

  if (tag == "Altitude") {
    const TableManager* tables = TableManager::Instance();
    Altitude_Limit =
        volume.GetTransform().Position().y + (tables ? tables->ConfigData_Property.ALTITUDE_LIMIT : 0.0f);
  } else if (tag == "Obstacle") {
    CollisionObstacle = volume.GetComponent<ObstacleController>();
    // For a block at z 100 the barrier counts as passed from z 103 on.
    BarrierClearZ = volume.GetTransform().Position().z + kBlockBehindAfterFront;
    // A racer that is already a destroyer breaks the block here at once; otherwise the form
    // decision on the next line starts the morph and AbilityChange checks again.
    CollsionDestroyerCheck();
    OnCheckAI_State(true, true);
  } else if (tag == "Obstacle_DontDestroy") {
    // Counted from the racer, not from the volume: a warning met at z 70 puts the wall behind it
    // from z 100 on.
    BarrierClearZ = RacerPosition().z + kWallBehindAfterWarning;
    OnCheckAI_State(true, false);
  } else {
    OnCheckAI_State(false, true);
  }
  // The terrain may have changed while the form has not, so the climb is worked out here as well
  // as in AbilityChange.
  MoveUpSwitch = CurrentIndex == Form(TransformerType::HUMAN) && LandMapType == MapEventType::STAIR;
}

void Artificial_Intelligence_Controller::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.GetGameObject().CompareTag("Land")) return;
  // Only the first contact with land after a flying zone counts as a landing; ordinary ground
  // contacts must not trigger a new form decision.
  if (!JumpState) return;
  JumpState = false;
  RecomputeCap();
  // A jump that comes down past a barrier's warning (a fast car flies far) keeps the form the
  // barrier asked for: with the best form for the terrain it would meet the block or the wall in
  // the wrong form, and no volume is left before it to ask again. A broken obstacle is gone.
  const bool blockGone = BarrierForm == Form(TransformerType::DESTROYER) && !CollisionObstacle.Get();
  // With a warning met at z 70, a landing at z 90 keeps the barrier's form, while one at z 100 or
  // beyond gets the best form for the terrain.
  if (PlayerMoveSwitch && BarrierForm && !blockGone && RacerPosition().z < BarrierClearZ) {
    ChangeTransform(*BarrierForm, false);
    return;
  }
  OnCheckAI_State(false, true);
}

void Artificial_Intelligence_Controller::OnGameEnd() {
  // Clearing this as well cancels a loss check still waiting in FinishStep.
  EndingSwitch = false;
  PlayerMoveSwitch = false;
  if (engine::Rigidbody* body = PlayerRigid.Get()) {
    body->SetVelocity(engine::Vector3(0.0f));
    body->SetIsKinematic(true);
  }
  StopEffect(BoosterEffect);
}

void Artificial_Intelligence_Controller::AI_MoveReady() {
  if (engine::Animator* animator = HumanAnimator.Get()) animator->SetBool(kMoveParameter, false);
  if (engine::Transform* center = CenterTrf.Get()) center->GetGameObject().SetActive(true);
}

void Artificial_Intelligence_Controller::AI_MoveStart() {
  if (engine::Animator* animator = HumanAnimator.Get()) animator->SetBool(kMoveParameter, true);
  const TableManager* tables = TableManager::Instance();
  const Table_Ability_Booster* booster = tables ? BoosterRow(*tables) : nullptr;
  // Every race starts with a burn; the cap picks the bonus up at its next recompute.
  BoosterSwitch = true;
  BoosterAccumTime = booster ? booster->USING_TIME : 0.0f;
  // Must be set before OnCheckAI_State, which returns at once when the racer is not racing.
  // BoosterSwitch is already on by then, so the first choice compares boosted caps.
  PlayerMoveSwitch = true;
  PlayEffect(BoosterEffect);
  OnCheckAI_State(false, true);
}

}  // namespace Korvane
