#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits over [0, 2^24 - 1] give every float step of [0, 1], both ends included.
  constexpr std::uint32_t kSteps = (1u << 24) - 1u;
  const float unit = static_cast<float>(gen_() >> 8) / static_cast<float>(kSteps);
  return minInclusive + (maxInclusive - minInclusive) * unit;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw uniform for any span.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t draw;
  do {
    draw = gen_();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

Random& Random::Global() { return Engine::Current().GetRandom(); }

}  // namespace engine
