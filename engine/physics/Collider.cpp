/*
 * Ties a collider to the PhysicsWorld: Awake registers it, setters report changes through Changed,
 * and OnDestroy or the destructor unregisters it. Changed does nothing while world_ is null, so
 * setters also work before registration.
 */
#include "engine/physics/Collider.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// world_ and slot_ stay null, so the copy is not registered until its own Awake.
Collider::Collider(const Collider& other)
    : Component(other),
      center_(other.center_),
      isTrigger_(other.isTrigger_),
      enabled_(other.enabled_),
      layer_(other.layer_) {}

Collider::~Collider() {
  if (world_) world_->Unregister(*this);
}

void Collider::Awake() { GetScene().GetEngine().Get<PhysicsWorld>().Register(*this); }

void Collider::OnDestroy() {
  if (world_) world_->Unregister(*this);
}

void Collider::Changed() {
  if (world_) world_->ColliderChanged();
}

void Collider::SetLayer(int layer) {
  // Checked before storing, so a refused layer leaves the old one in place.
  if (layer < 0 || layer >= PhysicsWorld::kLayerCount)
    throw std::out_of_range(fmt::format("Collider layer {} is outside 0 to {}", layer, PhysicsWorld::kLayerCount - 1));
  layer_ = layer;
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Starts at the collider's own object, so the nearest body wins.
  for (const Transform* t = &GetTransform(); t; t = t->GetParent())
    if (Rigidbody* body = t->GetGameObject().GetComponent<Rigidbody>()) return body;
  return nullptr;
}

}  // namespace engine
