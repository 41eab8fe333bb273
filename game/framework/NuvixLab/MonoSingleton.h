#pragma once

#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/EngineStatic.h"

namespace NuvixLab {

// The framework's manager base. Instance() finds the component of T in the scene, or creates
// one on an object named with T's full name, kept across scene loads. A second component of T
// destroys its own object. Once the stored instance is destroyed or the app quits, Instance()
// answers nothing for the rest of the run.
template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // Whether this component's object (when it has no parent) is kept across scene loads.
  bool _dontDestroyOnLoad = true;

  static T* Instance() {
    auto& s = Slot();
    if (s.appIsClosing) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(SyncObj());
    if (!s._instance.IsSet()) {
      auto& scene = engine::Engine::Current().GetScene();
      auto found = scene.FindObjectsOfType<T>();
      if (!found.empty()) {
        s._instance = found.front();
        if (found.size() > 1)
          engine::Log::Error("There is more than one " + engine::ShortTypeName<T>() + " in the scene.");
      }
      if (!s._instance) {
        const std::string name = engine::FullTypeName<T>();
        engine::GameObject* go = scene.Find(name);
        if (!go) go = scene.CreateGameObject(name);
        // Its creation step stores it, marks it to survive and calls OnSingletonAwake.
        T* added = go->AddComponent<T>();
        s._instance = added;
      }
    }
    return s._instance.Get();
  }

 protected:
  virtual void OnSingletonAwake() {}
  void OnApplicationQuit() override { Slot().appIsClosing = true; }

 private:
  void Awake() final {
    std::lock_guard<std::recursive_mutex> lock(SyncObj());
    auto& s = Slot();
    if (!s._instance.IsSet()) {
      s._instance = static_cast<T*>(this);
      engine::GameObject& go = GetGameObject();
      if (go.GetTransform().GetParent() == nullptr && _dontDestroyOnLoad) GetScene().DontDestroyOnLoad(&go);
      OnSingletonAwake();
    } else if (s._instance.Get() != static_cast<T*>(this)) {
      GetScene().DestroyImmediate(&GetGameObject());
    }
  }
  void OnDestroy() final {
    auto& s = Slot();
    if (s._instance.Get() == static_cast<T*>(this)) {
      s._instance.Reset();
      s.appIsClosing = true;
    }
  }

  struct Statics {
    engine::Handle<T> _instance;
    bool appIsClosing = false;
  };
  static Statics& Slot() { return EngineStatic<MonoSingleton, Statics>(); }
  static std::recursive_mutex& SyncObj() {
    static std::recursive_mutex _syncobj;
    return _syncobj;
  }
};

}  // namespace NuvixLab
