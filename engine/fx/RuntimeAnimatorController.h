#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataObject.h"

namespace engine {

struct AnimatorBoolParameter {
  std::string name;
  bool defaultValue = false;
};

// A named pose the renderer plays (a procedural animation such as "Dance" or "Run"),
// entered while every listed condition holds.
struct AnimatorState {
  std::string name;
  // Parameter name → the value it must have. No conditions: the fallback state.
  std::map<std::string, bool, std::less<>> conditions;
  float speed = 1.0f;  // how fast its time runs
  bool loop = true;
};

// What an animator plays: its bool parameters with their defaults, and its states in order of
// preference. The current state is the first one whose conditions all hold; when none does,
// the first state without conditions, and with none of those either, no state ("").
class RuntimeAnimatorController final : public DataObject {
 public:
  RuntimeAnimatorController() = default;
  RuntimeAnimatorController(std::string controllerName, std::vector<AnimatorBoolParameter> parameterList,
                            std::vector<AnimatorState> stateList)
      : parameters(std::move(parameterList)), states(std::move(stateList)) {
    name = std::move(controllerName);
  }

  std::vector<AnimatorBoolParameter> parameters;
  std::vector<AnimatorState> states;

  const AnimatorBoolParameter* FindParameter(std::string_view parameter) const;
  // The state for these parameter values (see above); nullptr when none applies.
  const AnimatorState* StateFor(const std::map<std::string, bool, std::less<>>& values) const;
};

using AnimatorControllerPtr = std::shared_ptr<const RuntimeAnimatorController>;

}  // namespace engine
