/*
 * Builds a game object around its transform and reports activation changes and new components to
 * the scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  // The transform is put in by hand, not through AttachComponent, so the scene gets no
  // OnComponentAdded for it; awakeCalled_ marks its creation hook as done.
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = this;
  transform->typeName_ = "Transform";
  transform->awakeCalled_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

// Reads the parent's cached flag, so a parent must be refreshed before its children.
void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_->GetParent();
  activeInHierarchy_ = activeSelf_ && (parent == nullptr || parent->GetGameObject().activeInHierarchy_);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActivation(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::string typeName) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->typeName_ = std::move(typeName);
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(raw);
}

}  // namespace engine
