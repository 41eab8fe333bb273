#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box collider; Size is the full extents in the object's local space, scaled by the
// transform.
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size) : size_(size) {}
  BoxCollider(const BoxCollider& other) = default;

  const Vector3& Size() const { return size_; }
  void SetSize(const Vector3& size) {
    size_ = size;
    Changed();
  }

 protected:
  Vector3 LocalBoxSize() const override { return size_; }

 private:
  Vector3 size_{1.0f};
};

}  // namespace engine
