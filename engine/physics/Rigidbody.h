#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

namespace detail {
class PhysicsWorldImpl;
struct BodySlot;
}  // namespace detail

// How AddForce changes a body's velocity at the next physics step (dt is the fixed step):
// Force: v += force / mass × dt; Acceleration: v += force × dt (mass ignored);
// Impulse: v += force / mass; VelocityChange: v += force (mass ignored).
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Axes a body may not move along or turn about (world axes). Bits as game data stores them.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator^(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) ^ static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                           static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }
// True when every bit of flags is set in value.
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints flags) { return (value & flags) == flags; }

// A simulated body. Colliders on its object and on its children (see Collider) give it its
// shape; its pose is written to its transform after every physics step. Units: metres, kg,
// seconds, radians. Settings may change at any time and take effect at the next step.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  // A copy has the settings; it starts at rest, with no pending force.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  Vector3 Velocity() const { return velocity_; }
  // Ignored while kinematic.
  void SetVelocity(const Vector3& velocity);
  // Radians per second, world axes.
  Vector3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& radiansPerSecond);
  // Added up until the next physics step, applied there, then cleared. Ignored while kinematic.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  float Mass() const { return mass_; }
  // Values below 1e-7 kg are raised to it.
  void SetMass(float kilograms);
  // Linear drag: each step the velocity is multiplied by 1 / (1 + drag × dt).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  // The same rule for the angular velocity.
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  // A kinematic body stays where it is (or where its transform is put): no force, no gravity,
  // no push moves it, yet it still collides and enters triggers. Switching either way zeroes
  // the velocities.
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints) { constraints_ = constraints; }

  // World pose of the body (its transform's pose if game code has moved the transform since
  // the last step).
  Vector3 Position() const;
  Quaternion Rotation() const;
  // Teleports the body and its transform; the velocity is kept.
  void MovePosition(const Vector3& worldPosition);
  void SetRotation(const Quaternion& worldRotation);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class detail::PhysicsWorldImpl;
  void ClearForces();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
  Vector3 force_{0.0f};
  Vector3 acceleration_{0.0f};
  Vector3 impulse_{0.0f};
  Vector3 velocityChange_{0.0f};
  // The body's pose, and the transform's pose as it read right after the world last wrote it
  // (a difference means game code moved the transform).
  Vector3 position_{0.0f};
  Quaternion rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 writtenPosition_{0.0f};
  Quaternion writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool poseRequested_ = false;
  PhysicsWorld* world_ = nullptr;
  detail::BodySlot* slot_ = nullptr;
};

}  // namespace engine
