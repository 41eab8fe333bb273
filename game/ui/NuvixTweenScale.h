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

// The id text of a tween component's tweens: the component's address, unique among live ones.
std::string ComponentTweenKey(const void* component, const char* kind);
// Kills, without completing, every tween carrying key.
void KillTweensWithKey(const engine::TweenId& key);

// A tween component's id, made the first time it is asked for by the component it belongs to
// and kept (a copy of the component makes its own): asking every frame whether it tweens
// allocates nothing.
class ComponentTweenId {
 public:
  const engine::TweenId& Of(const void* component, const char* kind) const {
    if (owner_ != component) {
      owner_ = component;
      id_ = ComponentTweenKey(component, kind);
    }
    return id_;
  }

 private:
  mutable const void* owner_ = nullptr;
  mutable engine::TweenId id_;
};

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

  const engine::TweenId& TweenKey() const { return key_.Of(this, "NuvixTweenScale"); }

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

 private:
  ComponentTweenId key_;
};

}  // namespace NuvixLab
