#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/InlineFunction.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Delayed calls and per-frame routines, both in game time: while the time scale is 0 they wait.
class Scheduler {
 public:
  // A delayed call: kept without an allocation when its captures take at most 64 bytes.
  using Call = InlineFunction<64>;
  // Room for the delayed calls a busy frame has pending, made once so that a race's frames do not
  // grow the lists when a burst of calls sets a new high.
  static constexpr std::size_t kRoom = 128;
  Scheduler() {
    invokes_.reserve(kRoom);
    due_.reserve(kRoom);
  }
  // fn runs once delay seconds of game time have passed, if owner (when given) still lives.
  void Invoke(Call fn, float delay, const Object* owner = nullptr);
  void Start(Routine routine, const Object* owner);
  void CancelInvokes(const Object* owner);
  void StopRoutines(const Object* owner);

  // Runs what is due; called once per frame by the engine.
  void RunFrame(double now, long long frame, bool timeFrozen);
  void Clear();
  std::size_t PendingCount() const { return invokes_.size() + routines_.size(); }

 private:
  struct Pending {
    double due;
    long long order;
    Call fn;
    const Object* owner;
    std::shared_ptr<Liveness> life;
  };
  struct Running {
    Routine routine;
    const Object* owner;
    std::shared_ptr<Liveness> life;
  };
  void Step(Running& r, long long frame);

  std::vector<Pending> invokes_;
  std::vector<Pending> due_;  // the delayed calls of the frame being run
  // A deque keeps references valid while a routine starts another.
  std::deque<Running> routines_;
  long long order_ = 0;
};

}  // namespace engine
