#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

namespace detail {
class PhysicsWorldImpl;
}  // namespace detail

struct RaycastHit {
  Vector3 point{0.0f};
  Vector3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The hit collider's body, or nullptr when it is static.
  Rigidbody* rigidbody = nullptr;
};

// The engine's physics (one per engine: engine.Get<PhysicsWorld>()). It steps once per fixed
// step, right after the behaviours' FixedUpdate, and then delivers the trigger and collision
// enters of that step. The same scene built in the same order steps bit for bit the same.
// See docs/physics.md.
class PhysicsWorld : public Subsystem {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Metres per second squared; (0, -9.81, 0) unless set.
  Vector3 Gravity() const;
  void SetGravity(const Vector3& gravity);

  // Rounds the contact solver makes each step (10 unless set): more hold stacks and fast
  // impacts more firmly, fewer cost less. Values below 1 count as 1.
  int SolverIterations() const;
  void SetSolverIterations(int iterations);

  // A moving body that meets the side of a level static box (no body of its own, its top face
  // level) no more than this under its top is met by that top instead: pushed up onto the box, not
  // back. A wheel rolls over a kerb this high, and a body sunk into one ground box by a hard landing
  // slides on over the edge of the next one laid against it, instead of tripping over that edge.
  // Where it meets the side is its lowest contact with it (a body pitched up a slope meets the box
  // at the slope's top with its nose); a body reaching under the box is left alone. 0 (unless set)
  // turns this off; negative values count as 0.
  float StepOverHeight() const;
  void SetStepOverHeight(float metres);

  // The two colliders pass through each other and report nothing to each other (triggers too).
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  // Colliders on layer a and colliders on layer b pass through each other (triggers too).
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // The first collider that the ray from origin along direction meets within maxDistance,
  // among those on a layer of layerMask; triggers only when hitTriggers. A ray that starts
  // inside a box does not hit that box.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit = nullptr,
               std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);

  // Physics steps taken so far.
  long long StepCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  void ColliderChanged();
  void ForceAdded(Rigidbody& body);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider);

  std::unique_ptr<detail::PhysicsWorldImpl> impl_;
};

}  // namespace engine
