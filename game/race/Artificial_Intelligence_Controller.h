#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "race/ObstacleController.h"
#include "race/RacerMorph.h"

namespace Korvane {

// A computer racer. Built and driven like the player's racer (same body, models, morph, terrain
// volumes, speed cap, helicopter, stair and finish rules), except that:
// - it picks its own form among the stage's three button forms, with no cool-time: at race
//   start, at every volume but the altitude markers, after landing from a jump, and at
//   obstacles (a destroyer when the stage offers one and the obstacle can be broken, otherwise
//   the helicopter);
// - its morphs last TrasnformTime, drawn per stage from the stage's AI1_/AI2_ columns;
// - it fires its booster on a timer (every race starts with a burn), with the player's booster
//   level's burn length and pause;
// - its flying form always gets lift; an altitude marker sets the ceiling from either side;
// - crossing the end line raises the player's rank, and five seconds after its finish it ends
//   the player's race if both computer racers have finished first;
// - it plays no sound and causes no vibration.
//
//   Hidden (OnPlayerInit) -> Ready (AI_MoveReady) -> Racing (AI_MoveStart) -> Finishing (own end
//   line: slowing, bar full, loss check at 5 s) -> Idle; any -> Frozen (OnGameEnd, kinematic)
class Artificial_Intelligence_Controller : public engine::Behaviour {
 public:
  static constexpr const char* kMoveParameter = "Move";
  static constexpr float kDestroyDistance = 10.0f;

  // ---- set by the scene builder ----
  // AI_1 uses the AI1_ wave columns and the first computer progress bar; any other value the
  // AI2_ columns and the second bar.
  AI_Type AI_Name = AI_Type::AI_1;
  engine::Handle<engine::Rigidbody> PlayerRigid;
  engine::Handle<engine::Transform> CenterTrf;
  engine::Handle<engine::Transform> GameStartPoint;
  engine::Handle<engine::ParticleSystem> BoosterEffect;
  engine::Handle<engine::Animator> HumanAnimator;
  engine::Handle<engine::ParticleSystem> CloudEffect;
  // The nine form models, in TransformerType order.
  std::vector<engine::Handle<engine::GameObject>> Objects;

  // ---- state (as the player's racer's) ----
  bool PlayerMoveSwitch = false;
  MapEventType LandMapType = MapEventType::ROAD;
  float Altitude_Limit = 0.0f;
  bool JumpState = false;
  std::vector<engine::Vector3> OriginScale;
  int32_t CurrentIndex = 0;
  int32_t PreviewIndex = -1;
  float MaxPower = 0.0f;
  engine::Vector3 TempVector{0.0f};
  float MaxPowerDecreaseAccumTime = 0.0f;
  float MaxPowerDecreaseTime = 1.0f;
  bool EndingSwitch = false;
  float EndingTime = 1.0f;
  // How long after its own finish this racer checks whether the player has lost.
  float GameEndTime = 5.0f;
  float EndingAccum = 0.0f;
  engine::Vector3 EndingStartVelocity{0.0f};
  bool MoveUpSwitch = false;
  float StairUpPower = 40.0f;
  int32_t ResultTransformIndex = -1;
  // Length of this racer's morphs in the current stage (0 before the first stage build).
  float TrasnformTime = 0.0f;
  // Caps of the stage's left, centre and right forms at the last decision.
  float LeftBtnSpeed = 0.0f;
  float CenterBtnSpeed = 0.0f;
  float RightBtnSpeed = 0.0f;
  engine::Handle<ObstacleController> CollisionObstacle;
  // The form the last barrier asked for (a wall's warning or an obstacle), and the z past which
  // that barrier is behind the racer: landing before it keeps that form.
  std::optional<int32_t> BarrierForm;
  float BarrierClearZ = 0.0f;
  // The booster is burning.
  bool BoosterSwitch = false;
  // Burn time left while burning; time since the burn ended otherwise.
  float BoosterAccumTime = 0.0f;
  // Pause between two burns.
  float BoosterWaitTime = 0.0f;

  // Resets the racer for a new stage: models hidden until the ready pose, human (the morph plays
  // out over TrasnformTime), at rest on the start point, a new morph time and booster pause.
  void OnPlayerInit();
  // Morphs into form changedIndex; asking for the form already asked for does nothing.
  void ChangeTransform(int changedIndex, bool isInit = false);
  // A morph completed: the new form's cap, constraints, stair climb and destroyer check.
  void AbilityChange();
  // Breaks the obstacle last entered when the racer is a destroyer within reach of it.
  void CollsionDestroyerCheck();
  // Chooses a form and asks for it (only while racing). At an obstacle: DESTROYER when destroy
  // is true and the stage offers it, otherwise HELICOPTER. Elsewhere: the offered form with the
  // highest cap here, ties going to the left, then to the centre.
  void OnCheckAI_State(bool isObstacle = false, bool destroy = true);
  // How far past a wall's warning, and past an obstacle's block front, the barrier is behind.
  static constexpr float kWallBehindAfterWarning = 30.0f;
  static constexpr float kBlockBehindAfterFront = 3.0f;
  // This racer's progress bar: full when isClear, else its share of the track.
  void OnRankUI_Update(bool isClear);
  // Stops and freezes the racer where it is (kinematic) until the next OnPlayerInit.
  void OnGameEnd();
  // Ready pose: the models are shown.
  void AI_MoveReady();
  // Starts racing with a booster burn and a first form decision.
  void AI_MoveStart();

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(engine::Collision& collision) override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  RacerMorph Morph();
  engine::Vector3 RacerPosition() const;
  bool IsFirstRacer() const { return AI_Name == AI_Type::AI_1; }
  // MaxPower from the terrain, the form, the jump state and this racer's booster.
  void RecomputeCap();
  float CapOf(int32_t form) const;
  void BoosterStep(float dt);
  void FinishStep(engine::Rigidbody& body, float dt);
  bool missingBodyLogged_ = false;
};

}  // namespace Korvane
