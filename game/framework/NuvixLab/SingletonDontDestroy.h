#pragma once

#include "engine/core/Engine.h"
#include "framework/EngineStatic.h"

namespace NuvixLab {

// A component of T stored in a plain static field when it is created; a second one destroys
// its own object. Kept across scene loads when it has no parent and m_DontDestroyOnLoad is set.
template <class T>
class SingletonDontDestroy : public engine::Behaviour {
 public:
  bool m_DontDestroyOnLoad = true;
  // The stored component, or nothing (also once it has been destroyed).
  static inline engine::Handle<T> Instance;

 protected:
  virtual void OnSingletonAwake() {}

 private:
  void Awake() final {
    if (!Instance) {
      Instance = static_cast<T*>(this);
      engine::GameObject& go = GetGameObject();
      if (go.GetTransform().GetParent() == nullptr && m_DontDestroyOnLoad) GetScene().DontDestroyOnLoad(&go);
      OnSingletonAwake();
    } else if (Instance.Get() != static_cast<T*>(this)) {
      GetScene().DestroyImmediate(&GetGameObject());
    }
  }
  void OnDestroy() final {
    if (Instance.Get() == static_cast<T*>(this)) Instance.Reset();
  }
};

}  // namespace NuvixLab
