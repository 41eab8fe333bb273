#pragma once

#include <cstdint>

#include "engine/core/Engine.h"

// Per-class static storage of the singleton bases. It returns to its initial state whenever a
// new engine starts, so that every engine run (a test, a new game session) starts like a fresh
// launch of the app, exactly as the statics of a freshly started process would.
template <class Owner, class State>
State& EngineStatic() {
  static State state{};
  static std::uint64_t generation = 0;
  if (generation != engine::Engine::Generation()) {
    state = State{};
    generation = engine::Engine::Generation();
  }
  return state;
}
