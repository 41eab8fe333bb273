#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "framework/BaseMonoBehaviour.h"
#include "framework/EngineStatic.h"

// The game's manager base: one component of T placed in the scene, reached through Instance().
// Never creates one. A second component of T is neither stored nor destroyed. Destroying any
// component of T clears the stored one (the next call searches again), then wipes it.
template <class T>
class MonoSingleton : public BaseMonoBehaviour {
 public:
  static T* Instance() {
    auto& slot = Slot();
    if (!slot.InInstance) slot.InInstance = engine::Engine::Current().GetScene().FindObjectOfType<T>();
    return slot.InInstance.Get();
  }
  static bool IsValid() { return Instance() != nullptr; }

 protected:
  void Awake() override {
    auto& slot = Slot();
    if (!slot.InInstance) slot.InInstance = static_cast<T*>(this);
  }
  void OnDestroy() override {
    Slot().InInstance.Reset();
    BaseMonoBehaviour::OnDestroy();
  }

 private:
  struct Statics {
    engine::Handle<T> InInstance;
  };
  static Statics& Slot() { return EngineStatic<MonoSingleton, Statics>(); }
};
