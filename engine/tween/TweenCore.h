#pragma once

// The tween runner's own parts, shared by Tween.cpp and TweenRunner.cpp; not for other code.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCallback.h"
#include "engine/tween/TweenPool.h"

namespace engine::tween_detail {

// Frame times are floats: ten frames of 0.1f add up to a hair under or over 1. Anything within
// this of a cycle's end counts as the end, so a tween lands on the frame it should.
inline constexpr double kTimeEpsilon = 1e-5;

// One tween: its settings, its clock and how it reads and writes its value.
class TweenCore {
 public:
  explicit TweenCore(float duration) : duration(duration < 0.0f ? 0.0f : duration) {}
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Reads the start value (the delay is over).
  virtual void Begin() = 0;
  // Sets the value at eased progress p of a cycle; increments is how many whole changes to add
  // first (incremental loops).
  virtual void Apply(float p, int increments) = 0;
  // Shakes wander inside their strength: an overshooting ease must not push them out of it.
  virtual bool ClampsProgress() const { return false; }

  bool TargetAlive() const { return !life || life->alive; }
  float EaseAt(float u) const;

  // Settings.
  TweenId id;
  const void* targetKey = nullptr;
  std::shared_ptr<Liveness> life;
  Ease ease = Ease::Unset;
  std::optional<float> easeParameter;
  std::optional<float> easePeriod;
  std::shared_ptr<const AnimationCurve> curve;
  float duration;
  float delay = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  bool unscaled = false;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete;

  // Clock.
  bool alive = true;
  bool paused = false;
  bool started = false;
  double delayElapsed = 0.0;
  double position = 0.0;
  int completedLoops = 0;
};

// Advances t by dt seconds of its clock; runs its callbacks.
void Advance(TweenCore& t, float dt);
// Jumps t to its end (the end of the cycle in progress if endless) and runs OnComplete.
void CompleteNow(TweenCore& t);
void KillNow(TweenCore& t);
// True when t is alive and its target too; kills it silently when the target is gone.
bool CheckAlive(TweenCore& t);

// Colours tween channel by channel.
inline Color operator+(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

// start + change * p, landing exactly on the end value at p = 1. The getter and setter are kept
// as they are given: the engine's shortcuts pass their own lambdas, the runner's To std::function.
template <class T, class Getter = std::function<T()>, class Setter = std::function<void(T)>>
class ValueTween final : public TweenCore {
 public:
  ValueTween(Getter getter, Setter setter, T end, float duration)
      : TweenCore(duration), getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(end) {}

  void Begin() override {
    start_ = getter_();
    end_ = relative ? start_ + endArgument_ : endArgument_;
    change_ = end_ - start_;
  }
  void Apply(float p, int increments) override {
    if (increments == 0 && p == 1.0f) return setter_(end_);
    if (increments == 0 && p == 0.0f) return setter_(start_);
    setter_(start_ + change_ * (static_cast<float>(increments) + p));
  }

 private:
  Getter getter_;
  Setter setter_;
  T endArgument_;
  T start_{};
  T end_{};
  T change_{};
};

// The way from a start rotation toward Euler angles, in one of the rotate modes.
class RotationPath {
 public:
  RotationPath(Vector3 endEuler, RotateMode mode) : endArgument_(endEuler), mode_(mode) {}

  void Begin(const Quaternion& current, bool relative);
  // Only the world-axis mode turns about the axes of a frame.
  bool UsesFrame() const { return mode_ == RotateMode::WorldAxisAdd; }
  // The rotation at total progress (whole increments plus the eased progress of the cycle);
  // frame: the rotation of the space the value lives in, read only when UsesFrame().
  template <class Frame>
  Quaternion At(float total, const Frame& frame) const {
    if (total == 0.0f) return start_;
    if (UsesFrame()) return AroundWorldAxes(total, frame());
    return Along(total);
  }

 private:
  // The modes that need no frame.
  Quaternion Along(float total) const;
  Quaternion AroundWorldAxes(float total, const Quaternion& frame) const;

  Vector3 endArgument_;
  RotateMode mode_;
  Quaternion start_{1, 0, 0, 0};
  Quaternion end_{1, 0, 0, 0};
  Vector3 startEuler_{0.0f};
  Vector3 change_{0.0f};
  Vector3 axis_{0, 1, 0};
  float angle_ = 0.0f;
};

// A rotation toward Euler angles. Frame gives the rotation of the space the value lives in (a
// local rotation's parent), for the world-axis mode; an empty std::function stands for a world
// rotation.
template <class Getter = std::function<Quaternion()>, class Setter = std::function<void(const Quaternion&)>,
          class Frame = std::function<Quaternion()>>
class RotationTween final : public TweenCore {
 public:
  RotationTween(Getter getter, Setter setter, Frame frame, Vector3 endEuler, float duration, RotateMode mode)
      : TweenCore(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        frame_(std::move(frame)),
        path_(endEuler, mode) {}

  void Begin() override { path_.Begin(getter_(), relative); }
  void Apply(float p, int increments) override {
    setter_(path_.At(static_cast<float>(increments) + p, [this] { return FrameRotation(); }));
  }

 private:
  Quaternion FrameRotation() const {
    if constexpr (std::is_constructible_v<bool, const Frame&>) {
      if (!frame_) return Quaternion(1, 0, 0, 0);
    }
    return frame_();
  }

  Getter getter_;
  Setter setter_;
  Frame frame_;
  RotationPath path_;
};

struct ShakeSettings {
  Vector3 strength{1.0f};
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
};

// Random offsets inside the strength box, returning to offset zero at the end.
class ShakeTween : public TweenCore {
 public:
  ShakeTween(float duration, const ShakeSettings& settings, Random& random)
      : TweenCore(duration), settings_(settings), random_(random) {}

  void Begin() override;
  void Apply(float p, int increments) override;
  bool ClampsProgress() const override { return true; }

 protected:
  virtual void Capture() = 0;
  virtual void SetOffset(const Vector3& offset) = 0;

 private:
  void MakeWaypoints();

  ShakeSettings settings_;
  Random& random_;
  std::vector<Vector3> waypoints_;  // the last one is zero
};

class VectorShake final : public ShakeTween {
 public:
  VectorShake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
              const ShakeSettings& settings, Random& random)
      : ShakeTween(duration, settings, random), getter_(std::move(getter)), setter_(std::move(setter)) {}

 protected:
  void Capture() override { origin_ = getter_(); }
  void SetOffset(const Vector3& offset) override { setter_(origin_ + offset); }

 private:
  std::function<Vector3()> getter_;
  std::function<void(Vector3)> setter_;
  Vector3 origin_{0.0f};
};

// Offsets are Euler angles (degrees) turned about the object's own axes.
class RotationShake final : public ShakeTween {
 public:
  RotationShake(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter, float duration,
                const ShakeSettings& settings, Random& random)
      : ShakeTween(duration, settings, random), getter_(std::move(getter)), setter_(std::move(setter)) {}

 protected:
  void Capture() override { origin_ = getter_(); }
  void SetOffset(const Vector3& offset) override {
    setter_(offset == Vector3(0.0f) ? origin_ : origin_ * EulerToQuaternion(offset));
  }

 private:
  std::function<Quaternion()> getter_;
  std::function<void(const Quaternion&)> setter_;
  Quaternion origin_{1, 0, 0, 0};
};

}  // namespace engine::tween_detail
