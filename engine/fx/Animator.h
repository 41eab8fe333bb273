#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/fx/RuntimeAnimatorController.h"

namespace engine {

// Plays the states of a controller on its object, chosen by the controller's bool parameters.
// The renderer reads CurrentStateName() and StateTime() to pose the model.
//
// Swapping the controller keeps the value of every parameter the new controller also has;
// the others take the new controller's defaults. A parameter the controller does not have
// reads false and cannot be set; that is logged once per name, as it is almost always a typo.
class Animator : public Behaviour {
 public:
  Animator() = default;
  explicit Animator(AnimatorControllerPtr controller) { SetController(std::move(controller)); }
  Animator(const Animator& other);

  const AnimatorControllerPtr& Controller() const { return controller_; }
  void SetController(AnimatorControllerPtr controller);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // "" without a controller or when no state applies.
  const std::string& CurrentStateName() const;
  // Seconds of game time (times the state's speed) since the current state was entered.
  float StateTime() const { return stateTime_; }

 protected:
  void Update() override;

 private:
  void Reevaluate();
  const AnimatorState* State() const;
  void ReportUnknown(std::string_view name) const;

  AnimatorControllerPtr controller_;
  std::map<std::string, bool, std::less<>> values_;
  // Index into the controller's states, -1 for none: the controller's lists may be edited.
  int state_ = -1;
  float stateTime_ = 0.0f;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
