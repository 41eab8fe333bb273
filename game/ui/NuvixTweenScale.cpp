/*
 * Plays one component's scale tween under an id built from the component's address, so a restart,
 * a reset or a disable can kill that tween and leave others on the same object alone. OnEnable and
 * Start lead to the same restart, so with IsAlwaysPlay the later call replaces the tween of the
 * earlier.
 */
#include "ui/NuvixTweenScale.h"

#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace NuvixLab {

std::string ComponentTweenKey(const void* component, const char* kind) {
  return fmt::format("{:x}_{}", reinterpret_cast<std::uintptr_t>(component), kind);
}

void KillTweensWithKey(const engine::TweenId& key) {
  auto& tweens = engine::TweenRunner::Current();
  if (tweens.HasTweenWithId(key)) tweens.KillById(key, false);
}

void NuvixTweenScale::KillTween() { KillTweensWithKey(TweenKey()); }

void NuvixTweenScale::RunTween(std::function<void()> callback) {
  KillTween();
  engine::Transform& t = GetTransform();
  // Set now rather than at the tween's start, so StartScale also shows during Delay.
  t.SetLocalScale(StartScale);
  engine::Tween tween = engine::DOScale(t, EndScale, Duration).SetId(TweenKey());
  if (UseAnimationCurve) tween.SetEase(Curve);
  else tween.SetEase(EaseType);
  tween.SetLoops(Loop, LoopType).SetDelay(Delay);
  if (callback) tween.OnComplete(std::move(callback));
}

void NuvixTweenScale::Init(bool beKillTween) {
  if (beKillTween) KillTween();
  GetTransform().SetLocalScale(StartScale);
}

void NuvixTweenScale::OnEnable() {
  if (IsAlwaysPlay) RunTween();
}

void NuvixTweenScale::Start() {
  if (IsAlwaysPlay) RunTween();
}

void NuvixTweenScale::OnDisable() { KillTween(); }

}  // namespace NuvixLab
