#pragma once

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "framework/BaseMonoBehaviour.h"
#include "framework/EngineStatic.h"

// Like MonoSingleton, but when the scene holds no component of T the accessor creates one on a
// new object "Singleton of <full name>" and calls LoadPrefab on it.
template <class T>
class MonoSingletonWithCreate : public BaseMonoBehaviour {
 public:
  static T* Instance() {
    auto& slot = Slot();
    auto& scene = engine::Engine::Current().GetScene();
    if (!slot.InInstance) slot.InInstance = scene.FindObjectOfType<T>();
    if (!slot.InInstance) {
      slot.InInstance = CreateSingletonObject<T>();
      if (T* created = slot.InInstance.Get()) static_cast<MonoSingletonWithCreate*>(created)->LoadPrefab();
    }
    return slot.InInstance.Get();
  }
  // Whether a live instance is stored; does not search.
  static bool IsValid() { return Slot().InInstance.Get() != nullptr; }

 protected:
  virtual void LoadPrefab() {}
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
  static Statics& Slot() { return EngineStatic<MonoSingletonWithCreate, Statics>(); }
};
