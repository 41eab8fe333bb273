/*
 * Emits, ages and moves particles in steps of game time. Play starts a cycle; Simulate then drops
 * expired particles, moves the others and emits new ones, in that order. emitting_ ends with the
 * cycle, while playing_ lasts until the last particle is gone, unless Stop clears both. Awake
 * seeds the generator, replacing a seed set before it.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SceneLooks.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}  // namespace

// Only the settings are copied: the copy starts stopped and without particles.
ParticleSystem::ParticleSystem(const ParticleSystem& other) : Behaviour(other), settings(other.settings) {}

void ParticleSystem::Awake() {
  random_.seed(static_cast<std::uint32_t>(GetScene().GetEngine().GetRandom().Range(0, INT_MAX)));
  GetScene().GetEngine().Get<SceneLooks>().Add(this);
}

void ParticleSystem::OnDestroy() {
  if (SceneLooks* looks = SceneLooks::Of(*this)) looks->Remove(this);
}

void ParticleSystem::ReserveRoom() {
  // The lower bound keeps a negative maxParticles from turning into a huge unsigned size.
  particles_.reserve(static_cast<std::size_t>(std::clamp(settings.maxParticles, 0, 1024)));
}

void ParticleSystem::OnEnable() {
  // Children are left out, as each goes by its own playOnAwake.
  if (settings.playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(engine::Time::DeltaTime()); }

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  f(*this);
  for (Transform* child : GetTransform().Children())
    for (ParticleSystem* system : child->GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Still true while the last particles of a finished cycle live, so Play does nothing until
    // they are gone.
    if (s.playing_) return;
    s.playing_ = true;
    s.emitting_ = true;
    s.burstPending_ = true;
    s.time_ = 0.0f;
    s.emissionDebt_ = 0.0f;
    // Room for a full system now (its settings may have grown), so that emitting never allocates while it plays.
    s.ReserveRoom();
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
    // Simulate does not look at playing_ to move particles, so those left alive finish their
    // flight, and a new Play can start at once.
    s.playing_ = false;
    s.emitting_ = false;
    s.burstPending_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) s.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

// Dropping 8 of the 32 bits leaves 24, which a float holds exactly, so unit is at least 0 and
// below 1.
float ParticleSystem::Uniform(float from, float to) {
  // Built from the raw 32 bits so every standard library gives the same numbers.
  const float unit = static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
  return from + (to - from) * unit;
}

void ParticleSystem::Emit(int count) {
  // What does not fit is dropped, not postponed: with 990 of 1000 alive, a burst of 25 adds 10.
  const int room = std::max(0, settings.maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  const float radius = std::max(0.0f, settings.radius);
  const Transform& transform = GetTransform();
  for (int i = 0; i < count; ++i) {
    Vector3 position{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    const float theta = Uniform(0.0f, 2.0f * std::numbers::pi_v<float>);
    if (settings.shape == ParticleShape::Cone) {
      // The square root spreads the points evenly over the disc: a draw of 0.25 lands at half the
      // radius, which encloses a quarter of the area.
      const float fraction = std::sqrt(Uniform(0.0f, 1.0f));
      position = Vector3(std::cos(theta), std::sin(theta), 0.0f) * (fraction * radius);
      // Particles from the rim lean out the most, as from a nozzle.
      const float tilt = glm::radians(std::clamp(settings.coneAngle, 0.0f, 90.0f)) * fraction;
      direction = Vector3(std::sin(tilt) * std::cos(theta), std::sin(tilt) * std::sin(theta), std::cos(tilt));
    } else {
      const float z = Uniform(-1.0f, 1.0f);
      const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
      direction = Vector3(ring * std::cos(theta), ring * std::sin(theta), z);
      // The cube root does the same for a ball's volume: a draw of 0.125 lands at half the radius.
      position = direction * (radius * std::cbrt(Uniform(0.0f, 1.0f)));
    }
    Particle p;
    p.position = position;
    p.velocity = direction * settings.startSpeed;
    // World particles are placed once, at birth. The velocity is rotated but not scaled, so
    // startSpeed holds whatever the object's scale.
    if (settings.simulationSpace == SimulationSpace::World) {
      p.position = transform.TransformPoint(position);
      p.velocity = transform.Rotation() * p.velocity;
    }
    p.size = settings.startSize;
    p.color = settings.startColor;
    p.lifetime = settings.startLifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is turned away too.
  if (!(dt > 0.0f)) return;
  if (particles_.empty() && !emitting_) {
    playing_ = false;  // an idle system, as most are most of the time
    return;
  }

  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  if (!particles_.empty()) {
    Vector3 gravity(0.0f, -kGravity * settings.gravityModifier, 0.0f);
    // Gravity points down in the world, so it is turned into the object's axes when particles live
    // there.
    if (settings.simulationSpace == SimulationSpace::Local)
      gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    for (Particle& p : particles_) {
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
    }
  }

  if (emitting_) {
    // The minimum keeps a looping system from taking steps of zero length, which would never use
    // up the time left.
    const float duration = std::max(settings.duration, 0.05f);
    float left = dt;
    // A long dt can span several cycles: with a looping duration of 1, 2.5 seconds from time 0 run
    // as steps of 1, 1 and 0.5, with a burst in each.
    while (left > 0.0f && emitting_) {
      if (burstPending_) {
        Emit(settings.burstCount);
        burstPending_ = false;
      }
      const float step = std::min(left, duration - time_);
      // Fractions carry over between steps: at 10 per second, 0.25 s owes 2.5, so 2 are emitted
      // and 0.5 stays; the next 0.25 s emits 3.
      emissionDebt_ += std::max(0.0f, settings.emissionRate) * step;
      const int due = static_cast<int>(std::floor(emissionDebt_));
      emissionDebt_ -= static_cast<float>(due);
      Emit(due);
      time_ += step;
      left -= step;
      if (time_ >= duration) {
        if (settings.looping) {
          time_ = 0.0f;
          burstPending_ = true;
        } else {
          time_ = duration;
          emitting_ = false;
        }
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
