#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

// Switches the game's screens. Each state (screen) has a root object that is active only while
// that state is current; named triggers move between states along the transitions added.
//
// - Entering a state deactivates every other state's root (unless it is the new one's too), then
//   activates the new root, then calls the state's handler.
// - A trigger applies the first transition added for it from the current state; failing that,
//   the first one from kAnyState. A transition may lead to the current state: it is entered again.
// - A trigger that no transition uses, or none from the current state, changes nothing and logs
//   an error line (see the texts in UIStateMachine.cpp): such a trigger is a bug in the caller.
// - A trigger fired while a state is being entered (from a handler or from an OnEnable of the new
//   screen) is queued and applied once that entry is over, in the order fired.
class UIStateMachine : public Behaviour {
 public:
  static constexpr std::string_view kAnyState = "Any";

  // A state without a root (nullptr) switches no screen. The root is made inactive at once
  // unless the state is current. A name already used is refused with an error line.
  void AddState(std::string name, GameObject* screenRoot, std::function<void()> onEnter = {});
  // fromState is a state's name or kAnyState; both states must have been added.
  void AddTransition(std::string trigger, std::string fromState, std::string toState);
  // Enters the state at once (roots switched, handler called).
  void SetInitialState(const std::string& name);
  // True when a transition was applied, or queued because a state is being entered. A trigger
  // applied at once makes no copy of its name (a screen change in a race allocates nothing).
  bool SetTrigger(std::string_view trigger);

  // Empty before the first state is entered.
  const std::string& CurrentState() const { return current_; }
  bool HasState(std::string_view name) const;
  GameObject* ScreenRoot(std::string_view state) const;

 protected:
  void RemapReferences(const CloneMap& map) override;

 private:
  struct State {
    std::string name;
    Handle<GameObject> root;
    std::function<void()> onEnter;
  };
  struct Transition {
    std::string trigger, from, to;
  };
  const State* FindState(std::string_view name) const;
  bool Apply(std::string_view trigger);
  void Enter(const State& state);
  void Drain();
  std::string Who() const;

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::string current_;
  std::deque<std::string> queued_;
  bool entering_ = false;
};

}  // namespace engine
