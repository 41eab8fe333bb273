#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace tween_detail {
template <class T>
class PoolAllocator;
class TweenPool;
}  // namespace tween_detail

// Runs every tween of the engine once per frame, after the behaviours' Update and the
// scheduler's routines (a frame hook), on game time unless a tween is set unscaled: at time
// scale 0 game-time tweens stand still, neither starting nor finishing.
//
// Timing: a tween made before the frame's tween pass (set-up code, a behaviour's Update, a button
// handler) takes its first step in that same frame; one made during the pass (in another tween's
// callback) starts at elapsed 0 and takes its first step in the next frame. Kills and
// completions from callbacks take effect at once and never disturb the other tweens of the pass.
// A tween whose target is an engine Object dies with the object (no completion, no callback).
//
// Memory: every tween lives in a block of the runner's pool, reserved when the runner is made
// and grown (never capped) when more tweens run at once; a finished tween's block is reused once
// the last handle to it is gone. Callbacks are kept inline (TweenCallback) and the transform
// shortcuts keep their own lambdas, so those allocate nothing once a race runs. To's std::function
// arguments allocate when their captures do, and a shake draws its swings into a new list.
class TweenRunner : public Subsystem {
 public:
  explicit TweenRunner(Engine& engine);
  ~TweenRunner() override;
  TweenRunner(const TweenRunner&) = delete;
  TweenRunner& operator=(const TweenRunner&) = delete;

  // The running engine's runner.
  static TweenRunner& Current();

  // Tweens from the getter's value (read when the tween starts, after its delay) to end.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  // Interpolated as a float, the setter gets the nearest whole number (halves away from zero).
  // A separate name, so that To(..., 0, d) on a float property stays a smooth float tween.
  Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
  // A rotation toward Euler angles (degrees). frame is the rotation of the space the value is
  // expressed in (the parent's world rotation for a local rotation); only WorldAxisAdd uses it.
  Tween ToRotation(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                   Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast,
                   std::function<Quaternion()> frame = {});
  // Wanders around the value read at the start, within +-strength per axis, and lands back on
  // it. vibrato: swings per second; randomness: degrees (0..180) each swing may turn away from
  // straight back; fadeOut: the swings shrink to nothing by the end.
  Tween Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
              Vector3 strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
  // The same in Euler degrees turned about the rotation's own axes.
  Tween ShakeRotation(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                      float duration, Vector3 strength, int vibrato = 10, float randomness = 90.0f,
                      bool fadeOut = true);

  // Kill functions return how many tweens they ended. With complete, each jumps to its end and
  // runs its OnComplete (an endless one ends the cycle it is in). Tweens made by those callbacks
  // are not part of the kill.
  template <class T>
  int KillTweensOf(const T* target, bool complete = false) {
    return KillTarget(tween_detail::TargetKey(target), complete);
  }
  int KillById(const TweenId& id, bool complete = false);
  int KillAll(bool complete = false);

  // A live tween (playing, paused or waiting out its delay) with this id or target exists.
  bool HasTweenWithId(const TweenId& id) const;
  bool IsTweening(const TweenId& id) const { return HasTweenWithId(id); }
  template <class T>
  bool HasTweensOf(const T* target) const {
    return HasTarget(tween_detail::TargetKey(target));
  }
  std::size_t ActiveCount() const;

  // Blocks of the pool in all, and those holding a tween or a handle's record of one.
  struct PoolUsage {
    std::size_t blocks = 0;
    std::size_t inUse = 0;
  };
  PoolUsage Pool() const;

  // Starts a tween of one of the kinds in TweenCore.h (where the pool's allocator is complete),
  // made from args in the pool. The engine's shortcuts use it to keep their lambdas as they are.
  template <class Core, class... Args>
  Tween Make(Args&&... args) {
    return Add(std::allocate_shared<Core>(tween_detail::PoolAllocator<Core>(pool_), std::forward<Args>(args)...));
  }

  // Blocks reserved when the runner is made: more than a race keeps running at once.
  static constexpr std::size_t kReservedTweens = 64;

 private:
  Tween Add(std::shared_ptr<tween_detail::TweenCore> core);
  void Update(float scaledDeltaTime, float unscaledDeltaTime);
  int KillTarget(const void* key, bool complete);
  template <class Match>
  int KillMatching(const Match& match, bool complete);
  bool HasTarget(const void* key) const;
  void Compact();

  Engine& engine_;
  // Shared with every block's allocator: it outlives the runner while any block is held.
  std::shared_ptr<tween_detail::TweenPool> pool_;
  std::vector<std::shared_ptr<tween_detail::TweenCore>> tweens_;
  // While above 0 a pass over tweens_ is running: dead tweens stay in place until it ends.
  int busy_ = 0;
};

// The same on the running engine's runner.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);

}  // namespace engine
