#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

enum class ParticleShape {
  // From a disc of `radius` in the local x-y plane, flying along local +z, spread up to `coneAngle`.
  Cone,
  // From inside a ball of `radius`, flying outwards.
  Sphere,
};

enum class SimulationSpace {
  // Particles move with the system's object (a flame attached to a car).
  Local,
  // Particles stay where they were emitted (a puff of smoke left behind).
  World,
};

enum class ParticleStopBehavior {
  // Live particles vanish at once.
  StopEmittingAndClear,
  // Live particles finish their lifetime.
  StopEmitting,
};

struct ParticleSettings {
  float duration = 5.0f;  // seconds of one emission cycle
  bool looping = true;    // start another cycle when one ends
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::White();
  float emissionRate = 10.0f;  // particles per second of game time
  int burstCount = 0;          // particles emitted at once at the start of each cycle
  float gravityModifier = 0.0f;  // times the world's gravity (9.81 m/s² down)
  ParticleShape shape = ParticleShape::Cone;
  float coneAngle = 25.0f;  // degrees
  float radius = 1.0f;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  // Play when the object becomes active. Off: the game starts its effects.
  bool playOnAwake = false;
};

// One live particle. position and velocity are in the system's simulation space.
struct Particle {
  Vector3 position{0.0f};
  Vector3 velocity{0.0f};
  float size = 1.0f;
  Color color;
  float age = 0.0f;
  float lifetime = 1.0f;
};

// Emits and moves simple particles in game time (nothing moves while the time scale is 0),
// for the renderer to draw. Random starts come from a generator seeded from the engine's
// Random when the system is created, so a run with the same seed looks the same.
//
// Play/Stop/Clear with withChildren reach every particle system on the objects below this one
// (inactive ones included: they take the state and simulate once shown). An inactive system
// does not simulate.
class ParticleSystem : public Behaviour {
 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);

  ParticleSettings settings;

  // Starts a new cycle (bursts included) unless already playing.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  // Removes every live particle; emission goes on if playing.
  void Clear(bool withChildren = true);

  // Playing: emitting, or a finished non-looping cycle whose particles are still alive.
  // False after Stop.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  std::size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Seconds into the current cycle.
  float CycleTime() const { return time_; }
  // Replaces the generator's seed (for a look that must repeat exactly).
  void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

  // Moves the system by dt seconds as a frame would; Update calls it with the frame's game time.
  void Simulate(float dt);

 protected:
  // Listed in the engine's SceneLooks while it exists, for the renderer.
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  // Makes room for a full system, so that a first Play in the middle of a race allocates nothing.
  void Start() override { ReserveRoom(); }
  void Update() override;

 public:
  // Room for a full system (made at Start and at Play). Asked ahead, off a race, for a system
  // whose first Start comes in the middle of one (a screen shown then).
  void ReserveRoom();

 private:
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void Emit(int count);
  float Uniform(float from, float to);

  std::vector<Particle> particles_;
  std::mt19937 random_;
  bool playing_ = false;
  bool emitting_ = false;
  bool burstPending_ = false;
  float time_ = 0.0f;
  float emissionDebt_ = 0.0f;
};

}  // namespace engine
