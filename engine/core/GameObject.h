/*
 * Defines the object that owns a set of components, its transform among them, and finds them by
 * type. AddComponent builds a component, records how to copy it and passes it to AttachComponent,
 * which takes ownership, sets the back pointer and only then tells the scene. The lookups test
 * each entry of components_ with dynamic_cast, so asking for a base class also finds types derived
 * from it; the InChildren forms continue down through the transform's children.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace engine {

class Scene;

// A named, tagged object of the scene carrying a transform and components.
// Created only through the scene (Scene::CreateGameObject, Scene::Instantiate).
class GameObject final : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  // Kept up to date whenever an object is (de)activated or moved to another parent.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }

  // Adds a component; its creation hook runs at once if the object is active
  // (during a scene load, once the whole scene is built).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  void AttachComponent(std::unique_ptr<Component> component, std::string typeName);
  // Works the cached ActiveInHierarchy out again from this object's own flag and its parent's.
  void RefreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  // This object's own switch. activeInHierarchy_ also depends on the parent, so a child of an
  // inactive object has true here and false there.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool surviveLoads_ = false;
  bool destroyQueued_ = false;
  // Not owning: it points at the transform held in components_, which the constructor adds first.
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  // The lambda has T built in, so a copy made from a Component reference keeps its concrete type;
  // it must only be given a T. A type that can't be copied leaves cloner_ empty.
  if constexpr (std::is_copy_constructible_v<T>) {
    static_cast<Component*>(raw)->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  }
  // Moving the unique_ptr does not move the component itself, so raw still points to it.
  AttachComponent(std::move(component), ShortTypeName<T>());
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  // Goes in list order, whether or not the object is active, and passes over components that are
  // no longer alive but still listed.
  for (const auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (c->IsAlive())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search for its whole branch, as nothing below it can be active in
  // the hierarchy.
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->Children())
    if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  // Depth first: this object's own matches come first, then the first child's whole branch before
  // the second child's.
  for (Transform* child : transform_->Children())
    for (T* t : child->GetGameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

// Defined here because it needs the full GameObject, which Component.h only declares; callers must
// include this header. It can return the calling component itself if that is the first match.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
