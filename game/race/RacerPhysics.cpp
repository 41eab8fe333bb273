#include "race/RacerPhysics.h"

#include <algorithm>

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

float RacerPhysics::Progress(float racerZ, float startZ, float totalDistance) {
  return totalDistance > 0.0f ? (racerZ - startZ) / totalDistance : 0.0f;
}

}  // namespace Korvane
