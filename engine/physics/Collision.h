#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
namespace detail {
class PhysicsWorldImpl;
}

struct ContactPoint {
  Vector3 point{0.0f};
  // Points from the other collider toward this one.
  Vector3 normal{0.0f};
  // Negative while the shapes overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of a contact that began this physics step.
class Collision {
 public:
  Collision(Collider& other, Collider& self, const Vector3& relativeVelocity, std::vector<ContactPoint> contacts);

  Collider& GetCollider() const { return *other_; }
  GameObject& GetGameObject() const;
  Transform& GetTransform() const;
  // The other side's body, or nullptr when it is static.
  Rigidbody* GetRigidbody() const;
  // This side's collider.
  Collider& GetThisCollider() const { return *self_; }
  // The other body's velocity minus this one's, just before the contact was resolved.
  const Vector3& RelativeVelocity() const { return relativeVelocity_; }
  const std::vector<ContactPoint>& Contacts() const { return contacts_; }
  std::size_t ContactCount() const { return contacts_.size(); }
  const ContactPoint& GetContact(std::size_t index) const { return contacts_.at(index); }

 private:
  // The world lends its contact list to each Collision it sends, and takes it back after.
  friend class detail::PhysicsWorldImpl;
  Collider* other_;
  Collider* self_;
  Vector3 relativeVelocity_;
  std::vector<ContactPoint> contacts_;
};

}  // namespace engine
