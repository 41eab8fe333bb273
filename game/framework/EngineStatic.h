#pragma once

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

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

// The object the creating singleton bases make when the scene holds no T: "Singleton of " + T's
// full name, carrying a new T (whose creation hook runs at once). Returns that T, or nullptr.
template <class T>
T* CreateSingletonObject() {
  engine::GameObject* go =
      engine::Engine::Current().GetScene().CreateGameObject("Singleton of " + engine::FullTypeName<T>());
  go->AddComponent<T>();
  return go->GetComponent<T>();
}
