#pragma once

#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"

namespace Korvane {

// Effects the racers and the game flow switch, each with its children, when they are still there.
inline void PlayEffect(const engine::Handle<engine::ParticleSystem>& effect) {
  if (engine::ParticleSystem* particles = effect.Get()) particles->Play(true);
}

inline void StopEffect(const engine::Handle<engine::ParticleSystem>& effect) {
  if (engine::ParticleSystem* particles = effect.Get()) particles->Stop(true);
}

// A burst shown again from its start, even while the last one still plays.
inline void ReplayEffect(const engine::Handle<engine::ParticleSystem>& effect) {
  StopEffect(effect);
  PlayEffect(effect);
}

}  // namespace Korvane
