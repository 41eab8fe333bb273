/*
 * Carries the two colliders, velocity and points of a contact to its receiver. The object,
 * transform and body are looked up through the other collider at each call, so that collider must
 * still exist.
 */
#include "engine/physics/Collision.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collision::Collision(Collider& other, Collider& self, const Vector3& relativeVelocity, std::vector<ContactPoint> contacts)
    : other_(&other), self_(&self), relativeVelocity_(relativeVelocity), contacts_(std::move(contacts)) {}

GameObject& Collision::GetGameObject() const { return other_->GetGameObject(); }
Transform& Collision::GetTransform() const { return other_->GetTransform(); }
Rigidbody* Collision::GetRigidbody() const { return other_->AttachedRigidbody(); }

}  // namespace engine
