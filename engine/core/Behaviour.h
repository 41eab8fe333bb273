#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Collider;
class Collision;

// A component with the full life cycle: created (Awake), enabled, before the first frame (Start),
// every fixed step, every frame, after every frame, destroyed, and the app's pause, focus and quit.
class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Per-frame routine owned by this behaviour; runs at once up to its first wait.
  // Stops when the behaviour is destroyed or its object deactivated.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();
  // Calls fn after delay seconds of game time, while this behaviour lives.
  void Invoke(Scheduler::Call fn, float delay);
  void CancelInvoke();

 protected:
  friend class Scene;
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics contacts of this object's colliders (see engine/physics).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}

 private:
  // The per-step hooks. Overrides may be public or protected; they never call these empty
  // versions, which tell the scene that the class has no such hook so it stops calling it.
  virtual void FixedUpdate() { HasNoHook(kFixedUpdateHook); }
  virtual void Update() { HasNoHook(kUpdateHook); }
  virtual void LateUpdate() { HasNoHook(kLateUpdateHook); }
  static constexpr std::uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
  void HasNoHook(std::uint8_t hook);
  std::uint8_t frameHooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
  std::uint64_t lastPass_ = 0;  // the hook pass that last called this one

  bool enabled_ = true;
  bool enabledCalled_ = false;
  bool startCalled_ = false;
};

}  // namespace engine
