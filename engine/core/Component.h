#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class CloneMap;
class GameObject;
class Transform;
class Scene;

// Something attached to a game object. The engine calls the hooks of behaviours
// (see Behaviour.h); a plain component only has the creation and destroy hooks.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), cloner_(other.cloner_), typeName_(other.typeName_) {}
  Component& operator=(const Component&) = delete;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  // The class name of the concrete component, as the engine saw it when it was added.
  const std::string& TypeName() const { return typeName_; }

  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnDestroy() {}
  bool AwakeCalled() const { return awakeCalled_; }
  // Called on a copy made by Scene::Instantiate, before its creation hook: point the handles
  // that referred into the copied tree at their copies (map.Remap(handle) for each).
  virtual void RemapReferences(const CloneMap& /*map*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  std::function<std::unique_ptr<Component>(const Component&)> cloner_;
  std::string typeName_;
  bool awakeCalled_ = false;
  bool awakePending_ = false;
};

}  // namespace engine
