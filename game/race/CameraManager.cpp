/*
 * Moves the camera either by writing or tweening its transform directly, or by setting two offsets
 * that FixedUpdate adds to the target's position. ChasingSwitch decides whether the offsets are
 * applied, and TitleTransition whether they are still being blended. The title tween hands over to
 * chasing in its completion callback, while the result pose switches chasing off first so that the
 * physics step does not overwrite it.
 */
#include "race/CameraManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"

namespace Korvane {

namespace {

// The caller's follow-up (opening the result screen) must not take the racer's step down with it.
void RunResultCallback(const CameraManager::ResultCallback& callback) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("CameraManager: the callback of Cam_ResultStateSetting failed: ") + e.what());
  } catch (...) {
    engine::Log::Error("CameraManager: the callback of Cam_ResultStateSetting failed");
  }
}

}  // namespace

engine::Transform* CameraManager::CameraTransform(const char* operation) const {
  if (engine::Camera* camera = MainCamera.Get()) return &camera->GetTransform();
  engine::Log::Error(std::string("CameraManager: MainCamera is not set; ") + operation + " cannot move the camera");
  return nullptr;
}

void CameraManager::StopCameraTweens(engine::Transform& camera) const {
  engine::TweenRunner::Current().KillTweensOf(&camera);
}

// Ending the blend here matters: with TitleTransition left on, the next physics step would
// overwrite the title offsets.
void CameraManager::ApplyTitleOffsets() {
  Distance_PositionVector = TitleDistance;
  Distance_RotateVector = TitleLookAt;
  TitleTransition = false;
  ChasingSwitch = true;
}

void CameraManager::CameraStartSetting() {
  engine::Transform* camera = CameraTransform("CameraStartSetting");
  if (!camera) return;
  StopCameraTweens(*camera);
  camera->SetPosition(kIntroPosition);
  camera->SetEulerAngles(kIntroEulerAngles);
}

void CameraManager::TitleCameraSetting(bool useTween) {
  if (!useTween) {
    // A missing camera is no error on this path: the offsets are still set, and the chase step
    // reports it.
    if (engine::Camera* camera = MainCamera.Get()) StopCameraTweens(camera->GetTransform());
    ApplyTitleOffsets();
    return;
  }

  engine::Transform* camera = CameraTransform("TitleCameraSetting");
  if (!camera) return;
  engine::Transform* target = Target.Get();
  if (!target) {
    engine::Log::Error("CameraManager: Target is not set; TitleCameraSetting has nothing to frame");
    return;
  }
  StopCameraTweens(*camera);

  // Read once, so both tweens aim at where the target stands now and do not follow it if it moves
  // meanwhile.
  const engine::Vector3 targetPosition = target->Position();
  const engine::Vector3 titlePosition = targetPosition + TitleDistance;
  // LookAt on the scratch object gives the final angles without turning the camera itself, which
  // still has to tween from its present rotation.
  if (engine::Transform* scratch = TempTransform.Get()) {
    scratch->SetPosition(titlePosition);
    scratch->LookAt(targetPosition + TitleLookAt);
    engine::DORotate(*camera, scratch->EulerAngles(), kTitleRotateTime, engine::RotateMode::Fast)
        .SetEase(engine::Ease::Linear);
  } else {
    engine::Log::Error("CameraManager: TempTransform is not set; the camera moves to the title pose without turning");
  }
  // The move is bound to the camera; the manager may be gone by the time it lands.
  engine::Handle<CameraManager> self(this);
  engine::DOMove(*camera, titlePosition, kTitleMoveTime).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (CameraManager* manager = self.Get()) manager->ApplyTitleOffsets();
  });
}

// Only arms the blend; FixedUpdate advances it, and only while ChasingSwitch is on.
void CameraManager::OnInGameCameraSetting() {
  TransitionAccumTime = 0.0f;
  TitleTransition = true;
}

void CameraManager::Cam_ResultStateSetting(ResultCallback callback) {
  // Switched off before the reference checks, so chasing ends even when the camera or the marker
  // is missing.
  ChasingSwitch = false;
  engine::Transform* camera = CameraTransform("Cam_ResultStateSetting");
  engine::Transform* resultPoint = Result_Point.Get();
  if (camera) StopCameraTweens(*camera);
  if (camera && !resultPoint)
    engine::Log::Error("CameraManager: Result_Point is not set; the camera stays where it is for the result");
  if (!camera || !resultPoint) {
    // The result screen still has to open.
    RunResultCallback(callback);
    return;
  }

  if (ResultCameraTween) {
    engine::DORotate(*camera, resultPoint->EulerAngles(), kResultRotateTime, engine::RotateMode::Fast)
        .SetEase(engine::Ease::Linear);
    // The callback hangs on the move because it is the longer tween, 0.5 s against 0.45 s for the
    // turn, so both have landed when the result opens.
    engine::DOMove(*camera, resultPoint->Position(), kResultMoveTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([callback = std::move(callback)] { RunResultCallback(callback); });
    return;
  }
  camera->SetRotation(resultPoint->Rotation());
  camera->SetPosition(resultPoint->Position());
  RunResultCallback(callback);
}

void CameraManager::FixedUpdate() {
  if (!ChasingSwitch) return;

  if (TitleTransition) {
    TransitionAccumTime += engine::Time::FixedDeltaTime();
    // A quarter of the way through a 1 s blend t is 0.25, and the camera's height offset is 4.76 +
    // (10 - 4.76) * 0.25 = 6.07. A time of 0 or less skips the division and goes straight to the
    // chase offsets.
    const float t =
        TitleTransitionTime > 0.0f ? std::clamp(TransitionAccumTime / TitleTransitionTime, 0.0f, 1.0f) : 1.0f;
    Distance_PositionVector = TitleDistance + (InGameDistance - TitleDistance) * t;
    Distance_RotateVector = TitleLookAt + (InGameLookAt - TitleLookAt) * t;
    // Strictly past the end: a step landing exactly on it still counts as blending.
    if (TransitionAccumTime > TitleTransitionTime) {
      TitleTransition = false;
      Distance_PositionVector = InGameDistance;
      Distance_RotateVector = InGameLookAt;
    }
  }

  // Checked after the blend, so the blend keeps its timing even while a reference is missing.
  engine::Camera* camera = MainCamera.Get();
  engine::Transform* target = Target.Get();
  if (!camera || !target) {
    if (!missingReferenceLogged_)
      engine::Log::Error(camera ? "CameraManager: Target is not set; the camera has nothing to chase"
                                : "CameraManager: MainCamera is not set; nothing follows the racer");
    missingReferenceLogged_ = true;
    return;
  }
  // Rearms the report, so a reference lost again later is logged again.
  missingReferenceLogged_ = false;

  engine::Transform& cameraTransform = camera->GetTransform();
  const engine::Vector3 targetPosition = target->Position();
  // The position has to be set before LookAt, since the viewing direction is worked out from where
  // the camera stands.
  cameraTransform.SetPosition(targetPosition + Distance_PositionVector);
  cameraTransform.LookAt(targetPosition + Distance_RotateVector);
}

}  // namespace Korvane
