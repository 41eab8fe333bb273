#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;

class PhysicsWorld;

namespace detail {
class PhysicsWorldImpl;
struct ColliderSlot;
}  // namespace detail

// A shape in the physics world. Solid colliders block each other; a trigger collider lets
// everything through and reports what enters it. A collider belongs to the Rigidbody on its
// object or on the nearest parent that has one (the colliders of one body move together and
// never touch each other); a collider with no body above it is static. It follows its
// transform (position, rotation and scale) and is in the world only while enabled and active.
class Collider : public Component {
 public:
  Collider(const Collider& other);
  ~Collider() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
  }
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Changed();
  }
  // Offset of the shape's centre from the object's origin, in the object's local space.
  const Vector3& Center() const { return center_; }
  void SetCenter(const Vector3& center) {
    center_ = center;
    Changed();
  }
  // 0 to 31; PhysicsWorld::IgnoreLayerCollision decides which layers meet.
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  // The body this collider moves with, or nullptr for a static collider.
  Rigidbody* AttachedRigidbody() const;

 protected:
  Collider() = default;
  // Full extents, local to the object (before its scale), of the box the world builds.
  virtual Vector3 LocalBoxSize() const = 0;
  // Tells the world that the shape may have changed.
  void Changed();
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class detail::PhysicsWorldImpl;

  Vector3 center_{0.0f};
  bool isTrigger_ = false;
  bool enabled_ = true;
  int layer_ = 0;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace engine
