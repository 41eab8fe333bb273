/*
 * Keeps a table of bool parameters and derives the current state from it through the controller.
 * SetBool and SetController change what the choice depends on and then call Reevaluate, which
 * restarts the state's time when the chosen state differs. Update advances that time.
 */
#include "engine/fx/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// CurrentStateName returns a reference, so its empty answer must outlive the call.
const std::string kNoState;
}  // namespace

// The copy goes on in the same state at the same time, but starts with an empty reported_ and so
// logs unknown names anew.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      controller_(other.controller_),
      values_(other.values_),
      state_(other.state_),
      stateTime_(other.stateTime_) {}

void Animator::SetController(AnimatorControllerPtr controller) {
  if (controller == controller_) return;
  // A controller with the parameters of the one before (a form's, swapped at a race's start)
  // keeps every value as it is: the table is not made again.
  const bool sameParameters =
      controller && controller->parameters.size() == values_.size() &&
      std::all_of(controller->parameters.begin(), controller->parameters.end(),
                  [&](const AnimatorBoolParameter& p) { return values_.find(p.name) != values_.end(); }) &&
      std::all_of(values_.begin(), values_.end(), [&](const auto& value) {
        // Needed as well as the first check, since names can repeat: parameters a, a against
        // values a, b agree in size, and each parameter is found, yet b is stale.
        return std::any_of(controller->parameters.begin(), controller->parameters.end(),
                           [&](const AnimatorBoolParameter& p) { return p.name == value.first; });
      });
  if (!sameParameters) {
    std::map<std::string, bool, std::less<>> values;
    if (controller)
      for (const AnimatorBoolParameter& p : controller->parameters) {
        auto kept = values_.find(p.name);
        values[p.name] = kept != values_.end() ? kept->second : p.defaultValue;
      }
    values_ = std::move(values);
  }
  controller_ = std::move(controller);
  // Names are reported per controller, as the new one may lack others.
  reported_.clear();
  state_ = -1;  // a new controller always starts its state afresh
  Reevaluate();
}

bool Animator::HasParameter(std::string_view name) const { return values_.find(name) != values_.end(); }

void Animator::SetBool(std::string_view name, bool value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    ReportUnknown(name);
    return;
  }
  if (it->second == value) return;
  it->second = value;
  Reevaluate();
}

bool Animator::GetBool(std::string_view name) const {
  auto it = values_.find(name);
  if (it == values_.end()) {
    ReportUnknown(name);
    return false;
  }
  return it->second;
}

void Animator::ReportUnknown(std::string_view name) const {
  // emplace tells whether the name was new, which keeps the log to one line per name.
  if (!reported_.emplace(name).second) return;
  const std::string owner = IsAlive() && AwakeCalled() ? GetGameObject().Name() : std::string("?");
  if (controller_)
    Log::Error("Animator of \"" + owner + "\": controller \"" + controller_->name + "\" has no bool parameter \"" +
               std::string(name) + "\"");
  else
    Log::Error("Animator of \"" + owner + "\" has no controller; parameter \"" + std::string(name) + "\" ignored");
}

const AnimatorState* Animator::State() const {
  // The index is checked at each use because the list may have become shorter since it was stored.
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return nullptr;
  return &controller_->states[static_cast<std::size_t>(state_)];
}

const std::string& Animator::CurrentStateName() const {
  const AnimatorState* state = State();
  return state ? state->name : kNoState;
}

void Animator::Reevaluate() {
  const AnimatorState* found = controller_ ? controller_->StateFor(values_) : nullptr;
  // StateFor returns a pointer into states, so the distance from the first element is the index.
  const int next = found ? static_cast<int>(found - controller_->states.data()) : -1;
  if (next == state_) return;
  state_ = next;
  stateTime_ = 0.0f;
}

void Animator::Update() {
  if (const AnimatorState* state = State()) stateTime_ += engine::Time::DeltaTime() * state->speed;
}

}  // namespace engine
