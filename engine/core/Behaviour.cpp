/*
 * Connects a behaviour to its scene and scheduler. Coroutines and delayed calls are started with
 * this behaviour as their owner, which is how they are found again to be stopped.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake or on an inactive object only the flag changes, and no enable hook is called from
  // here.
  if (!IsAlive() || !AwakeCalled() || !GetGameObject().ActiveInHierarchy()) return;
  if (enabledCalled_ != enabled) GetScene().CallEnable(this, enabled);
}

void Behaviour::HasNoHook(std::uint8_t hook) {
  // Clears one bit: from all three, 7, dropping Update (2) leaves 5.
  frameHooks_ &= static_cast<std::uint8_t>(~hook);
  GetScene().hookListsStale_ = true;
}

bool Behaviour::IsActiveAndEnabled() const { return IsAlive() && enabledCalled_; }

void Behaviour::StartCoroutine(Routine routine) {
  GetScene().GetEngine().GetScheduler().Start(std::move(routine), this);
}

void Behaviour::StopAllCoroutines() { GetScene().GetEngine().GetScheduler().StopRoutines(this); }

void Behaviour::Invoke(Scheduler::Call fn, float delay) {
  GetScene().GetEngine().GetScheduler().Invoke(std::move(fn), delay, this);
}

void Behaviour::CancelInvoke() { GetScene().GetEngine().GetScheduler().CancelInvokes(this); }

}  // namespace engine
