#pragma once

#include "engine/core/Behaviour.h"
#include "framework/MemberWiper.h"

// A behaviour that, when destroyed, empties its collections and drops its references
// (see MemberWiper), so that nothing it held outlives it through a shared list.
class BaseMonoBehaviour : public engine::Behaviour {
 protected:
  void OnDestroy() override {
    MemberWiper wipe;
    WipeMembers(wipe);
  }
  // Lists the members the wipe applies to: the base's first, then this class's own.
  virtual void WipeMembers(MemberWiper& /*wipe*/) {}
};
