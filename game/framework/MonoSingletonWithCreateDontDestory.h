#pragma once

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "framework/EngineStatic.h"

// Creates its instance when none is found (as MonoSingletonWithCreate) and keeps it across scene
// loads. Once the app quits, IsValid() answers false for good, though Instance() still works.
template <class T>
class MonoSingletonWithCreateDontDestory : public engine::Behaviour {
 public:
  static T* Instance() {
    auto& slot = Slot();
    auto& scene = engine::Engine::Current().GetScene();
    if (!slot.InInstance) slot.InInstance = scene.FindObjectOfType<T>();
    if (!slot.InInstance) {
      slot.InInstance = CreateSingletonObject<T>();
      if (T* created = slot.InInstance.Get()) static_cast<MonoSingletonWithCreateDontDestory*>(created)->LoadPrefab();
    }
    return slot.InInstance.Get();
  }
  static bool IsValid() { return Slot().InInstance.Get() != nullptr && !Slot().IsQuit; }
  static bool IsQuit() { return Slot().IsQuit; }

 protected:
  virtual void LoadPrefab() {}
  void Awake() override {
    auto& slot = Slot();
    if (!slot.InInstance) slot.InInstance = static_cast<T*>(this);
    engine::Engine::Current().GetScene().DontDestroyOnLoad(&slot.InInstance->GetGameObject());
  }
  void OnDestroy() override { Slot().InInstance.Reset(); }
  void OnApplicationQuit() override {
    Slot().InInstance.Reset();
    Slot().IsQuit = true;
  }

 private:
  struct Statics {
    engine::Handle<T> InInstance;
    bool IsQuit = false;
  };
  static Statics& Slot() { return EngineStatic<MonoSingletonWithCreateDontDestory, Statics>(); }
};
