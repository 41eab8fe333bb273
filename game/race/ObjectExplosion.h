#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

namespace Korvane {

// On the debris object: throws its pieces apart once it is placed and removes itself 2 s later.
class ObjectExplosion : public engine::Behaviour {
 public:
  static constexpr float kLifeTime = 2.0f;

  // Shown when the debris bursts.
  engine::Handle<engine::GameObject> ExplosionEffect;
  // The full speed change given to a piece along each axis.
  float TestPowerX = 0.0f;
  float TestPowerY = 0.0f;
  float TestPowerZ = 0.0f;
  // The debris pieces.
  std::vector<engine::Handle<engine::Rigidbody>> ParticleObjects;
  // The speed change being applied.
  engine::Vector3 power{0.0f};
  // The current piece's distance factor.
  float DistanceRate = 0.0f;

  // Each piece gets (TestPowerX, TestPowerY, TestPowerZ) scaled by its distance from the debris
  // origin (x 0.25, full from 4 units), x turned to either side at random.
  void OnExplosion();

 protected:
  void Start() override { OnExplosion(); }
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Korvane
