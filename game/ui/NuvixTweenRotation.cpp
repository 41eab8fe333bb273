/*
 * Keeps at most one keyed rotation tween going per component. RunTween kills the one before, sets
 * the start angle and builds a new tween from the fields; OnDisable kills it.
 */
#include "ui/NuvixTweenRotation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "ui/NuvixTweenScale.h"

namespace NuvixLab {

bool NuvixTweenRotation::IsTweening() const { return engine::TweenRunner::Current().HasTweenWithId(TweenKey()); }

void NuvixTweenRotation::KillTween() { KillTweensWithKey(TweenKey()); }

void NuvixTweenRotation::ApplyStartAngle() {
  if (IsLocal) GetTransform().SetLocalEulerAngles(StartAngle);
  else GetTransform().SetEulerAngles(StartAngle);
}

void NuvixTweenRotation::RunTween(std::function<void()> callback) {
  KillTween();
  // The tween sets out from the current rotation, so the object must be at StartAngle first.
  ApplyStartAngle();
  engine::Transform& t = GetTransform();
  engine::Tween tween = IsLocal ? engine::DOLocalRotate(t, EndAngle, Duration, RotMode)
                                : engine::DORotate(t, EndAngle, Duration, RotMode);
  tween.SetLoops(Loop, LoopType).SetId(TweenKey()).SetEase(EaseType).SetDelay(Delay);
  // Needs a finite Loop: the default of -1 never completes.
  if (callback) tween.OnComplete(std::move(callback));
}

void NuvixTweenRotation::Init(bool beKillTween) {
  if (beKillTween) KillTween();
  ApplyStartAngle();
}

void NuvixTweenRotation::OnEnable() {
  if (IsAlwaysPlay) RunTween();
}

void NuvixTweenRotation::Start() {
  // OnEnable has already started a tween by now; RunTween replaces it.
  if (IsAlwaysPlay) RunTween();
}

void NuvixTweenRotation::OnDisable() { KillTween(); }

}  // namespace NuvixLab
