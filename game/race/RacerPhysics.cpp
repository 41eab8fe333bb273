#include "race/RacerPhysics.h"

#include <algorithm>
#include <cmath>

#include "race/SegmentData.h"

namespace Korvane {

void RacerPhysics::DriveForward(engine::Rigidbody& body, float maxPower, float accelPower, float& overCapTime,
                                float overCapLimit, float dt, engine::Vector3& scratch) {
  scratch = body.Velocity();
  if (scratch.z < maxPower) {
    body.AddForce({0.0f, 0.0f, accelPower}, engine::ForceMode::Force);
    return;
  }
  overCapTime += dt;
  // A limit of 0 or less means no easing at all.
  const float share = overCapLimit > 0.0f ? std::min(1.0f, overCapTime / overCapLimit) : 1.0f;
  scratch.z = scratch.z + (maxPower - scratch.z) * share;
  body.SetVelocity(scratch);
}

void RacerPhysics::SlowDown(engine::Rigidbody& body, const engine::Vector3& startVelocity, float elapsed,
                            float duration) {
  const float t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
  const engine::Vector3 current = body.Velocity();
  body.SetVelocity({startVelocity.x + (0.0f - startVelocity.x) * t, current.y,
                    startVelocity.z + (0.0f - startVelocity.z) * t});
}

engine::RigidbodyConstraints RacerPhysics::ConstraintsFor(int32_t form) {
  using engine::RigidbodyConstraints;
  switch (static_cast<TransformerType>(form)) {
    case TransformerType::HUMAN:
    case TransformerType::HELICOPTER:
    case TransformerType::FLYING:
      return RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation;
    default:
      return RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY |
             RigidbodyConstraints::FreezeRotationZ;
  }
}

std::optional<MapEventType> RacerPhysics::TerrainOfTag(std::string_view tag) {
  if (tag == "ROAD") return MapEventType::ROAD;
  if (tag == "PATHWAY") return MapEventType::PATHWAY;
  if (tag == "OFFROAD") return MapEventType::OFFROAD;
  if (tag == "SNOW") return MapEventType::SNOW;
  if (tag == "WATER") return MapEventType::WATER;
  if (tag == "STAIR") return MapEventType::STAIR;
  return std::nullopt;
}

engine::Vector3 RacerPhysics::PositionOf(const engine::Handle<engine::Rigidbody>& body, const engine::Transform& object) {
  if (const engine::Rigidbody* rb = body.Get()) return rb->Position();
  return object.Position();
}

void RacerPhysics::StopRising(engine::Rigidbody& body) {
  engine::Vector3 velocity = body.Velocity();
  if (velocity.y > 0.0f) {
    velocity.y = 0.0f;
    body.SetVelocity(velocity);
  }
}

namespace {
// How far beyond the racer's box a face counts as touching it, and how far under its underside
// the ground must be for the racer to be in the air (a racer bouncing off a face at its foot is
// not).
constexpr float kTouching = 0.15f;
constexpr float kInTheAir = 0.5f;
// A surface this level or more is ground (slopes up to 45°); a steeper one is a face.
constexpr float kGroundNormal = 0.7f;
}  // namespace

bool RacerPhysics::FaceAhead(engine::PhysicsWorld& physics, const engine::Vector3& position) {
  // Along the box's top and bottom edges as well: a face may catch only its top (the front edge
  // of a stair roof) or its bottom.
  engine::RaycastHit hit;
  for (const float up : {0.0f, kHalfHeight - 0.05f, 0.05f - kHalfHeight})
    if (physics.Raycast(position + engine::Vector3(0.0f, up, 0.0f), {0.0f, 0.0f, 1.0f}, kHalfLength + kTouching,
                        &hit, kTrackSolids) &&
        std::abs(hit.normal.y) < kGroundNormal)
      return true;
  return false;
}

bool RacerPhysics::HangingOnFace(engine::PhysicsWorld& physics, const engine::Vector3& position, float forwardSpeed) {
  if (forwardSpeed >= kHangSpeed || !FaceAhead(physics, position)) return false;
  engine::RaycastHit hit;
  // Ground under the middle or under either end: a vehicle may rest on one end (pitched at the
  // foot of a face), and one that does stands on the ground. A leaning face under its nose is no
  // ground.
  for (const float along : {0.0f, kHalfLength - 0.05f, 0.05f - kHalfLength})
    if (physics.Raycast(position + engine::Vector3(0.0f, 0.0f, along), {0.0f, -1.0f, 0.0f}, kHalfHeight + kInTheAir,
                        &hit, kTrackSolids) &&
        hit.normal.y >= kGroundNormal)
      return false;
  return true;
}

void RacerPhysics::DriveForwardOffFaces(engine::PhysicsWorld& physics, engine::Rigidbody& body, int32_t form,
                                       float ceiling, float maxPower, float accelPower, float& overCapTime, float overCapLimit,
                                       float dt, engine::Vector3& scratch) {
  const engine::Vector3 velocity = body.Velocity();
  if (form != static_cast<int32_t>(TransformerType::HELICOPTER)) {
    if (HangingOnFace(physics, body.Position(), velocity.z)) return;
  } else if (body.Position().y < ceiling && velocity.z < kHangSpeed && velocity.y < kHangSpeed &&
             FaceAhead(physics, body.Position())) {
    return;
  }
  DriveForward(body, maxPower, accelPower, overCapTime, overCapLimit, dt, scratch);
}

bool RacerPhysics::UnderRoof(engine::PhysicsWorld& physics, const engine::Vector3& position) {
  return physics.Raycast(position, {0.0f, 1.0f, 0.0f}, kRoofReach, nullptr, kTrackSolids);
}

float RacerPhysics::Progress(float racerZ, float startZ, float totalDistance) {
  return totalDistance > 0.0f ? (racerZ - startZ) / totalDistance : 0.0f;
}

}  // namespace Korvane
