#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "framework/BaseMonoBehaviour.h"

namespace NuvixLab {

// Tweens the local scale of its object from StartScale to EndScale, set up entirely in the
// scene. Its tweens carry TweenKey(), an id of this component's own, so it kills only them.
class NuvixTweenScale : public BaseMonoBehaviour {
 public:
  engine::Vector3 StartScale{1.0f, 1.0f, 1.0f};
  engine::Vector3 EndScale{1.0f, 1.0f, 1.0f};
  // Starts by itself whenever it is enabled.
  bool IsAlwaysPlay = false;
  float Delay = 0.0f;
  float Duration = 1.0f;
  // Cycles in all; -1 repeats without end.
  int Loop = 1;
  engine::LoopType LoopType = engine::LoopType::Incremental;
  engine::Ease EaseType = engine::Ease::Linear;
  // Ease by Curve instead of EaseType.
  bool UseAnimationCurve = false;
  engine::AnimationCurve Curve;

  std::string TweenKey() const;

  // Restarts from StartScale; callback runs once the last cycle has ended.
  void RunTween(std::function<void()> callback = nullptr);
  // Optionally kills, then puts the object at StartScale.
  void Init(bool beKillTween = true);
  // Kills this component's tweens without completing them.
  void KillTween();

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void WipeMembers(MemberWiper& wipe) override {
    BaseMonoBehaviour::WipeMembers(wipe);
    wipe(Curve);
  }
};

// The id text of a tween component's tweens: the component's address, unique among live ones.
std::string ComponentTweenKey(const void* component, const char* kind);
// Kills, without completing, every tween carrying key.
void KillTweensWithKey(const std::string& key);

}  // namespace NuvixLab
