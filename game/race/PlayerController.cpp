/*
 * Runs the player's racer through switches and indices that events write and the physics step
 * reads. Trigger volumes and landings store the terrain, jump state, ceiling and obstacle; a form
 * change goes through RacerMorph, whose completion sets CurrentIndex and calls AbilityChange. The
 * speed cap depends on terrain, form and jump state, so it is recomputed after they change.
 * PlayerMoveSwitch and EndingSwitch decide whether FixedUpdate drives, slows the racer down for
 * the finish or leaves it alone.
 */
#include "race/PlayerController.h"

#include <cmath>
#include <string>

#include "data/TableManager.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Slider.h"
#include "audio/SoundManager.h"
#include "race/CameraManager.h"
#include "race/GameManager.h"
#include "race/MapManager.h"
#include "race/RacerEffects.h"
#include "race/RacerPhysics.h"
#include "ui/UIManager.h"

namespace Korvane {

namespace {

constexpr const char* kPlayerControllerName = "PlayerController";

// A form outside the table gets no push, instead of a read past the end of the list.
float AccelOf(const TableManager& tables, int32_t form) {
  if (form < 0 || static_cast<std::size_t>(form) >= tables.TransformsAccelList.size()) return 0.0f;
  return tables.TransformsAccelList[static_cast<std::size_t>(form)];
}

void PlaySound(SoundType sound) {
  if (SoundManager* sounds = SoundManager::Instance()) sounds->OnSFXPlaySound(static_cast<int>(sound));
}

}  // namespace

// Built afresh for each call. It holds references to this component's fields, so the state of a
// morph lives here and carries over from one call to the next.
RacerMorph PlayerController::Morph() {
  return RacerMorph{*this, kPlayerControllerName, CenterTrf, Objects, OriginScale, PreviewIndex, ResultTransformIndex};
}

engine::Vector3 PlayerController::RacerPosition() const { return RacerPhysics::PositionOf(PlayerRigid, GetTransform()); }

void PlayerController::Start() { PlayerMoveSwitch = false; }

void PlayerController::RemapReferences(const engine::CloneMap& map) {
  map.Remap(PlayerRigid);
  map.Remap(CenterTrf);
  map.Remap(GameStartPoint);
  map.Remap(PlayerResultPoint);
  map.Remap(BoosterEffect);
  map.Remap(HumanAnimator);
  map.Remap(CloudEffect);
  for (auto& model : Objects) map.Remap(model);
  map.Remap(CollisionObstacle);
}

void PlayerController::SetDance(bool dance) const {
  if (engine::Animator* animator = HumanAnimator.Get()) animator->SetBool(kDanceParameter, dance);
}

void PlayerController::OnPlayerInit() {
  // Has to come before the first form change: the grow tween aims at the scales captured here, and
  // the capture leaves the models hidden at scale 0.
  Morph().CaptureOriginScales();
  ChangeTransform(0, true);
  if (engine::Rigidbody* body = PlayerRigid.Get()) {
    body->SetVelocity(engine::Vector3(0.0f));
    body->SetAngularVelocity(engine::Vector3(0.0f));
    if (const engine::Transform* start = GameStartPoint.Get()) body->MovePosition(start->Position());
  } else {
    engine::Log::Error(std::string(kPlayerControllerName) + ": PlayerRigid is not set; the racer cannot be put on the start point");
  }
  MoveUpSwitch = false;
  if (engine::Animator* animator = HumanAnimator.Get()) {
    animator->SetController(TitleAnimator);
    animator->SetBool(kDanceParameter, true);
  }
}

void PlayerController::ChangeTransform(int changedIndex, bool isInit) {
  const float duration = TableManager::Instance() ? TableManager::Instance()->ConfigData_Property.PLAYER_TRANSFORM_TIME : 0.0f;
  // The completion runs later, from the tween, so it holds a handle and checks it instead of
  // keeping a raw pointer to the racer.
  engine::Handle<PlayerController> self(this);
  const bool started = Morph().Start(changedIndex, duration, [self, changedIndex, isInit] {
    PlayerController* racer = self.Get();
    if (!racer) return;
    // Set before AbilityChange, which reads it for the cap, the constraints and the destroyer
    // check. Until this runs, FixedUpdate keeps driving with the old form.
    racer->CurrentIndex = changedIndex;
    racer->AbilityChange();
    if (!isInit)
      if (SoundManager* sounds = SoundManager::Instance()) sounds->OnPlayLoopingSound(racer->CurrentIndex, kLoopVolume);
  });
  if (!started) return;

  if (isInit) {
    // Runs the completion above inside this call, so the new form's physics already apply on
    // return. The puff, sound and vibration below are skipped.
    Morph().CompleteNow(changedIndex);
    return;
  }
  ReplayEffect(CloudEffect);
  PlaySound(SoundType::POSITIVE);
  if (GameManager* game = GameManager::Instance()) game->Vibrate(kMorphVibrationMs);
}

void PlayerController::AbilityChange() {
  engine::Rigidbody* body = PlayerRigid.Get();
  // Only upward speed is removed; a falling racer goes on falling in its new form.
  if (body) RacerPhysics::StopRising(*body);
  OnPlayerSpeedUpdate();
  // Restarts the easing towards the new cap. At 30 with a cap of 20, a 1 s limit and a 0.02 s
  // step, the first step takes off 2% of the excess and gives 29.8.
  MaxPowerDecreaseAccumTime = 0.0f;
  if (body) {
    body->SetAngularVelocity(engine::Vector3(0.0f));
    // Levelled before the constraints are set below: the human, helicopter and flying forms freeze
    // all rotation and would otherwise keep a pitch picked up by a form that can turn about x.
    body->SetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  }
  CollsionDestroyerCheck();
  MoveUpSwitch = CurrentIndex == static_cast<int32_t>(TransformerType::HUMAN) && LandMapType == MapEventType::STAIR;
  if (body) body->SetConstraints(RacerPhysics::ConstraintsFor(CurrentIndex));
}

void PlayerController::OnPlayerSpeedUpdate() {
  const TableManager* tables = TableManager::Instance();
  if (!tables) {
    engine::Log::Error(std::string(kPlayerControllerName) + ": there is no TableManager; the speed cap stays at " +
                       std::to_string(MaxPower));
    return;
  }
  MaxPower = tables->GetPlayerMaxPower(LandMapType, static_cast<TransformerType>(CurrentIndex), JumpState);
}

// Called from both sides: on entering an obstacle's volume, and when a morph completes with the
// racer already near one. The distance runs to the obstacle's own position, not its surface, and
// exactly kDestroyDistance is still too far.
void PlayerController::CollsionDestroyerCheck() {
  ObstacleController* obstacle = CollisionObstacle.Get();
  if (!obstacle || CurrentIndex != static_cast<int32_t>(TransformerType::DESTROYER)) return;
  if (glm::distance(RacerPosition(), obstacle->GetTransform().Position()) >= kDestroyDistance) return;
  // The obstacle lives on until the end of the frame: forget it so that a morph completing in
  // the same frame cannot break it a second time.
  CollisionObstacle.Reset();
  obstacle->StartDestroy();
  PlaySound(SoundType::DESTROY_EXPLOSION);
}

void PlayerController::UpdateRankBar() const {
  UIManager* ui = UIManager::Instance();
  const MapManager* map = MapManager::Instance();
  if (!ui || !map) return;
  if (engine::Slider* bar = ui->PlayerRankSlider.Get()) {
    const float startZ = map->StartLine ? map->StartLine->Position().z : 0.0f;
    // With the start line at z 10 and a total distance of 200, a racer at z 60 shows 0.25. A total
    // of 0 shows 0.
    bar->SetValue(RacerPhysics::Progress(RacerPosition().z, startZ, map->TotalDistance));
  }
  ui->CalculateRank();
}

void PlayerController::FixedUpdate() {
  engine::Rigidbody* body = PlayerRigid.Get();
  if (!body) {
    // A missing body matters only while the racer should be moving, so an idle racer logs nothing.
    if ((PlayerMoveSwitch || EndingSwitch) && !missingBodyLogged_) {
      engine::Log::Error(std::string(kPlayerControllerName) + ": PlayerRigid is not set; the racer cannot move");
      missingBodyLogged_ = true;
    }
    return;
  }
  const float dt = engine::Time::FixedDeltaTime();
  if (PlayerMoveSwitch) {
    UpdateRankBar();
    const TableManager* tables = TableManager::Instance();
    const float accel = tables ? AccelOf(*tables, CurrentIndex) : 0.0f;
    engine::PhysicsWorld& physics = GetScene().GetEngine().Get<engine::PhysicsWorld>();
    RacerPhysics::DriveForwardOffFaces(physics, *body, CurrentIndex, Altitude_Limit, MaxPower, accel,
                                       MaxPowerDecreaseAccumTime, MaxPowerDecreaseTime, dt, TempVector);
    if (tables) {
      const auto& config = tables->ConfigData_Property;
      // The lift lasts from entering a flying zone until touching land, which clears JumpState.
      if (CurrentIndex == static_cast<int32_t>(TransformerType::FLYING) && JumpState)
        body->AddForce({0.0f, config.FLYING_FORCE_Y, 0.0f});
      if (CurrentIndex == static_cast<int32_t>(TransformerType::HELICOPTER)) {
        // At the ceiling the vertical speed is cancelled on each step instead of lift being added;
        // below it the lift resumes.
        if (RacerPosition().y >= Altitude_Limit) {
          engine::Vector3 velocity = body->Velocity();
          velocity.y = 0.0f;
          body->SetVelocity(velocity);
        } else {
          body->AddForce({0.0f, config.HELICOPTER_FORCE_Y, 0.0f});
        }
      }
    }
    // Being on stairs as a human is not enough: the push also needs a track solid overhead, found
    // by a ray cast upwards.
    if (MoveUpSwitch && RacerPhysics::UnderRoof(physics, RacerPosition()))
      body->AddForce({0.0f, StairUpPower, 0.0f});
  } else if (EndingSwitch) {
    FinishSlowDownStep(*body, dt);
  }
}

void PlayerController::FinishSlowDownStep(engine::Rigidbody& body, float dt) {
  EndingAccum += dt;
  // Works from the speed stored at the finish, not the current one, so the fall is linear: from 20
  // with a 1 s duration, 0.25 s in gives 15. Vertical speed is left to the physics.
  RacerPhysics::SlowDown(body, EndingStartVelocity, EndingAccum, EndingTime);
  // Strictly greater matters to OnGameEnd: a lost race starts with EndingAccum equal to
  // EndingTime, and the first step's dt takes it past.
  if (EndingAccum <= EndingTime) return;
  // Cleared before the result is requested, so later steps cannot open it again.
  EndingSwitch = false;
  engine::Handle<PlayerController> self(this);
  auto openResult = [self] {
    if (PlayerController* racer = self.Get()) StopEffect(racer->BoosterEffect);
    const GameManager* game = GameManager::Instance();
    if (UIManager* ui = UIManager::Instance()) ui->OpenResultPopup(game && game->Current_Player_Rank == 1);
  };
  // The camera gets the callback to run; without a camera the result screen opens right away.
  if (CameraManager* camera = CameraManager::Instance())
    camera->Cam_ResultStateSetting(openResult);
  else
    openResult();
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& volume = other.GetGameObject();
  const std::string& tag = volume.Tag();
  if (tag == "EndLine") {
    OnGameEnd(true);
    return;
  }
  // Other tags leave the terrain as it was. Terrain and jump state are both stored before the cap
  // is recomputed below.
  if (const auto terrain = RacerPhysics::TerrainOfTag(tag))
    LandMapType = *terrain;
  else if (tag == "FlyingZone")
    JumpState = true;
  OnPlayerSpeedUpdate();

  if (tag == "Altitude") {
    const engine::Vector3 marker = volume.GetTransform().Position();
    // A marker already level with or behind the racer sets no ceiling.
    if (!(RacerPosition().z < marker.z)) return;
    const TableManager* tables = TableManager::Instance();
    // A marker at height 12 with a configured limit of 5 puts the ceiling at 17.
    Altitude_Limit = marker.y + (tables ? tables->ConfigData_Property.ALTITUDE_LIMIT : 0.0f);
  }
  if (tag == "Obstacle") {
    // Kept after the check, so that turning into a destroyer later can still break this obstacle.
    CollisionObstacle = volume.GetComponent<ObstacleController>();
    CollsionDestroyerCheck();
  }
  MoveUpSwitch = CurrentIndex == static_cast<int32_t>(TransformerType::HUMAN) && LandMapType == MapEventType::STAIR;
}

void PlayerController::OnCollisionEnter(engine::Collision& collision) {
  if (!collision.GetGameObject().CompareTag("Land")) return;
  JumpState = false;
  OnPlayerSpeedUpdate();
}

void PlayerController::OnGameEnd(bool isThrowEndLine) {
  GameManager* game = GameManager::Instance();
  // Only a race in progress can end; any other call leaves the racer untouched.
  if (!game || !game->GamePlayingState) return;
  game->OnStageClear();
  UIManager* ui = UIManager::Instance();
  if (ui)
    if (engine::GameObject* block = ui->BlockPanel.Get()) block->SetActive(true);

  PlayerMoveSwitch = false;
  engine::Rigidbody* body = PlayerRigid.Get();
  // The slow-down never touches vertical speed, so a rise left in place here would carry on
  // through the finish.
  if (body) RacerPhysics::StopRising(*body);
  EndingAccum = 0.0f;
  if (CameraManager* camera = CameraManager::Instance()) camera->ResultCameraTween = isThrowEndLine;

  if (isThrowEndLine) {
    if (ui)
      if (engine::Slider* bar = ui->PlayerRankSlider.Get()) bar->SetValue(1.0f);
    if (SoundManager* sounds = SoundManager::Instance())
      sounds->OnSFXPlaySound(static_cast<int>(SoundType::ENDING_FIREWORK), kFireworkVolume);
  } else {
    // Lost to the computer racers: no slow-down to watch, the next physics step ends it.
    EndingAccum = EndingTime;
    if (body) {
      body->SetVelocity(engine::Vector3(0.0f));
      if (const engine::Transform* point = PlayerResultPoint.Get()) body->MovePosition(point->Position());
    }
  }
  // Read after the branches above: a lost race has just zeroed the body's velocity, so its single
  // slow-down step keeps the racer still.
  EndingStartVelocity = body ? body->Velocity() : engine::Vector3(0.0f);
  EndingSwitch = true;
}

void PlayerController::Player_MoveReady() { SetDance(false); }

void PlayerController::Player_MoveStart() {
  if (engine::Animator* animator = HumanAnimator.Get()) animator->SetController(InGameAnimator);
  PlayerMoveSwitch = true;
}

void PlayerController::Player_MoveStop() {
  // Cancels a finish slow-down as well, so no result screen opens after the racer has been
  // stopped.
  EndingSwitch = false;
  PlayerMoveSwitch = false;
  if (engine::Rigidbody* body = PlayerRigid.Get()) body->SetVelocity(engine::Vector3(0.0f));
  StopEffect(BoosterEffect);
}

}  // namespace Korvane
