#pragma once

#include <cstdint>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/RuntimeAnimatorController.h"
#include "engine/physics/Rigidbody.h"
#include "race/ObstacleController.h"
#include "race/RacerMorph.h"

namespace Korvane {

// The player's racer: a rigid body running along world +z. Every physics step pushes it forward
// with its form's force until its forward speed reaches the cap (the form's power on the terrain
// under it, plus the booster bonus while the HUD's booster burns); the helicopter, the flying
// craft and the human on stairs get vertical forces of their own. The transform buttons ask for
// form changes (a morph; the new form's physics apply when the new model has grown in), tagged
// trigger volumes of the track tell it the terrain, flying zones, the helicopter ceiling,
// obstacles and the end line. At the end of its race it slows to a stop, hands the camera over to
// the result pose and opens the result screen.
//
//   Title (OnPlayerInit) -> Ready (Player_MoveReady) -> Racing (Player_MoveStart)
//   Racing -> Finishing (OnGameEnd: 1 s slow-down, or at once at PlayerResultPoint) -> Result
//   any -> Stopped (Player_MoveStop, leaving from the pause screen)
class PlayerController : public engine::Behaviour {
 public:
  static constexpr const char* kDanceParameter = "Dance";
  // An obstacle this close (world units) to a destroyer is broken.
  static constexpr float kDestroyDistance = 10.0f;
  static constexpr long kMorphVibrationMs = 15;
  static constexpr float kLoopVolume = 0.5f;
  static constexpr float kFireworkVolume = 1.0f;

  // ---- set by the scene builder ----
  engine::Handle<engine::Rigidbody> PlayerRigid;
  // Pivot of the form models; spins one full turn about x during a morph.
  engine::Handle<engine::Transform> CenterTrf;
  engine::Handle<engine::Transform> GameStartPoint;
  // Where the racer is put when its race ends without it crossing the end line.
  engine::Handle<engine::Transform> PlayerResultPoint;
  // Booster flame: the HUD's booster starts and stops it; the race end stops it too.
  engine::Handle<engine::ParticleSystem> BoosterEffect;
  engine::Handle<engine::Animator> HumanAnimator;
  engine::AnimatorControllerPtr TitleAnimator;
  engine::AnimatorControllerPtr InGameAnimator;
  // Puff played at every morph.
  engine::Handle<engine::ParticleSystem> CloudEffect;
  // The nine form models, in TransformerType order.
  std::vector<engine::Handle<engine::GameObject>> Objects;

  // ---- state ----
  // True while racing.
  bool PlayerMoveSwitch = false;
  // Terrain under the racer. Set by terrain volumes; kept from one stage to the next.
  MapEventType LandMapType = MapEventType::ROAD;
  // Ceiling (world height) of the helicopter form.
  float Altitude_Limit = 0.0f;
  // From entering a flying zone until the next landing.
  bool JumpState = false;
  // Editor scale of each form model, captured at the first stage build.
  std::vector<engine::Vector3> OriginScale;
  // The form whose physics apply; set when a morph completes.
  int32_t CurrentIndex = 0;
  // The model being shrunk away; -1 before the first morph.
  int32_t PreviewIndex = -1;
  // Cap of the forward speed.
  float MaxPower = 0.0f;
  // Scratch velocity of the forward-speed step.
  engine::Vector3 TempVector{0.0f};
  // Time spent over the cap since the last completed morph.
  float MaxPowerDecreaseAccumTime = 0.0f;
  // Over-cap time within which an excess speed is brought down to the cap.
  float MaxPowerDecreaseTime = 1.0f;
  // The finish slow-down is running.
  bool EndingSwitch = false;
  float EndingTime = 1.0f;
  float EndingAccum = 0.0f;
  engine::Vector3 EndingStartVelocity{0.0f};
  // The stair-climb force applies (human form on stairs).
  bool MoveUpSwitch = false;
  float StairUpPower = 40.0f;
  // The form last asked for (the morph's target); -1 before the first request.
  int32_t ResultTransformIndex = -1;
  // The obstacle whose volume the racer entered last.
  engine::Handle<ObstacleController> CollisionObstacle;

  // Resets the racer for a new stage: human at once, at rest on the start point, dancing.
  void OnPlayerInit();
  // Morphs into form changedIndex (a TransformerType value); asking for the form already asked
  // for does nothing. isInit completes the whole morph inside the call, silently.
  void ChangeTransform(int changedIndex, bool isInit = false);
  // A morph completed: the new form's cap, constraints, stair climb and destroyer check.
  void AbilityChange();
  // Recomputes MaxPower from the terrain, the form, the jump state and the player's booster.
  void OnPlayerSpeedUpdate();
  // Breaks the obstacle last entered when the racer is a destroyer within reach of it.
  void CollsionDestroyerCheck();
  // Ends the player's race: by the end line (true) or because both computer racers finished
  // first (false). Only while a race is in progress.
  void OnGameEnd(bool isThrowEndLine);
  // Stops the title dance.
  void Player_MoveReady();
  // Starts racing.
  void Player_MoveStart();
  // Stops at once (leaving a race from the pause screen).
  void Player_MoveStop();

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  RacerMorph Morph();
  // The racer's world position (its body's when it has one).
  engine::Vector3 RacerPosition() const;
  void UpdateRankBar() const;
  void FinishSlowDownStep(engine::Rigidbody& body, float dt);
  void SetDance(bool dance) const;
  // Logs a missing body once, not fifty times a second.
  bool missingBodyLogged_ = false;
};

}  // namespace Korvane
