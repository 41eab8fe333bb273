/*
 * Steps the engine's tweens once per frame and ends them on request by target, by id or all at
 * once. Each factory method wraps its arguments in a tween kind, which Make allocates from the
 * pool and Add appends to tweens_. Update and KillMatching both walk that list while callbacks may
 * add or kill tweens, so they raise busy_, go by index and stop at the size they started with.
 * Dead tweens leave the list only in Compact, once no walk is running. The free functions at the
 * end forward to the current engine's runner.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenCore.h"

namespace engine {

using tween_detail::TweenCore;

TweenRunner::TweenRunner(Engine& engine)
    : engine_(engine), pool_(std::make_shared<tween_detail::TweenPool>(kReservedTweens)) {
  tweens_.reserve(kReservedTweens);
  // The hook is handed one time step, so the unscaled one is read from the clock each time the
  // hook runs.
  engine_.AddFrameHook([this](float scaled) { Update(scaled, engine_.GetClock().unscaledDeltaTime); });
}

TweenRunner::~TweenRunner() = default;

TweenRunner& TweenRunner::Current() { return Engine::Current().Get<TweenRunner>(); }

Tween TweenRunner::Add(std::shared_ptr<TweenCore> core) {
  // This can reallocate tweens_ in the middle of a pass, which is why the passes index the list
  // and keep a reference to the tween itself, not to its slot.
  tweens_.push_back(core);
  return Tween(core);
}

Tween TweenRunner::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return Make<tween_detail::ValueTween<float>>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenRunner::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
  return Make<tween_detail::ValueTween<Vector3>>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenRunner::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return Make<tween_detail::ValueTween<Color>>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenRunner::ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  auto read = [getter = std::move(getter)] { return static_cast<float>(getter()); };
  // A plain cast would cut off the fraction: 2.9 would reach the setter as 2, where lround gives
  // 3.
  auto write = [setter = std::move(setter)](float v) { setter(static_cast<int>(std::lround(v))); };
  // The end value passes through a float, which holds whole numbers exactly up to 16777216;
  // 16777217 would already come out as 16777216.
  return Make<tween_detail::ValueTween<float, decltype(read), decltype(write)>>(std::move(read), std::move(write),
                                                                                static_cast<float>(end), duration);
}

Tween TweenRunner::ToRotation(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                              Vector3 endEuler, float duration, RotateMode mode, std::function<Quaternion()> frame) {
  return Make<tween_detail::RotationTween<>>(std::move(getter), std::move(setter), std::move(frame), endEuler, duration,
                                             mode);
}

Tween TweenRunner::Shake(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                         Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Make<tween_detail::VectorShake>(std::move(getter), std::move(setter), duration,
                                         tween_detail::ShakeSettings{strength, vibrato, randomness, fadeOut},
                                         engine_.GetRandom());
}

Tween TweenRunner::ShakeRotation(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                                 float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  return Make<tween_detail::RotationShake>(std::move(getter), std::move(setter), duration,
                                           tween_detail::ShakeSettings{strength, vibrato, randomness, fadeOut},
                                           engine_.GetRandom());
}

void TweenRunner::Update(float scaledDeltaTime, float unscaledDeltaTime) {
  // A callback may call a kill function, which ends in Compact. With busy_ raised that call erases
  // nothing, so the indices and n stay valid.
  ++busy_;
  // Tweens added during the pass sit past n and wait for the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenCore& t = *tweens_[i];
    tween_detail::Advance(t, t.unscaled ? unscaledDeltaTime : scaledDeltaTime);
  }
  // This has to come before Compact, which returns at once while busy_ is above 0. A kill inside
  // the pass takes busy_ from 1 to 2 and back to 1, and erases nothing; here it reaches 0 and the
  // dead tweens go.
  --busy_;
  Compact();
}

void TweenRunner::Compact() {
  if (busy_ > 0) return;
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& t) { return !tween_detail::CheckAlive(*t); });
}

// Ends each live tween that match accepts. One that an earlier callback of the same pass has
// already ended fails CheckAlive when its turn comes, so this call does not count it.
template <class Match>
int TweenRunner::KillMatching(const Match& match, bool complete) {
  ++busy_;
  int count = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenCore& t = *tweens_[i];
    if (!tween_detail::CheckAlive(t) || !match(t)) continue;
    ++count;
    if (complete)
      tween_detail::CompleteNow(t);
    else
      tween_detail::KillNow(t);
  }
  --busy_;
  Compact();
  return count;
}

int TweenRunner::KillTarget(const void* key, bool complete) {
  // A null key would otherwise match each tween whose targetKey is null.
  if (!key) return 0;
  return KillMatching([key](const TweenCore& t) { return t.targetKey == key; }, complete);
}

int TweenRunner::KillById(const TweenId& id, bool complete) {
  if (!id.IsSet()) return 0;
  return KillMatching([&id](const TweenCore& t) { return t.id == id; }, complete);
}

int TweenRunner::KillAll(bool complete) {
  return KillMatching([](const TweenCore&) { return true; }, complete);
}

bool TweenRunner::HasTweenWithId(const TweenId& id) const {
  if (!id.IsSet()) return false;
  // Being in the list does not mean being alive: a tween whose target died since the last Compact
  // is still there, so both conditions are tested.
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&id](const auto& t) { return t->alive && t->TargetAlive() && t->id == id; });
}

bool TweenRunner::HasTarget(const void* key) const {
  if (!key) return false;
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [key](const auto& t) { return t->alive && t->TargetAlive() && t->targetKey == key; });
}

// Counted one by one because tweens_.size() would include dead tweens that await Compact.
std::size_t TweenRunner::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->alive && t->TargetAlive(); }));
}

// The blocks in use can outnumber ActiveCount: a finished tween whose handle is still kept counts
// here but not there.
TweenRunner::PoolUsage TweenRunner::Pool() const { return {pool_->BlockCount(), pool_->BlocksInUse()}; }

Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return TweenRunner::Current().To(std::move(getter), std::move(setter), end, duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration) {
  return TweenRunner::Current().To(std::move(getter), std::move(setter), end, duration);
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return TweenRunner::Current().To(std::move(getter), std::move(setter), end, duration);
}

Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  return TweenRunner::Current().ToInt(std::move(getter), std::move(setter), end, duration);
}

}  // namespace engine
