#pragma once

#include <optional>
#include <string_view>

#include "data/GameEnums.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Korvane {

// The physics rules the player's racer and the computer racers share: the forward-speed cap,
// the finish slow-down, the constraints of each form and the terrain volumes' tags.
class RacerPhysics {
 public:
  // Below the cap the racer is pushed by its form's force (a continuous force, so mass and step
  // matter). At or over it, the excess is eased away: the longer the racer has been over the cap
  // since its last completed morph (overCapTime, in seconds, grows here), the more of the excess
  // goes in this step; from overCapLimit on, all of it. scratch receives the velocity worked on.
  static void DriveForward(engine::Rigidbody& body, float maxPower, float accelPower, float& overCapTime,
                           float overCapLimit, float dt, engine::Vector3& scratch);

  // One step of the finish slow-down: x and z go linearly from startVelocity to 0 as elapsed
  // reaches duration, and stay 0 after; the vertical speed is left to gravity.
  static void SlowDown(engine::Rigidbody& body, const engine::Vector3& startVelocity, float elapsed, float duration);

  // Every form slides only along y and z. Walkers and fliers stay upright; the vehicles may
  // pitch to follow ramps and stairs.
  static engine::RigidbodyConstraints ConstraintsFor(int32_t form);

  // The terrain a volume's tag names ("ROAD" ... "STAIR"); nothing for any other tag.
  static std::optional<MapEventType> TerrainOfTag(std::string_view tag);

  // Where a racer is: its body's position, or its object's while it has no body.
  static engine::Vector3 PositionOf(const engine::Handle<engine::Rigidbody>& body, const engine::Transform& object);

  // Cuts an upward speed to 0, keeping x and z (a morph or a finish must not launch the racer).
  static void StopRising(engine::Rigidbody& body);

  // Progress along the track for a rank bar: 0 at the start line, 1 at the end line. A track
  // without length reads 0 rather than dividing by it.
  static float Progress(float racerZ, float startZ, float totalDistance);
};

}  // namespace Korvane
