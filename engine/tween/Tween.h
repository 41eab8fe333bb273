#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCallback.h"

namespace engine {

// How the cycles of a looping tween follow each other. The numbers are stored in scene data.
enum class LoopType : int {
  Restart = 0,      // every cycle starts again from the start value
  Yoyo = 1,         // the odd cycles play backwards, back to the start value
  Incremental = 2,  // every cycle goes on from where the last ended, adding the same change
};

// How a rotation tween reaches its Euler angles. The numbers are stored in scene data.
enum class RotateMode : int {
  Fast = 0,           // the shortest way to the end rotation, never more than 180 degrees
  FastBeyond360 = 1,  // the Euler angles are interpolated: 720 about y spins twice
  WorldAxisAdd = 2,   // the angles are a turn added about the world axes
  LocalAxisAdd = 3,   // the angles are a turn added about the object's own axes
};

// What a tween is known by, besides its target: an int or a text (5 and "5" are different ids).
class TweenId {
 public:
  TweenId() = default;
  TweenId(int id) : value_(id) {}
  TweenId(std::string id) : value_(std::move(id)) {}
  TweenId(std::string_view id) : value_(std::string(id)) {}
  TweenId(const char* id) {
    if (id) value_ = std::string(id);
  }

  bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
  // For log lines: 5, "spin", or nothing.
  std::string ToString() const;
  bool operator==(const TweenId&) const = default;

 private:
  std::variant<std::monostate, int, std::string> value_;
};

namespace tween_detail {
class TweenCore;

// The key a target is known by. Engine objects are keyed by their Object part, so a component
// is found whether it is named through its own type or a base. Only pointer arithmetic, never a
// read: asking about an object that has been freed is safe (and finds nothing).
template <class T>
const void* TargetKey(const T* target) {
  if constexpr (std::is_base_of_v<Object, T>)
    return static_cast<const void*>(static_cast<const Object*>(target));
  else
    return static_cast<const void*>(target);
}
}  // namespace tween_detail

// A cheap, copyable handle to a running tween, made by TweenRunner (or the shortcuts such as
// DOMove). Once the tween has been killed or has finished, the handle is inert: setters do
// nothing and IsActive() is false. Setters chain and are meant to follow the creation at once:
//   DOLocalMoveX(t, 5, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
// SetDelay and SetRelative only matter until the tween has started (its delay is over).
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // Active and not paused (a tween waiting out its delay counts as playing).
  bool IsPlaying() const;
  // The delay is over and the start value has been read.
  bool HasStarted() const;

  Tween& SetEase(Ease ease);
  // overshootOrAmplitude: Back overshoot, Elastic amplitude or Flash count; period: Elastic period.
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  // The curve's value over the cycle is the progress; a curve without keys leaves the ease as it was.
  Tween& SetEase(const AnimationCurve& curve);
  Tween& SetDelay(float seconds);
  // count: cycles in all (1 plays once, -1 or any negative repeats without end; 0 counts as 1).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetId(TweenId id);
  // What KillTweensOf finds it by. An engine Object also bounds the tween's life: when the
  // object is destroyed, the tween dies with it (silently, no completion).
  template <class T>
  Tween& SetTarget(const T* target);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Run on real time: keeps moving while the time scale is 0 (pause menus).
  Tween& SetUnscaled(bool unscaled = true);

  // Callbacks are kept inside the tween (see TweenCallback for how much they may capture); a
  // lambda, a function or a std::function<void()> will do.
  // When the delay is over and the start value has been read.
  Tween& OnStart(TweenCallback callback);
  // After the value has been set, every frame it moves.
  Tween& OnUpdate(TweenCallback callback);
  // After each cycle (each loop) ends, the last one included.
  Tween& OnStepComplete(TweenCallback callback);
  // Once, after the last cycle; never for an endless tween unless it is completed by a call.
  Tween& OnComplete(TweenCallback callback);

  // Stops the tween where it is; with complete, jumps to the end first and runs OnComplete
  // (an endless tween ends the cycle it is in).
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  Tween& Pause();
  Tween& Play();

  // Seconds played since the delay ended, all cycles counted.
  float Elapsed() const;
  // Seconds of one cycle.
  float Duration() const;
  float Delay() const;
  // Cycles in all (-1 for endless) and cycles finished so far.
  int Loops() const;
  int CompletedLoops() const;
  TweenId Id() const;

 private:
  friend class TweenRunner;
  explicit Tween(std::weak_ptr<tween_detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<tween_detail::TweenCore> Lock() const;
  Tween& SetTargetKey(const void* key, std::shared_ptr<Liveness> life);

  std::weak_ptr<tween_detail::TweenCore> core_;
};

template <class T>
Tween& Tween::SetTarget(const T* target) {
  std::shared_ptr<Liveness> life;
  if constexpr (std::is_base_of_v<Object, T>) {
    if (target) life = static_cast<const Object*>(target)->Life();
  }
  return SetTargetKey(tween_detail::TargetKey(target), std::move(life));
}

}  // namespace engine
