/*
 * Holds a body's settings, velocities and pending forces between physics steps, and decides
 * whether the physics world or game code moved it last. Awake copies the transform's pose and
 * registers the body with the world; teardown unregisters it. AddForce only collects. The pose
 * setters write the transform and remember what it then reads, and the pose getters compare
 * against that.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Zero and negative masses are raised to this, so dividing by the mass stays finite.
constexpr float kMinimumMass = 1e-7f;
}  // namespace

// world_ and slot_ stay null, so the copy does not share the source's registration; its own Awake
// registers it.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() {
  if (world_) world_->Unregister(*this);
}

void Rigidbody::Awake() {
  const Transform& t = GetTransform();
  position_ = t.Position();
  rotation_ = t.Rotation();
  writtenPosition_ = position_;
  writtenRotation_ = t.Rotation();
  GetScene().GetEngine().Get<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->Unregister(*this);
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (!isKinematic_) velocity_ = velocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
  if (!isKinematic_) angularVelocity_ = radiansPerSecond;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic_) return;
  if (world_) world_->ForceAdded(*this);
  // Each mode has its own sum because mass and step length come in only at the step. With mass 2
  // and a 0.02 s step, 10 adds 0.1 m/s as Force, 0.2 as Acceleration, 5 as Impulse and 10 as
  // VelocityChange.
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
}

void Rigidbody::ClearForces() {
  force_ = acceleration_ = impulse_ = velocityChange_ = Vector3(0.0f);
}

void Rigidbody::SetMass(float kilograms) { mass_ = std::max(kilograms, kMinimumMass); }
void Rigidbody::SetDrag(float drag) { drag_ = std::max(drag, 0.0f); }
void Rigidbody::SetAngularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the same value again must not zero the velocities or drop pending forces.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  velocity_ = angularVelocity_ = Vector3(0.0f);
  ClearForces();
}

Vector3 Rigidbody::Position() const {
  const Vector3 current = GetTransform().Position();
  // An exact compare: any difference means the transform was moved since, so it wins over the
  // stored pose.
  return (!world_ || current != writtenPosition_) ? current : position_;
}

Quaternion Rigidbody::Rotation() const {
  const Quaternion current = GetTransform().Rotation();
  return (!world_ || current != writtenRotation_) ? current : rotation_;
}

void Rigidbody::MovePosition(const Vector3& worldPosition) {
  Transform& t = GetTransform();
  t.SetPosition(worldPosition);
  position_ = worldPosition;
  // Read back, not copied from worldPosition: under a parent the transform may return a slightly
  // rounded value, which Position would otherwise take for a move by game code.
  writtenPosition_ = t.Position();
  poseRequested_ = true;
}

void Rigidbody::SetRotation(const Quaternion& worldRotation) {
  Transform& t = GetTransform();
  rotation_ = worldRotation;
  t.SetRotation(rotation_);
  writtenRotation_ = t.Rotation();
  poseRequested_ = true;
}

}  // namespace engine
