/*
 * Works in one pass from Start: pushes each piece that still exists, switches the effect on, then
 * schedules the destruction of the whole object.
 */
#include "race/ObjectExplosion.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Korvane {

void ObjectExplosion::OnExplosion() {
  engine::Random& random = engine::Engine::Current().GetRandom();
  for (const auto& piece : ParticleObjects) {
    engine::Rigidbody* body = piece.Get();
    if (!body) continue;
    // Measured from the piece's parent: 2 units out gives 0.5 and half the power, 6 units gives
    // 1.5, which the clamp cuts to 1.
    DistanceRate = glm::length(body->GetTransform().LocalPosition()) * 0.25f;
    const float r = std::clamp(DistanceRate, 0.0f, 1.0f);
    power = engine::Vector3(TestPowerX * r, TestPowerY * r, TestPowerZ * r);
    if (random.Range(-1, 1) == -1) power.x = -power.x;
    body->AddForce(power, engine::ForceMode::VelocityChange);
  }
  if (engine::GameObject* effect = ExplosionEffect.Get()) effect->SetActive(true);
  Invoke([this] { GetScene().Destroy(&GetGameObject()); }, kLifeTime);
}

void ObjectExplosion::RemapReferences(const engine::CloneMap& map) {
  map.Remap(ExplosionEffect);
  for (auto& piece : ParticleObjects) map.Remap(piece);
}

}  // namespace Korvane
