#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/BaseMonoBehaviour.h"
#include "ui/NuvixTweenScale.h"

namespace NuvixLab {

// Tweens the rotation of its object from the Euler angles StartAngle to EndAngle, set up in the
// scene; by default it turns the local rotation without end. Its tweens carry TweenKey().
class NuvixTweenRotation : public BaseMonoBehaviour {
 public:
  engine::Vector3 StartAngle{0.0f, 0.0f, 0.0f};
  engine::Vector3 EndAngle{0.0f, 0.0f, 0.0f};
  engine::RotateMode RotMode = engine::RotateMode::Fast;
  bool IsAlwaysPlay = false;
  // The local rotation; else the world rotation.
  bool IsLocal = true;
  float Delay = 0.0f;
  float Duration = 1.0f;
  int Loop = -1;
  engine::LoopType LoopType = engine::LoopType::Incremental;
  engine::Ease EaseType = engine::Ease::Linear;

  const engine::TweenId& TweenKey() const { return key_.Of(this, "NuvixTweenRotation"); }
  // A tween of this component exists, running or paused.
  bool IsTweening() const;

  void RunTween(std::function<void()> callback = nullptr);
  void Init(bool beKillTween = true);
  void KillTween();

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void ApplyStartAngle();
  ComponentTweenId key_;
};

}  // namespace NuvixLab
