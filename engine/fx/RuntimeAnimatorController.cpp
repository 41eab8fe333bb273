/*
 * Finds parameters by name and picks the state that fits a set of bool values. The pointers
 * returned lead into the controller's own lists, so changing those lists can invalidate them.
 */
#include "engine/fx/RuntimeAnimatorController.h"

#include <algorithm>

namespace engine {

const AnimatorBoolParameter* RuntimeAnimatorController::FindParameter(std::string_view parameter) const {
  auto it = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.name == parameter; });
  return it == parameters.end() ? nullptr : &*it;
}

const AnimatorState* RuntimeAnimatorController::StateFor(const std::map<std::string, bool, std::less<>>& values) const {
  const AnimatorState* fallback = nullptr;
  for (const AnimatorState& state : states) {
    // Set aside first, because all_of holds for an empty list and would hide the states after it.
    if (state.conditions.empty()) {
      if (!fallback) fallback = &state;
      continue;
    }
    const bool holds = std::all_of(state.conditions.begin(), state.conditions.end(), [&](const auto& condition) {
      auto it = values.find(condition.first);
      // A missing value fails the condition, even one that asks for false.
      return it != values.end() && it->second == condition.second;
    });
    if (holds) return &state;
  }
  return fallback;
}

}  // namespace engine
