/*
 * Runs delayed calls and coroutines against the clock's game time. A routine that waits records
 * its wake condition in its promise, and RunFrame tests that condition in each unfrozen frame,
 * after making the delayed calls that are due. An entry with an owner holds that owner's liveness
 * record, so its work is dropped once the record says dead. Cancelling only marks entries;
 * RunFrame removes them at its end.
 */
#include "engine/core/Scheduler.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  // A negative resumeAt marks a wait by frame: suspended in frame 10, the routine is ready from
  // frame 11.
  h.promise().resumeAt = -1.0;
  h.promise().suspendedFrame = Engine::HasCurrent() ? Engine::Current().GetClock().frameCount : 0;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().resumeAt = (Engine::HasCurrent() ? Engine::Current().GetClock().now : 0.0) + seconds;
}

void Scheduler::Invoke(Call fn, float delay, const Object* owner) {
  const double now = Engine::HasCurrent() ? Engine::Current().GetClock().now : 0.0;
  // The order number settles ties between calls due at the same time, and a negative delay counts
  // as zero.
  invokes_.push_back({now + std::max(0.0f, delay), order_++, std::move(fn), owner, owner ? owner->Life() : nullptr});
}

void Scheduler::Start(Routine routine, const Object* owner) {
  routines_.push_back({std::move(routine), owner, owner ? owner->Life() : nullptr});
  // Like a call: the routine runs at once up to its first wait.
  const long long frame = Engine::HasCurrent() ? Engine::Current().GetClock().frameCount : 0;
  Running& r = routines_.back();
  Step(r, frame);
}

void Scheduler::Step(Running& r, long long /*frame*/) {
  if (r.routine.Done()) return;
  r.routine.Resume();
  // The promise keeps what the routine threw; it is rethrown here only to log its text, so the
  // other routines still run.
  if (r.routine.Done() && r.routine.Promise().error) {
    try {
      std::rethrow_exception(r.routine.Promise().error);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in a routine", e.what()));
    } catch (...) {
      Log::Error("Unknown failure in a routine");
    }
    r.routine.Promise().error = nullptr;
  }
}

void Scheduler::CancelInvokes(const Object* owner) {
  for (auto& p : invokes_)
    if (p.owner == owner) p.fn = nullptr;
}

void Scheduler::StopRoutines(const Object* owner) {
  // A fresh dead record replaces the shared one, so the routines stop while the owner itself stays
  // alive. Erasing here instead could upset a RunFrame loop in progress.
  for (auto& r : routines_)
    if (r.owner == owner) r.owner = nullptr, r.life = std::make_shared<Liveness>(Liveness{false});
}

void Scheduler::RunFrame(double now, long long frame, bool timeFrozen) {
  if (timeFrozen) return;
  // Delayed calls due by now, earliest first; calls added meanwhile wait for a later frame.
  // The due ones move to a list kept between frames; the rest keep their order.
  std::vector<Pending>& due = due_;
  due.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < invokes_.size(); ++i) {
    if (invokes_[i].due <= now + 1e-6) {
      due.push_back(std::move(invokes_[i]));
    } else {
      if (kept != i) invokes_[kept] = std::move(invokes_[i]);
      ++kept;
    }
  }
  invokes_.erase(invokes_.begin() + static_cast<std::ptrdiff_t>(kept), invokes_.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& p : due) {
    if (!p.fn) continue;
    // Tested right before the call, since an earlier call in this batch may have destroyed the
    // owner.
    if (p.life && !p.life->alive) continue;
    try {
      p.fn();
    } catch (const std::exception& e) {
      Log::Error(fmt::format("{} in a delayed call", e.what()));
    }
  }
  due.clear();

  // Routines: index loop, since a routine may start another.
  const std::size_t n = routines_.size();
  // Routines started during this loop lie beyond n: Start has already run them to their first
  // wait.
  for (std::size_t i = 0; i < n; ++i) {
    Running& r = routines_[i];
    if (r.routine.Done() || (r.life && !r.life->alive)) continue;
    auto& promise = r.routine.Promise();
    const bool ready = promise.resumeAt < 0.0 ? promise.suspendedFrame < frame : promise.resumeAt <= now + 1e-6;
    if (ready) Step(routines_[i], frame);
  }
  // Erased only after the loop, because indices and references into the deque must hold while
  // routines run.
  std::erase_if(routines_, [](const Running& r) { return r.routine.Done() || (r.life && !r.life->alive); });
  std::erase_if(invokes_, [](const Pending& p) { return !p.fn || (p.life && !p.life->alive); });
}

void Scheduler::Clear() {
  invokes_.clear();
  routines_.clear();
}

}  // namespace engine
