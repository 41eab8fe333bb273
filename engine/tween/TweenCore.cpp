#include "engine/tween/TweenCore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::tween_detail {

namespace {

std::string Named(const TweenCore& t) { return t.id.IsSet() ? fmt::format(" with id {}", t.id.ToString()) : ""; }

// A throwing callback must not stop the frame, nor the other tweens: log it like a behaviour's.
template <class F>
bool Guard(const TweenCore& t, const char* hook, F&& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in the {} of a tween{}", e.what(), hook, Named(t)));
  } catch (...) {
    Log::Error(fmt::format("Unknown failure in the {} of a tween{}", hook, Named(t)));
  }
  return false;
}

// The callback is moved out while it runs, so that it may replace itself or kill its tween
// without destroying the function that is running; it goes back unless it was replaced.
void Run(TweenCore& t, TweenCallback TweenCore::*slot, const char* hook) {
  if (!(t.*slot)) return;
  TweenCallback callback = std::move(t.*slot);
  t.*slot = nullptr;
  Guard(t, hook, callback);
  if (!(t.*slot) && t.alive) t.*slot = std::move(callback);
}

bool Start(TweenCore& t) {
  t.started = true;
  if (!Guard(t, "getter", [&] { t.Begin(); })) {
    KillNow(t);
    return false;
  }
  Run(t, &TweenCore::onStart, "OnStart");
  return t.alive;
}

// Sets the value at point u (0..1) of the given cycle; false when the tween died doing it.
bool ApplyCycle(TweenCore& t, int cycle, float u) {
  const bool backward = t.loopType == LoopType::Yoyo && cycle % 2 == 1;
  float p = t.EaseAt(backward ? 1.0f - u : u);
  if (t.ClampsProgress()) p = std::clamp(p, 0.0f, 1.0f);
  const int increments = t.loopType == LoopType::Incremental ? cycle : 0;
  if (!Guard(t, "setter", [&] { t.Apply(p, increments); })) {
    KillNow(t);
    return false;
  }
  return t.alive;
}

void Finish(TweenCore& t) {
  // Dead before the callback runs: the callback may start a tween with the same id or target.
  t.alive = false;
  TweenCallback callback = std::move(t.onComplete);
  t.onComplete = nullptr;
  if (callback) Guard(t, "OnComplete", callback);
}

}  // namespace

float TweenCore::EaseAt(float u) const {
  if (curve) return curve->EvaluateNormalized(u);
  return EaseValue(ease, u, easeParameter, easePeriod);
}

bool CheckAlive(TweenCore& t) {
  if (t.alive && !t.TargetAlive()) t.alive = false;
  return t.alive;
}

void KillNow(TweenCore& t) { t.alive = false; }

void Advance(TweenCore& t, float dt) {
  if (!CheckAlive(t) || t.paused || !(dt > 0.0f)) return;
  double time = dt;
  if (!t.started) {
    t.delayElapsed += time;
    if (t.delayElapsed + kTimeEpsilon < t.delay) return;
    time = std::max(0.0, t.delayElapsed - t.delay);
    if (!Start(t)) return;
  }
  const bool endless = t.loops < 0;
  const int cycles = endless ? 1 : std::max(1, t.loops);
  bool done = false;
  int cycle = 0;
  float u = 1.0f;
  if (t.duration <= 0.0f) {
    // Nothing to play out: land on the end at once, even when endless.
    done = true;
    cycle = cycles - 1;
  } else {
    const double d = t.duration;
    t.position += time;
    if (!endless && t.position + kTimeEpsilon >= d * cycles) {
      t.position = d * cycles;
      done = true;
      cycle = cycles - 1;
    } else {
      cycle = static_cast<int>(std::floor((t.position + kTimeEpsilon) / d));
      u = static_cast<float>(std::clamp((t.position - cycle * d) / d, 0.0, 1.0));
    }
  }
  const int finished = done ? cycle + 1 : cycle;
  int newlyFinished = finished - t.completedLoops;
  t.completedLoops = finished;
  if (!ApplyCycle(t, cycle, u)) return;
  Run(t, &TweenCore::onUpdate, "OnUpdate");
  for (; newlyFinished > 0 && t.alive; --newlyFinished) Run(t, &TweenCore::onStepComplete, "OnStepComplete");
  if (done && t.alive) Finish(t);
}

void CompleteNow(TweenCore& t) {
  if (!CheckAlive(t)) return;
  if (!t.started && !Start(t)) return;
  const int last = t.loops < 0 ? t.completedLoops : std::max(1, t.loops) - 1;
  if (!ApplyCycle(t, last, 1.0f)) return;
  t.completedLoops = last + 1;
  t.position = static_cast<double>(t.duration) * t.completedLoops;
  Finish(t);
}

