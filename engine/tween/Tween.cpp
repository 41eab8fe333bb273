/*
 * Implements the tween handle: each Tween method first turns its weak reference into a shared one
 * through Lock, then reads or writes the TweenCore that Advance plays. With a dead core, setters
 * do nothing and getters return a neutral value such as 0 or an empty id. Setters only store
 * settings, while Kill acts at once and may run callbacks before it returns.
 */
#include "engine/tween/Tween.h"

#include <fmt/format.h>

#include "engine/tween/TweenCore.h"

namespace engine {

std::string TweenId::ToString() const {
  if (const int* number = std::get_if<int>(&value_)) return std::to_string(*number);
  if (const std::string* text = std::get_if<std::string>(&value_)) return fmt::format("\"{}\"", *text);
  return "";
}

// The returned pointer keeps the core in existence while the caller uses it. CheckAlive also marks
// the tween dead when its target is gone, so even a const query can end it.
std::shared_ptr<tween_detail::TweenCore> Tween::Lock() const {
  auto core = core_.lock();
  if (!core || !tween_detail::CheckAlive(*core)) return nullptr;
  return core;
}

bool Tween::IsActive() const { return Lock() != nullptr; }

bool Tween::IsPlaying() const {
  auto core = Lock();
  return core && !core->paused;
}

bool Tween::HasStarted() const {
  auto core = Lock();
  return core && core->started;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto core = Lock()) {
    core->ease = ease;
    // EaseAt prefers a curve to any ease, so a leftover curve would hide the new ease, and old
    // parameters would bend it.
    core->easeParameter.reset();
    core->easePeriod.reset();
    core->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (auto core = Lock()) {
    core->ease = ease;
    core->easeParameter = overshootOrAmplitude;
    core->easePeriod = period;
    core->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto core = Lock(); core && !curve.Empty()) core->curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Time already waited still counts: after 0.3 s, a new delay of 0.5 leaves 0.2 s.
  if (auto core = Lock(); core && !core->started) core->delay = seconds < 0.0f ? 0.0f : seconds;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto core = Lock()) {
    core->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetId(TweenId id) {
  if (auto core = Lock()) core->id = std::move(id);
  return *this;
}

Tween& Tween::SetTargetKey(const void* key, std::shared_ptr<Liveness> life) {
  if (auto core = Lock()) {
    core->targetKey = key;
    // Replaced along with the key: a null life counts as alive, so the former target's destruction
    // no longer ends the tween.
    core->life = std::move(life);
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  // Begin works the flag into the end value just once, so a later change could not take effect.
  if (auto core = Lock(); core && !core->started) core->relative = relative;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto core = Lock()) core->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnStart(TweenCallback callback) {
  if (auto core = Lock()) core->onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
  if (auto core = Lock()) core->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
  if (auto core = Lock()) core->onStepComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (auto core = Lock()) core->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  auto core = Lock();
  if (!core) return;
  // Completing ignores pause and any remaining delay; an unstarted tween runs OnStart first, but
  // OnUpdate and OnStepComplete are skipped.
  if (complete)
    tween_detail::CompleteNow(*core);
  else
    tween_detail::KillNow(*core);
}

Tween& Tween::Pause() {
  if (auto core = Lock()) core->paused = true;
  return *this;
}

Tween& Tween::Play() {
  if (auto core = Lock()) core->paused = false;
  return *this;
}

float Tween::Elapsed() const {
  auto core = Lock();
  return core ? static_cast<float>(core->position) : 0.0f;
}

float Tween::Duration() const {
  auto core = Lock();
  return core ? core->duration : 0.0f;
}

float Tween::Delay() const {
  auto core = Lock();
  return core ? core->delay : 0.0f;
}

int Tween::Loops() const {
  auto core = Lock();
  return core ? core->loops : 0;
}

int Tween::CompletedLoops() const {
  auto core = Lock();
  return core ? core->completedLoops : 0;
}

TweenId Tween::Id() const {
  auto core = Lock();
  return core ? core->id : TweenId();
}

}  // namespace engine
