#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "data/GameEnums.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "race/SegmentData.h"

namespace Korvane {

// The physics rules the player's racer and the computer racers share: the forward-speed cap,
// the finish slow-down, the constraints of each form and the terrain volumes' tags.
class RacerPhysics {
 public:
  // The racers' box (app/scene/Racers.cpp): 1 m wide, 1 m high and 2 m long.
  static constexpr float kHalfHeight = 0.5f;
  static constexpr float kHalfLength = 1.0f;
  // The layers a racer's rays look at: the track's solids, not the debris (no face). A ray cast
  // from inside the racer's own box does not hit it.
  static constexpr std::uint32_t kTrackSolids = engine::PhysicsWorld::kAllLayers & ~(1u << kDebrisLayer);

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

  // How high a level face a racer rides over instead of stopping against it (the physics world's
  // step-over height, set by the race): the edge of the next segment's ground, met while the racer
  // is still sunk into the one it came down on after a hard landing or a long jump, as a wheel
  // rolls over a seam.
  static constexpr float kRideOverLip = 0.12f;

  // The human's stair climb pushes it up against the stair's roof, which is what holds it at the
  // stairs: only a racer with a solid above it within kRoofReach (a roof over the walking line,
  // 3 m up, or 8 m at the foot of a flight down) is under one. A human that comes into charge in
  // front of a roof, level with it, or on top of one, has nothing over it, and is not pushed up
  // for ever.
  static constexpr float kRoofReach = 9.0f;
  static bool UnderRoof(engine::PhysicsWorld& physics, const engine::Vector3& position);

  // A racer stopped against a face with no ground under it (a morph that completes in the air in
  // front of a wall, a block or a stair roof) would be held up there for good by the friction its
  // own drive presses it into the face with: wheels, feet and hulls have no grip in the air. Such a
  // racer is not to be driven until it has dropped onto the ground. True when forwardSpeed is
  // under kHangSpeed, a solid stands right in front of the racer's box and none is right under it.
  // (The helicopter climbs the faces it is pressed against and is always driven.)
  static constexpr float kHangSpeed = 0.5f;
  static bool HangingOnFace(engine::PhysicsWorld& physics, const engine::Vector3& position, float forwardSpeed);
  // A steep face right in front of the racer's box (within kTouching of its nose, at its middle,
  // top or bottom).
  static bool FaceAhead(engine::PhysicsWorld& physics, const engine::Vector3& position);
  // DriveForward for a racer of this form, unless it is hanging on a face (any form but the
  // helicopter), or is a helicopter held still against one under its ceiling (its lift works below
  // that height): pressed into a face at its foot, where the contact pushes straight back, friction
  // holds it down against its lift as on an upright face; undriven for a moment, it lifts off along
  // the face and climbs it when driven again.
  static void DriveForwardOffFaces(engine::PhysicsWorld& physics, engine::Rigidbody& body, int32_t form, float ceiling,
                                   float maxPower, float accelPower, float& overCapTime, float overCapLimit, float dt,
                                   engine::Vector3& scratch);

  // Progress along the track for a rank bar: 0 at the start line, 1 at the end line. A track
  // without length reads 0 rather than dividing by it.
  static float Progress(float racerZ, float startZ, float totalDistance);
};

}  // namespace Korvane