void RotationPath::Begin(const Quaternion& current, bool relative) {
  start_ = glm::normalize(current);
  switch (mode_) {
    case RotateMode::Fast: {
      end_ = EulerToQuaternion(relative ? QuaternionToEuler(start_) + endArgument_ : endArgument_);
      Quaternion delta = end_ * glm::inverse(start_);
      // q and -q are the same rotation; the one with w >= 0 turns the short way.
      if (delta.w < 0.0f) delta = -delta;
      const Vector3 v(delta.x, delta.y, delta.z);
      const float length = glm::length(v);
      if (length > 1e-7f) {
        axis_ = v / length;
        angle_ = 2.0f * std::atan2(length, delta.w);
      } else {
        axis_ = Vector3(0, 1, 0);
        angle_ = 0.0f;
      }
      break;
    }
    case RotateMode::FastBeyond360:
      startEuler_ = QuaternionToEuler(start_);
      change_ = relative ? endArgument_ : endArgument_ - startEuler_;
      break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
      change_ = endArgument_;
      break;
  }
}

Quaternion RotationPath::Along(float total) const {
  switch (mode_) {
    case RotateMode::Fast:
      if (total == 1.0f) return end_;
      return glm::angleAxis(angle_ * total, axis_) * start_;
    case RotateMode::FastBeyond360:
      return EulerToQuaternion(startEuler_ + change_ * total);
    case RotateMode::LocalAxisAdd:
      return start_ * EulerToQuaternion(change_ * total);
    case RotateMode::WorldAxisAdd:
      break;  // never asked: At turns it about its frame
  }
  return AroundWorldAxes(total, Quaternion(1, 0, 0, 0));
}

Quaternion RotationPath::AroundWorldAxes(float total, const Quaternion& frame) const {
  return glm::inverse(frame) * EulerToQuaternion(change_ * total) * frame * start_;
}

void ShakeTween::Begin() {
  Capture();
  MakeWaypoints();
}

void ShakeTween::MakeWaypoints() {
  waypoints_.clear();
  const Vector3 strength = glm::abs(settings_.strength);
  const int count = std::max(2, static_cast<int>(static_cast<float>(settings_.vibrato) * duration));
  const float randomness = std::clamp(settings_.randomness, 0.0f, 180.0f);
  // Directions live in the axes that shake at all, so a flat strength such as (0, 0, 20) still
  // swings fully along its one axis.
  int axes[3];
  int dims = 0;
  for (int a = 0; a < 3; ++a)
    if (strength[a] > 0.0f) axes[dims++] = a;

  float sign = random_.Value() < 0.5f ? -1.0f : 1.0f;
  float angle = random_.Range(0.0f, 360.0f);
  Vector3 direction(0.0f);
  for (int i = 0; i < count - 1; ++i) {
    Vector3 unit(0.0f);
    if (dims == 1) {
      // Back and forth, each swing a little shorter or not, as random as asked.
      unit[axes[0]] = sign * random_.Range(1.0f - randomness / 180.0f, 1.0f);
      sign = -sign;
    } else if (dims == 2) {
      if (i > 0) angle += 180.0f + random_.Range(-randomness, randomness);
      unit[axes[0]] = std::cos(glm::radians(angle));
      unit[axes[1]] = std::sin(glm::radians(angle));
    } else if (dims == 3) {
      if (i == 0) {
        const float z = random_.Range(-1.0f, 1.0f);
        const float phi = random_.Range(0.0f, glm::two_pi<float>());
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vector3(r * std::cos(phi), r * std::sin(phi), z);
      } else {
        // Roughly opposite the last swing, turned by up to the randomness.
        const Vector3 back = -direction;
        Vector3 side = glm::cross(back, Vector3(random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f),
                                                random_.Range(-1.0f, 1.0f)));
        if (glm::length(side) < 1e-4f) side = glm::cross(back, std::abs(back.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
        direction = glm::normalize(glm::angleAxis(glm::radians(random_.Range(0.0f, randomness)), glm::normalize(side)) * back);
      }
      unit = direction;
    }
    const float fade = settings_.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    waypoints_.push_back(glm::clamp(unit, Vector3(-1.0f), Vector3(1.0f)) * strength * fade);
  }
  waypoints_.push_back(Vector3(0.0f));
}

void ShakeTween::Apply(float p, int /*increments*/) {
  if (p >= 1.0f || waypoints_.empty()) return SetOffset(Vector3(0.0f));
  const float x = p * static_cast<float>(waypoints_.size());
  const std::size_t i = std::min(waypoints_.size() - 1, static_cast<std::size_t>(x));
  const Vector3 from = i == 0 ? Vector3(0.0f) : waypoints_[i - 1];
  SetOffset(glm::mix(from, waypoints_[i], x - static_cast<float>(i)));
}

}  // namespace engine::tween_detail
