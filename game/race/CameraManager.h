#pragma once

#include <functional>

#include "engine/core/InlineFunction.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/MonoSingleton.h"

namespace Korvane {

// Places the game's one camera. Two poses are absolute: the intro pose when the app opens and
// the result pose read from a marker when the race ends. Title, blend and chase are offsets
// from the player's racer, applied again every physics step while ChasingSwitch is on:
//
//   intro --TitleCameraSetting(true)--> moving to title (tweens) --> title (chasing)
//   title --OnInGameCameraSetting()--> blend, 1 s of physics steps --> chase
//   any --Cam_ResultStateSetting()--> result (no chasing) --TitleCameraSetting(false)--> title
//
// Every pose request first stops the camera's running tweens (without completing them), so a
// move that was under way can no longer land on top of the new pose or run its completion.
class CameraManager : public MonoSingleton<CameraManager> {
 public:
  // Set by the scene builder.
  engine::Handle<engine::Camera> MainCamera;
  // The player's racer.
  engine::Handle<engine::Transform> Target;
  // Its world position and rotation are the result pose.
  engine::Handle<engine::Transform> Result_Point;
  // Scratch object the title rotation is worked out on.
  engine::Handle<engine::Transform> TempTransform;

  // Where the camera sits, and where it looks, relative to Target while chasing.
  engine::Vector3 Distance_PositionVector{0.0f};
  engine::Vector3 Distance_RotateVector{0.0f};
  bool ChasingSwitch = false;
  // The offsets are being blended from the title to the chase values.
  bool TitleTransition = false;
  float TransitionAccumTime = 0.0f;

  // Tuned values; not meant to be changed at run time.
  float TitleTransitionTime = 1.0f;
  engine::Vector3 TitleDistance{1.75f, 4.76f, -6.5f};
  engine::Vector3 TitleLookAt{0.2f, 1.8f, 0.0f};
  engine::Vector3 InGameDistance{3.5f, 10.0f, -12.5f};
  engine::Vector3 InGameLookAt{-0.0844f, 3.5944f, 0.0f};

  // Whether Cam_ResultStateSetting glides to the result pose (true) or jumps there (false).
  bool ResultCameraTween = false;

  static constexpr float kTitleRotateTime = 0.5f;
  // A hair longer than the turn, so the turn has landed when the move hands over to chasing.
  static constexpr float kTitleMoveTime = 0.51f;
  static constexpr float kResultRotateTime = 0.45f;
  static constexpr float kResultMoveTime = 0.5f;
  static constexpr engine::Vector3 kIntroPosition{7.75f, 2.160001f, -7.5f};
  // Degrees; read back as (358.2, 346.588, 0).
  static constexpr engine::Vector3 kIntroEulerAngles{-1.8f, -13.412f, 0.0f};

  // The intro pose. Leaves ChasingSwitch as it is (off when the app opens).
  void CameraStartSetting();
  // The title pose: at once (offsets set, chasing on, the next physics step places the camera),
  // or with a 0.5 s turn and a 0.51 s move that hand over to chasing when the move ends.
  void TitleCameraSetting(bool useTween = false);
  // Starts the one-second blend from the title offsets to the chase offsets.
  void OnInGameCameraSetting();
  // Stops chasing and goes to the result pose (tweened or at once, by ResultCameraTween), then
  // calls callback, if there is one. The callback is kept inline: the result opens mid-race.
  using ResultCallback = engine::InlineCallback<32>;
  void Cam_ResultStateSetting(ResultCallback callback = nullptr);

 protected:
  void FixedUpdate() override;
  void WipeMembers(MemberWiper& wipe) override {
    MonoSingleton::WipeMembers(wipe);
    wipe(MainCamera, Target, Result_Point, TempTransform, Distance_PositionVector, Distance_RotateVector,
         ChasingSwitch, TitleTransition, TransitionAccumTime, TitleTransitionTime, TitleDistance, TitleLookAt,
         InGameDistance, InGameLookAt, ResultCameraTween, missingReferenceLogged_);
  }

 private:
  // The camera's transform, or nullptr (and an error line naming the field) when it is missing.
  engine::Transform* CameraTransform(const char* operation) const;
  void ApplyTitleOffsets();
  void StopCameraTweens(engine::Transform& camera) const;

  // The chase step reports a missing camera or target once, not fifty times a second.
  bool missingReferenceLogged_ = false;
};

}  // namespace Korvane
