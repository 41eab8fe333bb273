/*
 * Moves a UI between named states, showing the screen root of the current one and hiding the
 * others. A trigger is matched to a transition in Apply, and Enter switches the screens and runs
 * the state's handler. Triggers fired during that handler wait in a queue that Drain works through
 * afterwards. States must be added before the transitions that name them.
 */
#include "engine/ui/UIStateMachine.h"

#include <fmt/format.h>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A chain of handlers that keep firing triggers at each other would never end.
constexpr int kMaxQueuedTransitions = 64;
}  // namespace

std::string UIStateMachine::Who() const { return fmt::format("UIStateMachine on \"{}\"", GetGameObject().Name()); }

const UIStateMachine::State* UIStateMachine::FindState(std::string_view name) const {
  for (const State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool UIStateMachine::HasState(std::string_view name) const { return FindState(name) != nullptr; }

GameObject* UIStateMachine::ScreenRoot(std::string_view state) const {
  const State* s = FindState(state);
  return s ? s->root.Get() : nullptr;
}

void UIStateMachine::AddState(std::string name, GameObject* screenRoot, std::function<void()> onEnter) {
  if (name.empty() || name == kAnyState || FindState(name)) {
    Log::Error(fmt::format("{}: cannot add a state named \"{}\"", Who(), name));
    return;
  }
  const State* current = FindState(current_);
  // A new state's screen starts hidden, unless the current state already shows the same root.
  if (screenRoot && !(current && current->root.Get() == screenRoot)) screenRoot->SetActive(false);
  states_.push_back({std::move(name), screenRoot, std::move(onEnter)});
}

void UIStateMachine::AddTransition(std::string trigger, std::string fromState, std::string toState) {
  const bool fromKnown = fromState == kAnyState || FindState(fromState);
  if (trigger.empty() || !fromKnown || !FindState(toState)) {
    Log::Error(fmt::format("{}: cannot add the transition \"{}\" from \"{}\" to \"{}\"", Who(), trigger, fromState, toState));
    return;
  }
  transitions_.push_back({std::move(trigger), std::move(fromState), std::move(toState)});
}

void UIStateMachine::SetInitialState(const std::string& name) {
  if (!FindState(name)) {
    Log::Error(fmt::format("{}: unknown state \"{}\"", Who(), name));
    return;
  }
  if (entering_) {
    Log::Error(fmt::format("{}: the initial state \"{}\" cannot be set while entering \"{}\"", Who(), name, current_));
    return;
  }
  Enter(*FindState(name));
  Drain();
}

bool UIStateMachine::SetTrigger(std::string_view trigger) {
  // True here means only queued: the transition is looked up later, from whatever state is current
  // by then.
  if (entering_) {
    queued_.emplace_back(trigger);
    return true;
  }
  const bool applied = Apply(trigger);
  Drain();
  return applied;
}

bool UIStateMachine::Apply(std::string_view trigger) {
  const Transition* chosen = nullptr;
  bool known = false;
  for (const Transition& t : transitions_) {
    if (t.trigger != trigger) continue;
    known = true;
    // An exact match wins over kAnyState whatever the order of adding: in "Menu", a rule from
    // "Menu" beats an earlier one from kAnyState. Between equals, the first added wins.
    if (t.from == current_) {
      chosen = &t;
      break;
    }
    if (!chosen && t.from == kAnyState) chosen = &t;
  }
  if (!chosen) {
    if (!known) {
      Log::Error(fmt::format("{}: unknown trigger \"{}\"", Who(), trigger));
    } else {
      Log::Error(fmt::format("{}: trigger \"{}\" has no transition from state \"{}\"", Who(), trigger, current_));
    }
    return false;
  }
  // AddTransition accepted only a known target, and states are never removed here, so the lookup
  // succeeds.
  Enter(*FindState(chosen->to));
  return true;
}

void UIStateMachine::Drain() {
  // One flat loop: a trigger fired by a handler is applied here, after that handler returned,
  // never from inside it.
  int applied = 0;
  while (!queued_.empty()) {
    // Triggers without a transition count too. The 64th is still applied; a 65th empties the
    // queue.
    if (++applied > kMaxQueuedTransitions) {
      Log::Error(fmt::format("{}: stopped after {} queued triggers; the enter handlers keep firing them", Who(),
                             kMaxQueuedTransitions));
      queued_.clear();
      break;
    }
    // Taken off the queue before Apply, because the handler it runs may append more triggers, and
    // a throw clears the queue.
    const std::string next = std::move(queued_.front());
    queued_.pop_front();
    Apply(next);
  }
}

void UIStateMachine::Enter(const State& entered) {
  // Copied: a handler may add states, which moves the vector.
  const State state = entered;
  // Ends the entering phase on every way out, so a throwing handler cannot leave later triggers
  // queued forever.
  struct Guard {
    bool& flag;
    std::deque<std::string>& queue;
    bool ok = false;
    ~Guard() {
      flag = false;
      // A handler that threw leaves no half-done chain behind.
      if (!ok) queue.clear();
    }
  } guard{entering_, queued_};
  entering_ = true;
  current_ = state.name;
  GameObject* root = state.root.Get();
  for (const State& other : states_)
    if (GameObject* r = other.root.Get(); r && r != root) r->SetActive(false);
  if (root) root->SetActive(true);
  if (state.onEnter) state.onEnter();
  guard.ok = true;
}

void UIStateMachine::RemapReferences(const CloneMap& map) {
  for (State& s : states_) map.Remap(s.root);
}

}  // namespace engine
