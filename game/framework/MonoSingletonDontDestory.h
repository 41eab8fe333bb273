#pragma once

#include "engine/core/Engine.h"
#include "framework/EngineStatic.h"

// One component of T placed in the scene and kept across scene loads. Never creates one.
// Destroying any component of T, or quitting, clears the stored one; the next call searches again.
template <class T>
class MonoSingletonDontDestory : public engine::Behaviour {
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
    engine::Engine::Current().GetScene().DontDestroyOnLoad(&slot.InInstance->GetGameObject());
  }
  void OnDestroy() override { Slot().InInstance.Reset(); }
  void OnApplicationQuit() override { Slot().InInstance.Reset(); }

  struct Statics {
    engine::Handle<T> InInstance;
  };
  static Statics& Slot() { return EngineStatic<MonoSingletonDontDestory, Statics>(); }
};
